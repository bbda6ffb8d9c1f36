#include "KeywordResultsFile.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "EngineName.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace KeywordResultsFile {

QString path(const QString& sEngine, const QString& sKeyword)
{
    return keywordFilePath(QStringLiteral("Results"), sEngine, sKeyword);
}

QString keywordFilePath(const QString& sFolder, const QString& sEngine, const QString& sKeyword, const QString& sEnding)
{
    const QString fileName = modCommon::RemoveInvalidFileChars(sKeyword);
    if (fileName.isEmpty() || !EngineName::isSafe(sEngine) ||
        !modCommon::windowsNameProblem(fileName + sEnding).isEmpty())
        return QString();
    return Folders::programPath(sFolder + QLatin1Char('/') + sEngine + QLatin1Char('/') + fileName + sEnding);
}

QList<Listing> read(const QString& sEngine, const QString& sKeyword, QString* sError)
{
    return readAfter(sEngine, sKeyword, 0, sError);
}

QList<Listing> readAfter(const QString& sEngine, const QString& sKeyword, int nSkip, QString* sError)
{
    QList<Listing> listings;
    const QString file = path(sEngine, sKeyword);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return listings;
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (sError)
            *sError = in.errorString();
        return listings;
    }
    const QString text = AnsiCodePage::decodeFile(bytes);
    const QStringView all(text);
    qsizetype begin = 0;
    while (begin < all.size()) {
        qsizetype end = begin;
        while (end < all.size() && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = all.mid(begin, end - begin);
        begin = end +
                ((end + 1 < all.size() && all[end] == QLatin1Char('\r') && all[end + 1] == QLatin1Char('\n')) ? 2 : 1);
        if (line.isEmpty())
            continue;
        if (nSkip > 0) {
            --nSkip;
            continue;
        }
        const QList<QStringView> fields = line.split(u";#");
        if (fields.size() != 3)
            continue;
        listings.append({fields[0].toString(), fields[1].toString(), fields[2].toString()});
    }
    return listings;
}

Writer::Writer(const QString& sEngine, const QString& sKeyword) : m_path(path(sEngine, sKeyword)) {}

Writer::~Writer()
{
    if (!m_closed)
        close();
}

namespace {

// A value as one field of a line: CR and LF become blanks and a "#" that would follow a ";" is
// dropped, so that the line always splits into its three fields.
void appendField(QString& line, const QString& sValue)
{
    line.reserve(line.size() + sValue.size());
    for (const QChar c : sValue) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            line += QLatin1Char(' ');
        else if (c != QLatin1Char('#') || !line.endsWith(QLatin1Char(';')))
            line += c;
    }
}

} // namespace

void Writer::add(const QString& sURL, const QString& sTitle, const QString& sBid)
{
    appendField(m_text, sURL);
    m_text += QStringLiteral(";#");
    appendField(m_text, sTitle);
    m_text += QStringLiteral(";#");
    appendField(m_text, sBid);
    m_text += QStringLiteral("\r\n");
}

bool Writer::close()
{
    m_closed = true;
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("the engine or the keyword cannot name a results file");
        return false;
    }
    const QByteArray bytes = AnsiCodePage::encodeFile(m_text);
    if (AtomicFile::writeCache(m_path, bytes, &m_error))
        return true;
    // The results folders are made when a file finds them missing: once per run, not for every file.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir())
        return false;
    if (!PrivateFiles::makePath(folder)) {
        m_error = QStringLiteral("the results folder cannot be created");
        return false;
    }
    m_error.clear();
    return AtomicFile::writeCache(m_path, bytes, &m_error);
}

} // namespace KeywordResultsFile
