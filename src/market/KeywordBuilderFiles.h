#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class clsFileController;

// The keyword builder's files, in the folder KeywordBuilder of the program folder:
//  - the history of master keywords, Keywords.dat: one keyword per line, empty lines skipped;
//  - the suggestion list of an engine and a master keyword, <engine>/<keyword>.dat: one
//    "keyword;count" per line. A line is taken when its first field is not empty and it has at
//    least two fields; further fields are ignored.
// Both are written whole (with one more CR LF after the text) through the file controller, which
// replaces a file atomically and reports a failure itself. The engine and keyword texts are cleaned
// as the keyword results files' are: a keyword typed as "../../x" names "....x.dat" in the engine's
// folder, and a name with nothing left after cleaning names no file at all.
namespace KeywordBuilderFiles {

struct Suggestion
{
    QString Keyword;
    QString Count;
};

QString historyPath();
// The list file of an engine and a master keyword; "" when the texts cannot name one.
QString listPath(const QString& sEngine, const QString& sKeyword);

QStringList readHistory(clsFileController& files);
// Writes the non-empty entries in order, creating the folder. False when nothing could be written.
bool saveHistory(clsFileController& files, const QStringList& entries);

// The rows of a list file in order; none when there is no file.
QList<Suggestion> readList(clsFileController& files, const QString& sEngine, const QString& sKeyword);
// Writes the rows with a keyword, creating the folders. Nothing is written, and false returned, when
// the engine or the keyword text is empty or cannot name a file, or the file cannot be written.
bool saveList(clsFileController& files, const QString& sEngine, const QString& sKeyword, const QList<Suggestion>& rows);

} // namespace KeywordBuilderFiles
