/*
 * Keeps a history of entries, one per line, and a suggestion list per engine and keyword, one
 * "keyword;count" pair per line. Both readers split the text with the same helper and give an
 * empty list when the file does not exist. Both writers build the whole text first and hand it to
 * save, which makes the folder before writing. No state is held between calls: the path is worked
 * out anew each time.
 */
#include "KeywordBuilderFiles.h"

#include "Folders.h"
#include "KeywordResultsFile.h"
#include "PrivateFiles.h"
#include "clsFileController.h"
#include "modCommon.h"

#include <QFileInfo>

namespace KeywordBuilderFiles {

namespace {

const QString folderName = QStringLiteral("KeywordBuilder");
const QString crlf = QStringLiteral("\r\n");

QStringList lines(const QString& text)
{
    // The writers end every line with CRLF, so "a\r\nb\r\n" splits into "a", "b" and an empty last
    // piece, which is dropped. A lone line feed does not split.
    QStringList result;
    for (const QString& line : text.split(crlf))
        if (!line.isEmpty())
            result.append(line);
    return result;
}

bool save(clsFileController& files, const QString& path, const QString& text, const QString& label)
{
    if (!PrivateFiles::makePath(QFileInfo(path).absolutePath())) {
        modCommon::WriteErrorLog(label + QStringLiteral("the folder of ") + path + QStringLiteral(" cannot be made"));
        return false;
    }
    return files.SaveTextFile(path, text);
}

} // namespace

QString historyPath()
{
    return Folders::programPath(folderName + QStringLiteral("/Keywords.dat"));
}

QString listPath(const QString& sEngine, const QString& sKeyword)
{
    return KeywordResultsFile::keywordFilePath(folderName, sEngine, sKeyword);
}

QStringList readHistory(clsFileController& files)
{
    const QString path = historyPath();
    return QFileInfo(path).isFile() ? lines(files.openTextFile(path)) : QStringList();
}

bool saveHistory(clsFileController& files, const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries)
        if (!entry.isEmpty())
            text += entry + crlf;
    // With no entries the text is empty and is still passed on to be written.
    return save(files, historyPath(), text, QStringLiteral("frmKeywordBuilder_SaveComboBox:  "));
}

QList<Suggestion> readList(clsFileController& files, const QString& sEngine, const QString& sKeyword)
{
    QList<Suggestion> rows;
    const QString path = listPath(sEngine, sKeyword);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return rows;
    for (const QString& line : lines(files.openTextFile(path))) {
        const QStringList fields = line.split(QLatin1Char(';'));
        // "shoes;120" gives the keyword shoes with count 120; a line without a semicolon or with
        // nothing before it is skipped, and fields after the second are ignored.
        if (fields.size() >= 2 && !fields[0].isEmpty())
            rows.append({fields[0], fields[1]});
    }
    return rows;
}

bool saveList(clsFileController& files, const QString& sEngine, const QString& sKeyword, const QList<Suggestion>& rows)
{
    // An empty engine or keyword is refused without a log entry, unlike a pair that yields no
    // path.
    if (sEngine.isEmpty() || sKeyword.isEmpty())
        return false;
    const QString path = listPath(sEngine, sKeyword);
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("frmKeywordBuilder_SaveListView error:  no file can be named after ") +
                                 modCommon::logExcerpt(sEngine + QLatin1Char('/') + sKeyword));
        return false;
    }
    QString text;
    for (const Suggestion& row : rows)
        if (!row.Keyword.isEmpty())
            text += row.Keyword + QLatin1Char(';') + row.Count + crlf;
    return save(files, path, text, QStringLiteral("frmKeywordBuilder_SaveListView error:  "));
}

} // namespace KeywordBuilderFiles
