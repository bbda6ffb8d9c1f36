// Writing the files of clsKeywords: the saves of KeywordsSetting.dat and Keywords.dat, and the
// backup of KeywordsSetting.dat and its restore.

#include "clsKeywords.h"

#include "AtomicFile.h"
#include "EngineName.h"
#include "KeywordLineWriter.h"
#include "NumberText.h"
#include "UnreadFiles.h"
#include "WaitCursor.h"
#include "clsKeywords_files.h"
#include "modCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>
#include <unordered_set>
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

// A save of KeywordsSetting.dat or Keywords.dat, made of steps that either run at once
// (SaveKeywordsSetting, SaveKeywords) or as parts of a command between turns of the event loop
// (saveKeywordsSettingParts, saveKeywordsParts).
struct clsKeywords::FileSave
{
    enum class File { Settings, Values };

    // The settings file's save, which fills empty fields from the defaults.
    FileSave(clsKeywords& owner, float nMaxBid, float nMixBid, const QString& sDefaultURL, KeywordFileWrite when,
             bool inSteps)
        : owner(owner), file(File::Settings), label(QStringLiteral("clsKeywords_SaveKeywordsSetting: ")),
          maxBid(NumberText::fileText(nMaxBid)), minBid(NumberText::fileText(nMixBid)), defaultURL(sDefaultURL),
          when(when), inSteps(inSteps), google(EngineName::isGoogle(owner.m_Engine)),
          findWhat(EngineName::isFindWhat(owner.m_Engine))
    {}

    // The values file's save.
    FileSave(clsKeywords& owner, KeywordFileWrite when, bool inSteps)
        : owner(owner), file(File::Values), label(QStringLiteral("clsKeywords_SaveKeywords: ")), when(when),
          inSteps(inSteps), google(EngineName::isGoogle(owner.m_Engine)),
          overture(EngineName::isOvertureFamily(owner.m_Engine))
    {}

    clsKeywords& owner;
    const File file;
    const QString label;
    const QString maxBid;
    const QString minBid;
    const QString autoBid = QStringLiteral("True");
    const QString defaultURL;
    const KeywordFileWrite when;
    const bool inSteps; // events may run between the steps
    const bool google = false;
    const bool findWhat = false;
    const bool overture = false;
    // The FindWhat listings whose text another listing holds too: their lines name their web site.
    std::unordered_set<const clsKeyword*> sharedTexts;
    std::function<void(bool)> done;

    // While set, the log lines go here rather than to the log (see saveKeywordFiles).
    QStringList* heldLog = nullptr;
    bool over = false; // nothing (more) to write: result holds the outcome
    bool result = true;
    std::optional<WaitCursor> wait;
    QString path;
    int count = 0; // the keywords when the save began
    std::vector<clsKeyword*> keywords;
    std::optional<KeywordLineWriter> out;
    bool utf8 = false;
    qsizetype held = -1;   // the keywords whose lines the file is known to hold (KeywordFileMark)
    qsizetype heldEnd = 0; // of those after them, the last ones the file is known to hold
    size_t next = 0;       // the next line to render in this pass
    size_t lastLine = 0;   // the end of the lines to render in this pass
    bool linesEnded = false;
    bool filled = true;
    quint64 since = 0;

    KeywordFileMark& mark() const { return file == File::Settings ? owner.m_settingsMark : owner.m_valuesMark; }

    void log(const QString& line) const
    {
        if (heldLog)
            heldLog->append(line);
        else
            modCommon::WriteErrorLog(line);
    }

    bool fail(const QString& description)
    {
        log(label + description);
        wait.reset();
        if (file == File::Settings)
            setStatus(owner.m_context, QStringLiteral("Error occur while saving keyword settings"));
        return false;
    }

    // quiet: nothing was to be written (an empty collection of settings, no account named for the
    // values), and nothing more is said.
    void end(bool saved, bool quiet = false)
    {
        over = true;
        result = saved;
        out.reset();
        wait.reset();
        if (saved && !quiet) {
            if (file == File::Settings) {
                setStatus(owner.m_context, QString());
                log(QStringLiteral("SaveKeywordsSetting finished: ") + QString::number(owner.m_Keywords.Count() + 1) +
                    crlf + QString(28, QLatin1Char('-')));
            } else {
                log(QStringLiteral("SaveKeywords finished: ") + QString::number(count + 1));
            }
        }
        if (done)
            done(saved);
    }

    void begin()
    {
        QString name;
        if (file == File::Settings) {
            log(QStringLiteral("SaveKeywordsSetting start ..."));
            if (owner.m_Keywords.isEmpty())
                return end(true, true);
            wait.emplace();
            setStatus(owner.m_context, QStringLiteral("Please wait while saving keyword settings ..."));
            name = QStringLiteral("/KeywordsSetting.dat");
        } else {
            log(QString(28, QLatin1Char('-')) + crlf + QStringLiteral("SaveKeywords start ..."));
            if (owner.m_Engine.isEmpty() || owner.m_AccountName.isEmpty())
                return end(false, true);
            wait.emplace();
            name = QStringLiteral("/Keywords.dat");
        }
        QString problem;
        const QString folder = createdFolder(owner.m_Engine, owner.m_AccountName, problem);
        if (folder.isEmpty())
            return end(fail(problem));
        path = folder + name;
        // A file the last read could not read is left alone (logged); one read and not understood
        // is kept as a copy before it is replaced.
        if (!UnreadFiles::maySave(label, path))
            return end(false);
        // Nor is a file whose pair could not be read: the keywords held lack what it holds.
        const bool settings = file == File::Settings;
        const QString pair =
            folder + (settings ? QStringLiteral("/Keywords.dat") : QStringLiteral("/KeywordsSetting.dat"));
        if ((settings ? owner.m_valuesNotLoaded : owner.m_settingsNotLoaded) || UnreadFiles::isUnread(pair)) {
            log(label + path + QStringLiteral(" is not saved: ") + pair +
                QStringLiteral(" could not be read when the keywords were loaded"));
            return end(false);
        }
        bool& notUnderstood = settings ? owner.m_settingsNotUnderstood : owner.m_valuesNotUnderstood;
        if (notUnderstood) {
            if (QFileInfo::exists(path) && !UnreadFiles::keepBadCopy(label, path))
                return end(false);
            notUnderstood = false;
        }
        count = owner.m_Keywords.Count();
        if (when == KeywordFileWrite::WhenChanged)
            held = mark().heldLines(path, owner.m_Engine, owner.m_Keywords, keywords, &heldEnd);
        if (held == count)
            return end(true);
        if (keywords.empty()) // not listed by the mark's walk
            keywords = recordsOf(owner.m_Keywords);
        if (findWhat && file == File::Settings)
            findSharedTexts();
        since = clsKeyword::lastStamp();
    }

    // One text on two FindWhat web sites is two listings: each line of such a text names its web
    // site and listing, so that each is read back as itself. A text on one web site is written as
    // on any engine (its web site comes back from Keywords.dat).
    void findSharedTexts()
    {
        QHash<QString, int> counts;
        for (const clsKeyword* k : keywords)
            ++counts[k->Keyword().toCaseFolded()];
        for (const clsKeyword* k : keywords) {
            if (counts.value(k->Keyword().toCaseFolded()) > 1)
                sharedTexts.insert(k);
        }
    }

    // Begins the pass's writer, unless it has begun. The lines of the keywords the file is known to
    // hold (none when `held` is below 1) are neither made nor compared: the pass begins after them,
    // and ends before the last ones it holds after a change (heldEnd), which the writer copies.
    void open()
    {
        if (over || out)
            return;
        out.emplace(path, utf8, label, when);
        next = out->takeLinesFromFile(held, count) ? size_t(held) : 0;
        lastLine = keywords.size();
        if (out->takeLastLinesFromFile(heldEnd, count))
            lastLine -= size_t(heldEnd);
        filled = true;
    }

    // The settings: each keyword's empty fields are filled from the defaults and its current bid
    // just before its line is written. (A marked file holds no empty field, so a file left alone
    // fills nothing.) A field still empty after that (no default URL, no current bid) would take
    // what the defaults or the current bid hold at the next save: the file is not marked then.
    void renderTo(size_t line)
    {
        if (over)
            return;
        open();
        line = std::min(line, lastLine);
        if (line <= next)
            return;
        const std::span<clsKeyword* const> lines = std::span<clsKeyword* const>(keywords).subspan(next, line - next);
        next = line;
        if (file == File::Values) {
            addKeywordLines(
                *out, lines, [](const clsKeyword&) {}, [](const clsKeyword&) { return true; },
                [google = google, overture = overture](const clsKeyword& k) {
                    return ValuesLine(k, google, overture);
                });
            return;
        }
        const auto fill = [this](clsKeyword& k) {
            if (k.MaxBid().isEmpty())
                k.setMaxBid(maxBid);
            if (k.MinBid().isEmpty())
                k.setMinBid(minBid);
            if (k.URL().isEmpty())
                k.setURL(defaultURL);
            if (k.AutoBid().isEmpty())
                k.setAutoBid(autoBid);
            if (k.NewBid().isEmpty())
                k.setNewBid(k.CurBid());
            filled = filled && SettingsLine::filled(k);
        };
        addKeywordLines(*out, lines, fill, &SettingsLine::filled,
                        [this](const clsKeyword& k) { return SettingsLine(k, google || sharedTexts.contains(&k)); });
    }

    // A save in steps makes the lines up to `line` a block ahead at a time, so that each block is
    // made in chunks at once (KeywordLineWriter::addLines) within one slice, not a few hundred lines
    // on the window's thread alone. A block counts from where its own pass stands: the pass in UTF-8
    // begins at its first line, not where the pass in Windows-1252 ended.
    void renderAhead(size_t line)
    {
        open();
        if (!over && line > next)
            renderTo(std::max(line, next + KeywordLineWriter::linesAtOnce));
    }

    // Ends the pass in Windows-1252; when the code page cannot hold the lines, the pass in UTF-8
    // begins.
    void secondPass()
    {
        if (over || utf8 || linesEnded)
            return;
        renderTo(keywords.size());
        linesEnded = out->end();
        if (!linesEnded) {
            utf8 = true;
            out.reset();
        }
    }

    void lastLines()
    {
        secondPass();
        if (over)
            return;
        if (!linesEnded) {
            renderTo(keywords.size());
            linesEnded = out->end(); // UTF-8 holds every line
        }
        // Without events since the first line, the keywords are now as written, filled fields
        // included.
        if (!inSteps)
            since = clsKeyword::lastStamp();
        // A large file is forced to disk and put in place while the window goes on (either may wait
        // on a busy disk); a few lines are saved at once, so that a small command ends in its slice.
        if (inSteps && !SteppedWork::fitsOneLook(qsizetype(keywords.size())))
            out->startCommit();
    }

    // Has the writer's thread force the file to disk and put it in place while the caller goes on;
    // commit() then waits for it.
    void startCommit()
    {
        if (!over && out)
            out->startCommit();
    }

    void commit()
    {
        if (over)
            return;
        QString error;
        const bool written = out->commit(error);
        if (written && filled)
            mark().set(path, owner.m_Engine, keywords, since, !out->cleanedLines());
        else
            mark().clear();
        end(written || fail(error));
    }
};

QList<SteppedWork::Part> clsKeywords::fileSaveParts(const std::shared_ptr<FileSave>& save)
{
    // The lines of one pass as items: the keywords counted now stand for those found when the save
    // begins.
    const qsizetype count = m_Keywords.Count();
    const auto lineOf = [save, count](qsizetype item) {
        return item == count ? save->keywords.size() : size_t(item) * save->keywords.size() / size_t(count);
    };
    QList<SteppedWork::Part> parts{{1, [save](qsizetype, qsizetype) { save->begin(); }}};
    parts << SteppedWork::Part{count, [save, lineOf](qsizetype, qsizetype to) { save->renderAhead(lineOf(to)); }};
    parts << SteppedWork::Part{count, [save, lineOf](qsizetype from, qsizetype to) {
                                   if (from == 0)
                                       save->secondPass();
                                   if (save->utf8)
                                       save->renderAhead(lineOf(to));
                               }};
    parts << SteppedWork::Part{1, [save](qsizetype, qsizetype) { save->lastLines(); }};
    SteppedWork::Part commit{1, [save](qsizetype, qsizetype) { save->commit(); }};
    commit.ready = [save] { return !save->out || save->out->finished(); };
    parts << commit;
    return parts;
}

bool clsKeywords::SaveKeywordsSetting(float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                      const QString& sCallFrom, KeywordFileWrite when)
{
    Q_UNUSED(sCallFrom);
    const auto save = std::make_shared<FileSave>(*this, nMaxBid, nMixBid, sDefaultURL, when, false);
    SteppedWork::runAll(fileSaveParts(save));
    return save->result;
}

QList<SteppedWork::Part> clsKeywords::saveKeywordsSettingParts(float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                                               KeywordFileWrite when, std::function<void(bool)> done)
{
    const auto save = std::make_shared<FileSave>(*this, nMaxBid, nMixBid, sDefaultURL, when, true);
    save->done = std::move(done);
    return fileSaveParts(save);
}

bool clsKeywords::SaveKeywords(KeywordFileWrite when)
{
    const auto save = std::make_shared<FileSave>(*this, when, false);
    SteppedWork::runAll(fileSaveParts(save));
    return save->result;
}

QList<SteppedWork::Part> clsKeywords::saveKeywordsParts(KeywordFileWrite when, std::function<void(bool)> done)
{
    const auto save = std::make_shared<FileSave>(*this, when, true);
    save->done = std::move(done);
    return fileSaveParts(save);
}

clsKeywords::SavedFiles clsKeywords::saveKeywordFiles(bool values, bool settings, float nMaxBid, float nMixBid,
                                                      const QString& sDefaultURL, KeywordFileWrite when)
{
    const auto valuesSave = std::make_shared<FileSave>(*this, when, false);
    const auto settingsSave = std::make_shared<FileSave>(*this, nMaxBid, nMixBid, sDefaultURL, when, false);
    QList<SteppedWork::Part> valuesParts = values ? fileSaveParts(valuesSave) : QList<SteppedWork::Part>{};
    QList<SteppedWork::Part> settingsParts = settings ? fileSaveParts(settingsSave) : QList<SteppedWork::Part>{};
    // Each file's last part is its commit.
    const SteppedWork::Part valuesCommit = values ? valuesParts.takeLast() : SteppedWork::Part{};
    const SteppedWork::Part settingsCommit = settings ? settingsParts.takeLast() : SteppedWork::Part{};
    SteppedWork::runAll(valuesParts);
    valuesSave->startCommit();
    // The settings' log lines wait for the values file's last ones: the log reads as one save after
    // the other.
    QStringList held;
    settingsSave->heldLog = values ? &held : nullptr;
    SteppedWork::runAll(settingsParts);
    settingsSave->startCommit();
    SteppedWork::runAll({valuesCommit});
    settingsSave->heldLog = nullptr;
    for (const QString& line : std::as_const(held))
        modCommon::WriteErrorLog(line);
    SteppedWork::runAll({settingsCommit});
    return {values && valuesSave->result, settings && settingsSave->result};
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

QString clsKeywords::unsavedReason() const
{
    const QString settings = settingsFilePath();
    const QString values = valuesFilePath();
    const auto named = [](const QString& path) -> QString {
        return QStringLiteral("the file ") + QDir::toNativeSeparators(path);
    };
    if (m_settingsNotUnderstood)
        return named(settings) + QStringLiteral(" holds nothing the program can read");
    if (m_settingsNotLoaded || (!settings.isEmpty() && UnreadFiles::isUnread(settings)))
        return named(settings) + QStringLiteral(" could not be read");
    if (m_valuesNotLoaded || (!values.isEmpty() && UnreadFiles::isUnread(values)))
        return named(values) + QStringLiteral(" could not be read");
    return QString();
}
