// Writing the files of clsKeywords: the saves of KeywordsSetting.dat and Keywords.dat, and the
// backup of KeywordsSetting.dat and its restore.

#include "clsKeywords.h"

#include "AtomicFile.h"
#include "EngineName.h"
#include "KeywordLineWriter.h"
#include "NumberText.h"
#include "WaitCursor.h"
#include "clsKeywords_files.h"
#include "modCommon.h"

#include <QFileInfo>

#include <vector>

using namespace KeywordFiles;

namespace {

const QLatin1String crlf("\r\n");

// The keyword records in order, for a save that renders them.
std::vector<clsKeyword*> recordsOf(const KeywordCollection& keywords)
{
    std::vector<clsKeyword*> records;
    records.reserve(size_t(keywords.Count()));
    keywords.forEach([&](const std::shared_ptr<clsKeyword>& keyword) { records.push_back(keyword.get()); });
    return records;
}

} // namespace

bool clsKeywords::SaveKeywordsSetting(float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                      const QString& sCallFrom, KeywordFileWrite when)
{
    Q_UNUSED(sCallFrom);
    const QString label = QStringLiteral("clsKeywords_SaveKeywordsSetting: ");
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywordsSetting start ..."));
    if (m_Keywords.isEmpty())
        return true;
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while saving keyword settings ..."));
    auto fail = [&](const QString& description) {
        modCommon::WriteErrorLog(label + description);
        wait.restore();
        setStatus(m_context, QStringLiteral("Error occur while saving keyword settings"));
        return false;
    };
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty())
        return fail(problem);

    const QString path = folder + QStringLiteral("/KeywordsSetting.dat");
    if (when == KeywordFileWrite::Always || !m_settingsMark.holds(path, m_Engine, m_Keywords)) {
        // Each keyword's empty fields are filled from the defaults and its current bid just before
        // its line is written. (A marked file holds no empty field, so a file left alone fills
        // nothing.) A field still empty after that (no default URL, no current bid) would take what
        // the defaults or the current bid hold at the next save: the file is not marked then.
        const QString maxBid = NumberText::fileText(nMaxBid);
        const QString minBid = NumberText::fileText(nMixBid);
        const QString autoBid = QStringLiteral("True");
        const std::vector<clsKeyword*> keywords = recordsOf(m_Keywords);
        bool filled = true;
        const auto fill = [&](clsKeyword& k) {
            if (k.MaxBid().isEmpty())
                k.setMaxBid(maxBid);
            if (k.MinBid().isEmpty())
                k.setMinBid(minBid);
            if (k.URL().isEmpty())
                k.setURL(sDefaultURL);
            if (k.AutoBid().isEmpty())
                k.setAutoBid(autoBid);
            if (k.NewBid().isEmpty())
                k.setNewBid(k.CurBid());
            filled = filled && SettingsLine::filled(k);
        };
        const auto writeLines = [&](KeywordLineWriter& out) {
            filled = true;
            addKeywordLines(out, keywords, fill, &SettingsLine::filled,
                            [](const clsKeyword& k) { return SettingsLine(k); });
        };
        QString error;
        const bool written = writeKeywordFile(path, label, writeLines, when, error);
        // No events run during this save: the keywords are now as written, filled fields included.
        const quint64 since = clsKeyword::lastStamp();
        if (written && filled)
            m_settingsMark.set(path, m_Engine, keywords, since);
        else
            m_settingsMark.clear();
        if (!written)
            return fail(error);
    }
    wait.restore();
    setStatus(m_context, QString());
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywordsSetting finished: ") +
                             QString::number(m_Keywords.Count() + 1) + crlf + QString(28, QLatin1Char('-')));
    return true;
}

bool clsKeywords::SaveKeywords(KeywordFileWrite when)
{
    const QString label = QStringLiteral("clsKeywords_SaveKeywords: ");
    modCommon::WriteErrorLog(QString(28, QLatin1Char('-')) + crlf + QStringLiteral("SaveKeywords start ..."));
    if (m_Engine.isEmpty() || m_AccountName.isEmpty())
        return false;
    WaitCursor wait;
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(label + problem);
        return false;
    }

    const QString path = folder + QStringLiteral("/Keywords.dat");
    const int count = m_Keywords.Count();
    if (when == KeywordFileWrite::Always || !m_valuesMark.holds(path, m_Engine, m_Keywords)) {
        const quint64 since = clsKeyword::lastStamp();
        const std::vector<clsKeyword*> keywords = recordsOf(m_Keywords);
        const bool google = EngineName::isGoogle(m_Engine);
        const bool overture = EngineName::isOvertureFamily(m_Engine);
        const auto writeLines = [&](KeywordLineWriter& out) {
            addKeywordLines(
                out, keywords, [](const clsKeyword&) {}, [](const clsKeyword&) { return true; },
                [=](const clsKeyword& k) { return ValuesLine(k, google, overture); });
        };
        QString error;
        if (!writeKeywordFile(path, label, writeLines, when, error)) {
            m_valuesMark.clear();
            modCommon::WriteErrorLog(label + error);
            return false;
        }
        m_valuesMark.set(path, m_Engine, keywords, since);
    }
    wait.restore();
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywords finished: ") + QString::number(count + 1));
    return true;
}

bool clsKeywords::BackupKeywordsSetting()
{
    const QString title = QStringLiteral("Back Up Keyword Settings");
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while back up keyword settings ..."));
    const QString folder = accountFolder();
    QString error;
    bool copied = true;
    if (folder.isEmpty()) {
        error = folderProblem(m_Engine, m_AccountName);
        copied = false;
    } else if (QFileInfo(settingsFilePath()).isFile()) {
        copied = AtomicFile::copy(settingsFilePath(), settingsBackupPath(), &error);
    } else if (!m_Keywords.isEmpty()) {
        wait.restore();
        m_context.ask(QStringLiteral("Keyword setting file is missing."), vbCritical, title);
    }
    wait.restore();
    setStatus(m_context, QString());
    if (copied)
        return true;
    m_context.ask(QStringLiteral("Error occur while back up keyword settings"), vbCritical, title);
    modCommon::WriteErrorLog(QStringLiteral("BackupKeywordsSetting_Error: ") + error + crlf +
                             QStringLiteral("Filepath: ") + folder);
    return false;
}

bool clsKeywords::RestoreKeywordsSetting()
{
    const QString folder = accountFolder();
    QString error;
    if (folder.isEmpty()) {
        error = folderProblem(m_Engine, m_AccountName);
    } else if (!QFileInfo(settingsBackupPath()).isFile()) {
        m_context.ask(
            QStringLiteral("Keyword setting back up file is missing. You need to reset your keyword settings again."),
            vbCritical, QStringLiteral("Restore keyword settings"));
        return false;
    } else if (AtomicFile::copy(settingsBackupPath(), settingsFilePath(), &error)) {
        return true;
    }
    m_context.ask(QStringLiteral("Error occur while Restore keyword settings"), vbCritical,
                  QStringLiteral("Restore Keyword Settings"));
    modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordsSetting_Error: ") + error + crlf +
                             QStringLiteral("Filepath: ") + folder);
    return false;
}
