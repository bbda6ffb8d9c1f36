#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

// Reads a text file of the program line by line, a piece at a time, so that a large file is never
// held whole: Windows-1252, or UTF-8 when the file starts with a byte-order mark (as
// AnsiCodePage::decodeFile reads it). Lines end in CR LF; a lone CR or LF belongs to its line; the
// last line needs no CR LF. A file that holds no CR LF at all (its line ends were changed to LF by
// an editor or a copy through another system) has its lines split at LF instead.
class TextFileLines
{
public:
    explicit TextFileLines(const QString& path);
    TextFileLines(const TextFileLines&) = delete;
    TextFileLines& operator=(const TextFileLines&) = delete;

    // False when the file cannot be opened; errorString() says why.
    bool open();

    // The next line, valid until the next call. False at the end of the file and on a read error.
    bool next(QStringView& line);

    // True when the file holds no CR LF and its lines are split at LF; known once next() has
    // returned the first line.
    bool splitAtLineFeeds() const { return m_lineFeeds; }
    // True when the file starts with a byte-order mark and is read as UTF-8.
    bool isUtf8() const { return m_utf8; }
    // True once next() has given a last line that ends without a line end (CR LF, or LF in a file
    // split at LF).
    bool lastLineUnended() const { return m_unended; }

    // True after the file could not be opened or read.
    bool failed() const { return !m_error.isEmpty(); }
    const QString& errorString() const { return m_error; }

private:
    bool fill();

    QFile m_file;
    QByteArray m_bytes; // read, not yet decoded: the start of a line whose end is still to come
    QString m_text;     // decoded whole lines
    qsizetype m_pos = 0;
    bool m_started = false;
    bool m_utf8 = false;
    bool m_end = false;
    bool m_sawCrLf = false;
    bool m_lineFeeds = false;
    bool m_unended = false;
    QString m_error;
};
