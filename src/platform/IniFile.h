#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Profile-string access to INI-style files with the rules of the Windows profile functions:
//  - CR LF, LF and a lone CR end a line; Ctrl-Z characters that end the file are no text;
//  - a line "[name]" opens a section; section and key names match without regard to case, and
//    blanks, tabs, vertical tabs and form feeds around them are ignored (in the file and in the
//    request; other white space, such as the no-break space, is part of the name);
//  - the first "=" of a key line splits key and value; blanks, tabs, vertical tabs and form feeds
//    around the value are dropped, then one pair of enclosing double or single quotes;
//  - a line starting with ";" is a comment: keyNames lists no key for it (nor for a key line
//    without "="), but it is read and written as a key line, so a key named ";k" is found;
//  - the first section and the first key of a name win;
//  - a write replaces the value in the key's own line, adds a new key after the last line of its
//    section and a new section at the end of the file, and keeps every other line byte for byte.
// Files are Windows-1252, or UTF-8 or UTF-16LE when they start with that byte-order mark; a write
// keeps the file's encoding, except that a value Windows-1252 cannot hold turns a Windows-1252 file
// into UTF-8 with a byte-order mark. Writes are atomic.
// Parsed files are cached and re-read when the file changes on disk.
namespace IniFile {

// The value, or nothing when the file, the section or the key is missing. *error is set when the
// file exists but cannot be read.
std::optional<QString> read(const QString& path, const QString& section, const QString& key, QString* error = nullptr);

struct Parsed;

// A file as one look at it found it, for reading many of its values in a row: the file system is
// asked once (and the file read when it changed), and every value comes from that same text, as
// read() would have answered at that moment.
class Snapshot
{
public:
    explicit Snapshot(const QString& path);
    std::optional<QString> read(const QString& section, const QString& key) const;
    // Why the file could not be read; "" when it was read or is missing.
    const QString& error() const { return m_error; }

private:
    QString m_error;
    std::shared_ptr<const Parsed> m_parsed;
};

// Writes one value. False, with the reason in *error, when nothing was written: a name that is
// empty or holds CR, LF (or "]" in a section, "=" in a key), a key that begins with "[", a value
// holding CR or LF, a file that cannot be read, or a save that failed (the previous file is then
// left whole).
bool write(const QString& path, const QString& section, const QString& key, const QString& value,
           QString* error = nullptr);

// The names of the file's sections in file order, each once (as its first header spells it); none
// when the file is missing. *error is set when the file exists but cannot be read.
QStringList sectionNames(const QString& path, QString* error = nullptr);

// The names of a section's keys in file order, each once (as its first line spells it); none when
// the file or the section is missing. *error as for sectionNames.
QStringList keyNames(const QString& path, const QString& section, QString* error = nullptr);

// Removes every line of the key from the section; the file is left alone when the key is not there.
// False, with the reason in *error, when the file cannot be read or the save failed (the previous
// file is then left whole).
bool removeKey(const QString& path, const QString& section, const QString& key, QString* error = nullptr);

// One change of a value: written, or (without a value) removed with every line of its key.
struct Change
{
    QString section;
    QString key;
    std::optional<QString> value;
};

// Makes the changes in their order, each as write() or removeKey() makes it (a value replaced in
// its line, a new key at the end of its section, a new section at the end of the file, every other
// line kept byte for byte), and saves the file once, atomically: it then holds all of them or, when
// the save fails, none. False, with the reason in *error, when nothing was written: a name or value
// refused (no change is made then), a file that cannot be read, or a failed save.
bool writeValues(const QString& path, const QList<Change>& changes, QString* error = nullptr);

// One section of a file written whole: its name and its keys with their values, in order.
struct Section
{
    QString name;
    QList<std::pair<QString, QString>> keys;
};

// The text of a whole file: each section as its header line, its "key=value" lines and an empty
// line, every line ending with CR LF. "" with the reason in *error when a name or a value cannot be
// written (the rules of write).
QString compose(const QList<Section>& sections, QString* error = nullptr);

// Writes the sections as the whole file (compose), atomically, Windows-1252 or UTF-8 as write does.
// False, with the reason in *error, when nothing was written; the previous file is then left whole.
bool writeAll(const QString& path, const QList<Section>& sections, QString* error = nullptr);

// Whether the file holds every byte that writeAll would write for the sections, and no more, so
// that writing them would change nothing. A write of it in the background is waited for first
// (AtomicFile::settle). False when the file is missing or cannot be read, and when the sections
// cannot be written.
bool holds(const QString& path, const QList<Section>& sections);

// As writeAll, with the force to disk and the rename done on a thread while the caller goes on
// (AtomicFile::writeInBackground, whose promises hold): false at once, with the reason in *error,
// when nothing could be written; else done(ok, reason) follows once the file was replaced or the
// save failed. A read of the file meanwhile waits for the save first.
bool writeAllInBackground(const QString& path, const QList<Section>& sections,
                          std::function<void(bool ok, const QString& reason)> done, QString* error = nullptr);

// Reads and parses the file on a thread of its own, for the first read of it to find in the
// cache (and to use only if the file has not changed since); one file at a time. The program's
// start reads its engine data file ahead while its windows are made.
void readAhead(const QString& path);

// Forgets every cached file and a file read ahead (tests that rewrite files behind the cache's back
// use it).
void clearCache();

} // namespace IniFile
