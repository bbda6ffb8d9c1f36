#pragma once

#include "AtomicFile.h"
#include "Prefetch.h"
#include "clsKeywords.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>

// Writes a keyword file, one line per keyword, a piece at a time and atomically; the system is asked
// to write it to disk a megabyte at a time as it goes (AtomicFile::Writer::startWriteBack), so that
// the force at the commit has little left to wait for. The lines are made on the calling thread;
// once they begin, the file there is read and the new one written on a thread of the writer's own,
// a piece at a time in the order they were made, so that making them never waits on a busy disk:
// the caller waits for that thread at commit(), or when it lets the writer go after startCommit().
// A writer let go before leaves it to its thread to drop the rest and let the files go (the file
// there as it was), which may also wait on a busy disk. A field is written
// as it is unless it would not read back as the same field: a CR LF inside it (which would end the
// line) becomes a blank, and such a line is logged at commit(); a field whose "|" would split the
// line differently, or that holds the escape mark, is escaped (EscapedText::fieldInLine) and reads
// back as it was (the other fields keep their text).
// In Windows-1252 a piece that the code page cannot hold, or a first piece that would begin with the
// bytes of a byte-order mark, stops the writing: end() tells the caller to write the whole file
// again in UTF-8.
// With WhenChanged each piece is first compared with the file there, and the file left untouched
// when it already holds every byte. From the first piece that differs the file is replaced: the
// bytes found equal before it are copied from the file (they are not held; in the kernel where the
// system can), the rest written. Lines the file is known to hold already are not made at all
// (takeLinesFromFile, takeLastLinesFromFile). A line holds no CR LF inside: each line of the file
// ends at its CR LF.
class KeywordLineWriter
{
public:
    KeywordLineWriter(const QString& path, bool utf8, const QString& sLabel, KeywordFileWrite when);

    // Each field goes straight into the file's bytes; a field holding a "|", a CR or the escape
    // mark, which may not read back as the same field, sends the line through cleanedLine.
    void add(std::span<const QString* const> fields);

    // Ask the processor to fetch the fields' text objects, or their letters, for a line added a
    // little later. The letters are found through the text objects: fetch those first.
    static void prefetchTexts(std::span<const QString* const> fields)
    {
        for (const QString* field : fields)
            prefetchMemory(field);
    }
    static void prefetchLetters(std::span<const QString* const> fields)
    {
        for (const QString* field : fields)
            prefetchMemory(field->constData());
    }

    // Adds the lines of count keywords, in order: render(out, from, to, apart) adds the lines of
    // the keywords [from, to) to out. A large file is made in chunks of linesPerPart lines, several
    // at once: on threads of their own into writers held apart (apart: true), and here, whose bytes
    // are then added in order; a chunk is made here straight into the file's bytes when every chunk
    // before it has been added. A chunk rendered apart may only read its keywords as they stand:
    // render answers false when it met one that must be prepared first, and that chunk is rendered
    // here again (apart: false). The chunks held at once are a few per thread: a save holds a few
    // megabytes of lines whatever the file's size, in memory it uses again chunk after chunk.
    using RenderLines = std::function<bool(KeywordLineWriter& out, size_t from, size_t to, bool apart)>;
    void addLines(size_t count, const RenderLines& render);
    // The lines of a chunk, and the chunks made at once at the most: a writer fed in steps is given
    // as many lines (linesAtOnce) at a time.
    static constexpr size_t linesPerPart = 2048;
    static constexpr size_t maxParts = 4;
    static constexpr size_t linesAtOnce = linesPerPart * maxParts;

    // Before the first line of a writer that compares in Windows-1252: the file's first `lines`
    // lines are known to be what the lines of the first keywords would be (KeywordFileMark::
    // heldLines), and are taken as equal without being made or compared; the lines added then
    // follow them. The file holds fileLines lines in all, as it was marked: where fewer lines
    // follow the ones taken than precede them, their end is found by counting line ends back from
    // the file's end, else by counting forward from its start; only that part of the file is read,
    // on the calling thread. False, with nothing taken, when the file does not hold that many
    // lines, does not end at a line end (counting back), or begins with a byte-order mark.
    bool takeLinesFromFile(qsizetype lines, qsizetype fileLines);
    // Before the first line, after takeLinesFromFile when that is asked too: the file's last `lines`
    // lines (of fileLines, as it was marked) are known to be what the lines of the last keywords
    // would be. They are neither made nor compared: the lines added come before them, and when the
    // file is written anew they are copied from it byte for byte after those (in the kernel where
    // the system can). Where they begin is found by counting line ends from whichever end of the
    // file is nearer, on the calling thread. False, with nothing taken, as for takeLinesFromFile,
    // and when the file does not end at a line end or they would begin before the lines taken at
    // its start end.
    bool takeLastLinesFromFile(qsizetype lines, qsizetype fileLines);

    // Whether a line was cleaned (see above).
    bool cleanedLines() const { return !m_cleaned.isEmpty(); }

    // Writes the rest. True when the file can be committed, False when it needs UTF-8.
    bool end();

    // After end(): the file's thread ends its reading and writing and, when the file is to be
    // replaced, forces the new one to disk and renames it (AtomicFile::Writer::startCommit) while
    // the caller goes on; finished() tells when commit() will not wait for it. Before, finished()
    // is true.
    void startCommit();
    bool finished() const;

    // Replaces the file, unless it already holds what was written. False, with the reason in error,
    // when it failed.
    bool commit(QString& error);

    ~KeywordLineWriter();
    KeywordLineWriter(const KeywordLineWriter&) = delete;
    KeywordLineWriter& operator=(const KeywordLineWriter&) = delete;

private:
    class FileSide;

    // A chunk rendered apart: its bytes are all held, for the writer of the file to take.
    KeywordLineWriter(bool utf8, const QString& sLabel);

    // Writes (or compares) what was added when a piece is full.
    void lineAdded()
    {
        if (!m_apart && m_bytes.size() >= pieceSize)
            flush();
    }
    void flush();
    // Hands the bytes over to the file's side (nothing once the file needs UTF-8).
    void put(QByteArray bytes);

    // Adds the bytes and the cleaned lines of a chunk rendered apart.
    void take(KeywordLineWriter& part);

    // Appends the text in the file's encoding and, when suspect is given, tells there whether it
    // holds a "|" or a CR. False when Windows-1252 cannot hold it.
    bool append(const QString& text, bool* suspect);

    // The common line: the line's bytes made room for once and written in place. False, with
    // nothing added, when the line needs the general way (a "|" or a CR in a field, in
    // Windows-1252 a letter the code page cannot hold).
    bool addCommonLine(std::span<const QString* const> fields);

    // Writes the text's Windows-1252 bytes at out (one per letter) and tells in marks whether it
    // holds a "|" or a CR. False when the code page cannot hold it.
    static bool encode(const QString& text, char* out, bool& marks);
    // Writes the text's UTF-8 bytes at out (room for three a letter), ASCII letters a block at a
    // time, and tells in marks whether it holds a "|" or a CR. Returns the end of what it wrote.
    static char* encodeUtf8(const QString& text, char* out, bool& marks);

    // The line of the fields as it reads back the same: a CR LF in a field becomes a blank (a line
    // so changed is logged at commit()), and a field whose "|" would split the line differently is
    // escaped.
    QString cleanedLine(std::span<const QString* const> fields);

    static constexpr qsizetype pieceSize = 256 * 1024;

    std::unique_ptr<FileSide> m_file; // none in a chunk rendered apart
    const bool m_utf8;
    const QString m_label;
    QByteArray m_bytes;
    QStringList m_cleaned;
    bool m_needsUtf8 = false;
    bool m_written = false; // the file's first bytes are given (or taken from the file)
    const bool m_apart = false;
};

// Adds the line of every keyword, in order, in chunks at once (KeywordLineWriter::addLines):
// prepare(keyword) runs just before the keyword's line is made, on the calling thread; ready(keyword)
// tells whether prepare would change nothing, so that a chunk apart may render the keyword as it
// stands; line(keyword) gives the fields of its line.
// A line reads some thirty texts scattered over the heap, each a record's handle to a text object
// that points at its letters, and the processor waited for memory most of the time: the keywords a
// few lines ahead are fetched meanwhile, in four steps, each once the step before is there: the
// record, the block of its texts, then the text objects its fields point at, then their letters.
template <typename Prepare, typename Ready, typename Line>
void addKeywordLines(KeywordLineWriter& out, std::span<clsKeyword* const> keywords, Prepare prepare, Ready ready,
                     Line line)
{
    out.addLines(keywords.size(), [&](KeywordLineWriter& to, size_t from, size_t end, bool apart) {
        constexpr size_t recordsAhead = 12;
        constexpr size_t textBlocksAhead = 10;
        constexpr size_t textsAhead = 8;
        constexpr size_t lettersAhead = 4;
        for (size_t i = from; i < end; ++i) {
            if (i + recordsAhead < end)
                keywords[i + recordsAhead]->prefetchRecord();
            if (i + textBlocksAhead < end)
                keywords[i + textBlocksAhead]->prefetchTextBlock();
            if (i + textsAhead < end)
                KeywordLineWriter::prefetchTexts(line(*keywords[i + textsAhead]).fields());
            if (i + lettersAhead < end)
                KeywordLineWriter::prefetchLetters(line(*keywords[i + lettersAhead]).fields());
            clsKeyword& k = *keywords[i];
            if (!apart)
                prepare(k);
            else if (!ready(std::as_const(k)))
                return false;
            to.add(line(k).fields());
        }
        return true;
    });
}

// Writes a keyword file from the lines that writeLines adds: in Windows-1252, or, when the code
// page cannot hold them, all of them again in UTF-8. False, with the reason in error, when the file
// could not be written; it then holds what it held before.
bool writeKeywordFile(const QString& path, const QString& sLabel,
                      const std::function<void(KeywordLineWriter&)>& writeLines, KeywordFileWrite when, QString& error);
