#pragma once

#include <QList>
#include <QString>

// The listings of a keyword's last market lookup on an engine: Results/<engine>/<keyword>.dat in
// the program folder, the keyword without the characters a file name cannot hold. One line per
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

// The file of the keyword on the engine; "" when the names cannot name a file (an unsafe engine
// name, a keyword with nothing left after cleaning, "." or "..", or a file name that Windows
// cannot keep: a device name such as "con.dat", or a character that changes the direction of text).
QString path(const QString& sEngine, const QString& sKeyword);

// A file named after a keyword (or another name) in an engine's folder under a folder of the
// program folder, <sFolder>/<engine>/<keyword><sEnding>, cleaned and refused as path() says ("" when
// refused).
QString keywordFilePath(const QString& sFolder, const QString& sEngine, const QString& sKeyword,
                        const QString& sEnding = QStringLiteral(".dat"));

// The listings of the file in order: empty lines and lines without exactly three fields skipped.
// Nothing when the file is missing; *sError says why a file that is there could not be read.
QList<Listing> read(const QString& sEngine, const QString& sKeyword, QString* sError = nullptr);

// The listings after the first nSkip lines that are not empty, whatever those lines hold (the bid
// optimiser takes positions 1 to 5 from the keyword and the rest from here). Otherwise as read().
QList<Listing> readAfter(const QString& sEngine, const QString& sKeyword, int nSkip, QString* sError = nullptr);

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
