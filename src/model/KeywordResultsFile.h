#pragma once

#include <QList>
#include <QString>

// The listings of a keyword's last market lookup on an engine: Results/<engine>/<name> in the
// program folder, every keyword a file of its own (see fileName). One line per
// listing in result order, "URL;#title;#bid" and CR LF, in the program's file code page. Nothing
// is escaped: the writer turns CR and LF in a value into blanks and drops a "#" that would follow
// a ";", so every listing written reads back.
namespace KeywordResultsFile {

struct Listing
{
    QString URL;
    QString Title;
    QString Bid;
};

// The name of a keyword's results file, the one naming every reader and writer goes through.
// A keyword that a file name can hold as it is keeps the name it has always had, "<keyword>.dat",
// so files written before stay valid. A keyword that cleaning changes (the characters
// \ / : * ? < > | and the double quote removed, control characters, "." and "..") or whose name
// would pass 251 bytes or UTF-16 units (the file systems' 255 for one name, less the 4 that the
// temporary file of the write adds) is named by what is left of it, cut to fit, then "~" and
// digest(keyword): "../x" and "..x", "who?" and "who" get files of their own. So is a keyword that
// Windows would take for a device ("con", "Lpt1", "nul.example": what comes before the first dot),
// by that part alone: "con~<digest>.dat", on every platform, so that files move between them. ""
// for an empty keyword.
QString fileName(const QString& sKeyword);
// A short digest of the keyword's own text that stays the same from run to run: the first 16
// hexadecimal digits of the SHA-1 of its UTF-8 bytes.
QString digest(const QString& sKeyword);

// The file of the keyword on the engine; "" when the names cannot name a file (an unsafe engine
// name, an empty keyword, or a keyword holding a character that changes the direction of text).
QString path(const QString& sEngine, const QString& sKeyword);

// A file named after a name (an account's, or a keyword of the keyword builder's cache) in an
// engine's folder under a folder of the program folder, <sFolder>/<engine>/<name><sEnding>, the
// name cleaned; "" when nothing is left of it or the names cannot name a file (as path() says).
QString keywordFilePath(const QString& sFolder, const QString& sEngine, const QString& sKeyword,
                        const QString& sEnding = QStringLiteral(".dat"));

// The listings of the file in order: empty lines and lines without exactly three fields skipped.
// Nothing when the file is missing; *sError says why a file that is there could not be read.
QList<Listing> read(const QString& sEngine, const QString& sKeyword, QString* sError = nullptr);

// The listings after the first nSkip lines that are not empty, whatever those lines hold (the bid
// optimiser takes positions 1 to 5 from the keyword and the rest from here). Otherwise as read().
QList<Listing> readAfter(const QString& sEngine, const QString& sKeyword, int nSkip, QString* sError = nullptr);

// The listings up to the first empty line of the file (lines without exactly three fields
// skipped); *bStoppedAtEmptyLine says whether an empty line ended the reading before the end of
// the file. Otherwise as read().
QList<Listing> readToEmptyLine(const QString& sEngine, const QString& sKeyword, bool* bStoppedAtEmptyLine,
                               QString* sError = nullptr);

// Writes a keyword's file anew: lines are gathered and close() replaces the file with them in one
// atomic write, also after the writer's user stopped half-way (the lines added so far are the
// file). A writer let go without close() closes.
class Writer
{
public:
    Writer(const QString& sEngine, const QString& sKeyword);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const QString& filePath() const { return m_path; }

    void add(const QString& sURL, const QString& sTitle, const QString& sBid);

    // Writes the file, creating the results folders when they are missing. False, with errorString(),
    // when the names cannot name a file or the file could not be written (the old file then stays).
    bool close();
    const QString& errorString() const { return m_error; }

private:
    QString m_path;
    QString m_text;
    QString m_error;
    bool m_closed = false;
};

} // namespace KeywordResultsFile
