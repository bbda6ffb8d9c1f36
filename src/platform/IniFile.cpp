#include "IniFile.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "BackgroundJob.h"

#include "FileState.h"
#include "ReadFailure.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct Line
{
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // first byte after its text (before its CR LF, LF or CR)
    qsizetype next = 0;  // first byte of the next line
};

struct ParsedSection
{
    int header = -1;                // line index of "[name]"
    int last = -1;                  // last non-blank line of the section (the header when empty)
    QHash<QString, int> keyLines;   // folded key name → line of its first occurrence
    QHash<QString, QString> values; // folded key name → value as read
    QSet<QString> withoutValue;     // folded names of keys whose line has no "="
};

} // namespace

// A file as the profile functions see it. A UTF-16 file is held as UTF-8 text behind a byte-order
// mark, so that every offset is one into bytes, and turned back into UTF-16 when it is saved.
struct IniFile::Parsed
{
    QByteArray bytes;
    bool utf8 = false;
    bool utf16 = false;    // the file on disk is UTF-16LE
    qsizetype textEnd = 0; // where the text ends: the Ctrl-Z characters that end a file follow
    QList<Line> lines;
    QHash<QString, ParsedSection> sections; // folded section name → first section of that name
};

namespace {

using IniFile::Parsed;

// Blanks, tabs, vertical tabs and form feeds: the only white space the profile functions drop
// around names and values (line breaks end the line first).
QStringView trimBlanks(QStringView text)
{
    auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
    };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

QString trimmed(QStringView text)
{
    return trimBlanks(text).toString();
}

QString fold(QStringView name)
{
    name = trimBlanks(name);
    // Names are nearly always ASCII, which folds letter by letter to lower case; any other letter
    // takes the whole name through Unicode's folding.
    QString folded(name.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return name.toString().toCaseFolded();
        *out++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    }
    return folded;
}

constexpr char utf16Bom[] = "\xFF\xFE";

// The bytes to parse of a file's bytes: a UTF-16LE file (by its byte-order mark) as UTF-8 behind a
// byte-order mark, any other file as it is.
QByteArray workingBytes(const QByteArray& file, bool& utf16)
{
    utf16 = file.startsWith(utf16Bom);
    if (!utf16)
        return file;
    const QByteArrayView units = QByteArrayView(file).sliced(2, (file.size() - 2) & ~qsizetype(1));
    return QByteArray(AnsiCodePage::utf8Bom, 3) +
           QString::fromUtf16(reinterpret_cast<const char16_t*>(units.data()), units.size() / 2).toUtf8();
}

// The bytes to save of the working bytes of a file: UTF-16LE again for a UTF-16 file.
QByteArray fileBytes(const QByteArray& working, bool utf16)
{
    if (!utf16)
        return working;
    const QString text = QString::fromUtf8(QByteArrayView(working).sliced(3));
    QByteArray bytes(utf16Bom, 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString lineText(const Parsed& p, const Line& l)
{
    const QByteArrayView bytes = QByteArrayView(p.bytes).sliced(l.begin, l.end - l.begin);
    return p.utf8 ? QString::fromUtf8(bytes) : AnsiCodePage::decode(bytes);
}

QString unquote(QStringView value)
{
    value = trimBlanks(value);
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.sliced(1, value.size() - 2).toString();
    }
    return value.toString();
}

std::shared_ptr<Parsed> parse(const QByteArray& fileContent)
{
    auto p = std::make_shared<Parsed>();
    p->bytes = workingBytes(fileContent, p->utf16);
    p->utf8 = AnsiCodePage::hasUtf8Bom(p->bytes);
    const QByteArray& b = p->bytes;
    // A Ctrl-Z (the old end-of-file mark) at the end of the file belongs to no line.
    p->textEnd = b.size();
    while (p->textEnd > 0 && b[p->textEnd - 1] == '\x1A')
        --p->textEnd;
    qsizetype pos = p->utf8 ? 3 : 0;
    ParsedSection* current = nullptr;
    bool currentIsFirst = false;
    while (pos < p->textEnd) {
        // CR LF, LF and a lone CR each end a line.
        qsizetype end = pos;
        while (end < p->textEnd && b[end] != '\n' && b[end] != '\r')
            ++end;
        Line line;
        line.begin = pos;
        line.end = end;
        line.next =
            end == p->textEnd ? end : end + (b[end] == '\r' && end + 1 < p->textEnd && b[end + 1] == '\n' ? 2 : 1);
        const int index = int(p->lines.size());
        p->lines.append(line);
        pos = line.next;

        const QString text = lineText(*p, line);
        const QStringView bare = trimBlanks(text);
        if (bare.isEmpty())
            continue;
        if (bare.startsWith(QLatin1Char('['))) {
            qsizetype close = bare.indexOf(QLatin1Char(']'));
            const QString name = fold(bare.mid(1, close < 0 ? -1 : close - 1));
            auto it = p->sections.find(name);
            currentIsFirst = it == p->sections.end();
            if (currentIsFirst) {
                ParsedSection s;
                s.header = index;
                s.last = index;
                it = p->sections.insert(name, s);
            }
            current = &it.value();
            continue;
        }
        if (!current || !currentIsFirst)
            continue;
        current->last = index;
        // A comment line (";" first) is read as a key line, as the profile functions read it: a
        // key named ";k" can be read and written by that name. Only the list of keys leaves it out.
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QString key = fold(eq < 0 ? QStringView(text) : QStringView(text).left(eq));
        if (key.isEmpty() || current->keyLines.contains(key))
            continue;
        current->keyLines.insert(key, index);
        current->values.insert(key, eq < 0 ? QString() : unquote(QStringView(text).sliced(eq + 1)));
        if (eq < 0)
            current->withoutValue.insert(key);
    }
    return p;
}

struct CacheEntry
{
    FileState stamp;
    std::shared_ptr<Parsed> parsed;
};

QHash<QString, CacheEntry>& cache()
{
    static QHash<QString, CacheEntry> c;
    return c;
}

constexpr qsizetype maxCachedFiles = 256;

// The file as it is now, read and parsed; nothing when it is missing or cannot be read.
std::optional<CacheEntry> readAndParse(const QString& path)
{
    const std::optional<FileState> stamp = FileState::of(path);
    QFile file(path);
    if (!stamp || ReadFailure::injected(path) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return CacheEntry{*stamp, parse(file.readAll())};
}

// A file read and parsed on a thread of its own before it is first asked for (readAhead). Its
// result is taken only by the thread that reads the cache.
struct ReadAhead
{
    explicit ReadAhead(const QString& file) : path(file), entry([file] { return readAndParse(file); }) {}

    const QString path;
    BackgroundJob<std::optional<CacheEntry>> entry;
};

std::unique_ptr<ReadAhead>& pendingReadAhead()
{
    static std::unique_ptr<ReadAhead> pending;
    return pending;
}

// A file read ahead becomes what the cache knows of it, unless the cache knows it already; the
// cache's rules then decide whether it is still the file's text.
void adoptReadAhead(const QString& path)
{
    std::unique_ptr<ReadAhead>& pending = pendingReadAhead();
    if (!pending || pending->path != path)
        return;
    const std::optional<CacheEntry> entry = pending->entry.take();
    pending.reset();
    if (entry && !cache().contains(path))
        cache().insert(path, *entry);
}

// The parsed file, or nullptr when it is missing or cannot be read. *readable is false only when
// the file exists but cannot be read (a folder in its place counts as such), with the reason in
// *reason.
std::shared_ptr<Parsed> load(const QString& path, bool* readable = nullptr, QString* reason = nullptr)
{
    if (readable)
        *readable = true;
    auto refused = [&](const QString& why) -> std::shared_ptr<Parsed> {
        cache().remove(path);
        if (readable)
            *readable = false;
        if (reason)
            *reason = why;
        return nullptr;
    };
    AtomicFile::settle(path); // the file's save in the background, if one is under way, ends first
    adoptReadAhead(path);
    // One look at the file system per read: a start-up reads hundreds of values.
    const std::optional<FileState> stamp = FileState::of(path);
    if (!stamp) {
        if (const std::optional<QString> why = ReadFailure::beforeOpen(path))
            return refused(*why);
        cache().remove(path);
        return nullptr;
    }
    if (const std::optional<QString> why = ReadFailure::injected(path))
        return refused(*why);
    // File times are coarse: a file changed within the last moments could change again without
    // a new time, so a recent file is read again and parsed again only when its bytes differ.
    const bool settled = QDateTime::currentMSecsSinceEpoch() * 1000000 - stamp->modified > qint64(2000000000);
    auto it = cache().find(path);
    const bool known = it != cache().end() && it->stamp == *stamp;
    if (settled && known)
        return it->parsed;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    const QByteArray bytes = file.readAll();
    if (known && !it->parsed->utf16 && it->parsed->bytes == bytes)
        return it->parsed;
    auto parsed = parse(bytes);
    if (cache().size() >= maxCachedFiles)
        cache().clear();
    cache().insert(path, CacheEntry{*stamp, parsed});
    return parsed;
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool hasLineBreak(QStringView s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Why a section name, key name or value cannot be written; "" when it can.
QString sectionNameProblem(const QString& section)
{
    const QString name = trimmed(section);
    if (name.isEmpty() || hasLineBreak(section) || name.contains(QLatin1Char(']')))
        return QStringLiteral("Invalid section name");
    return QString();
}

QString keyNameProblem(const QString& key)
{
    const QString name = trimmed(key);
    // A key that begins with "[" would read back as a section header.
    if (name.isEmpty() || hasLineBreak(key) || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')))
        return QStringLiteral("Invalid key name");
    return QString();
}

QString valueProblem(const QString& value)
{
    return hasLineBreak(value) ? QStringLiteral("A value cannot hold a line break") : QString();
}

// The key name of a key line as written (the text before its first "=", trimmed).
QString keyOfLine(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return trimmed(eq < 0 ? QStringView(text) : QStringView(text).left(eq));
}

// The parsed file, or nullptr with *error set when it exists but cannot be read.
std::shared_ptr<Parsed> loadForReading(const QString& path, QString* error)
{
    bool readable = true;
    QString reason;
    auto parsed = load(path, &readable, &reason);
    if (!readable && error)
        *error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + reason;
    return parsed;
}

// The cache after the file was saved with these bytes.
void saved(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<FileState> stamp = FileState::of(path))
        cache().insert(path, CacheEntry{*stamp, parse(bytes)});
    else
        cache().remove(path);
}

// Saves the bytes as the whole file and keeps the cache in step.
bool save(const QString& path, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (!AtomicFile::write(path, bytes, &reason))
        return fail(error, reason);
    saved(path, bytes);
    return true;
}

// The whole file's bytes with the value written as write() writes it; nothing when the file holds
// the value already, written as it reads back.
std::optional<QByteArray> withValue(const Parsed& file, const QString& section, const QString& key,
                                    const QString& value)
{
    const QString sectionName = trimmed(section);
    const QString keyName = trimmed(key);
    std::shared_ptr<const Parsed> parsed(std::shared_ptr<const Parsed>(), &file);

    const QString sectionKey = fold(sectionName);
    const QString keyKey = fold(keyName);
    const auto s = parsed->sections.constFind(sectionKey);
    if (s != parsed->sections.cend()) {
        const auto v = s->values.constFind(keyKey);
        if (v != s->values.cend() && *v == value && s->keyLines.contains(keyKey)) {
            const Line& l = parsed->lines[s->keyLines.value(keyKey)];
            const QString text = lineText(*parsed, l);
            // Only a value written exactly as it reads back can be left alone.
            if (trimmed(QStringView(text).mid(text.indexOf(QLatin1Char('=')) + 1)) == value)
                return std::nullopt;
        }
    }

    // The file is rewritten as UTF-8 when Windows-1252 cannot hold the new text.
    bool utf8 = parsed->utf8;
    QByteArray bytes = parsed->bytes;
    if (!utf8 && !AnsiCodePage::canEncode(QString(sectionName + keyName + value))) {
        utf8 = true;
        bytes = QByteArray(AnsiCodePage::utf8Bom, 3) + AnsiCodePage::decode(bytes).toUtf8();
        parsed = parse(bytes);
    }
    auto encode = [utf8](const QString& text) { return utf8 ? text.toUtf8() : AnsiCodePage::encode(text); };
    const QByteArray eol("\r\n");

    const auto sec = parsed->sections.constFind(sectionKey);
    if (sec != parsed->sections.cend() && sec->keyLines.contains(keyKey)) {
        // Replace the value in the key's own line; the key keeps its spelling.
        const Line& l = parsed->lines[sec->keyLines.value(keyKey)];
        const QString text = lineText(*parsed, l);
        bytes.replace(l.begin, l.end - l.begin, encode(keyOfLine(text) + QLatin1Char('=') + value));
    } else if (sec != parsed->sections.cend()) {
        // A new key goes after the last line of its section.
        const Line& l = parsed->lines[sec->last];
        QByteArray insert = encode(keyName + QLatin1Char('=') + value) + eol;
        if (l.next == l.end) // the section's last line is the file's last line, without a line break
            insert.prepend(eol);
        bytes.insert(l.next, insert);
    } else {
        // A new section goes after the text, before the Ctrl-Z characters that may end the file.
        const QByteArray tail = bytes.mid(parsed->textEnd);
        bytes.truncate(parsed->textEnd);
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r') && !(utf8 && bytes.size() == 3))
            bytes.append(eol);
        if (bytes.isEmpty() && utf8)
            bytes = QByteArray(AnsiCodePage::utf8Bom, 3);
        bytes.append(encode(QLatin1Char('[') + sectionName + QLatin1Char(']')) + eol);
        bytes.append(encode(keyName + QLatin1Char('=') + value) + eol);
        bytes.append(tail);
    }
    return fileBytes(bytes, parsed->utf16);
}

// The whole file's bytes without every line of the key in its section; nothing when the section
// holds no such key.
std::optional<QByteArray> withoutKey(const Parsed& file, const QString& section, const QString& key)
{
    const auto s = file.sections.constFind(fold(section));
    if (s == file.sections.cend() || !s->keyLines.contains(fold(key)))
        return std::nullopt;

    // Every line of the key up to the next section header goes, the last first.
    QList<int> doomed;
    for (qsizetype i = s->header + 1; i < file.lines.size(); ++i) {
        const QString text = trimmed(lineText(file, file.lines[i]));
        if (text.startsWith(QLatin1Char('[')))
            break;
        if (!text.isEmpty() && !text.startsWith(QLatin1Char(';')) && fold(keyOfLine(text)) == fold(key))
            doomed.prepend(int(i));
    }
    QByteArray bytes = file.bytes;
    for (const int i : std::as_const(doomed)) {
        const Line& l = file.lines[i];
        bytes.remove(l.begin, l.next - l.begin);
    }
    return fileBytes(bytes, file.utf16);
}

} // namespace

namespace IniFile {

std::optional<QString> read(const QString& path, const QString& section, const QString& key, QString* error)
{
    const Snapshot file(path);
    if (error && !file.error().isEmpty())
        *error = file.error();
    return file.read(section, key);
}

Snapshot::Snapshot(const QString& path) : m_parsed(loadForReading(path, &m_error)) {}

std::optional<QString> Snapshot::read(const QString& section, const QString& key) const
{
    if (!m_parsed)
        return std::nullopt;
    const auto s = m_parsed->sections.constFind(fold(section));
    if (s == m_parsed->sections.cend())
        return std::nullopt;
    const auto v = s->values.constFind(fold(key));
    if (v == s->values.cend())
        return std::nullopt;
    return *v;
}

bool write(const QString& path, const QString& section, const QString& key, const QString& value, QString* error)
{
    return writeValues(path, {Change{section, key, value}}, error);
}

QStringList sectionNames(const QString& path, QString* error)
{
    const auto parsed = loadForReading(path, error);
    if (!parsed)
        return {};
    QList<int> headers;
    for (const ParsedSection& s : std::as_const(parsed->sections))
        headers.append(s.header);
    std::sort(headers.begin(), headers.end());
    QStringList names;
    for (const int header : std::as_const(headers)) {
        const QString line = trimmed(lineText(*parsed, parsed->lines[header]));
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        names.append(trimmed(QStringView(line).mid(1, close < 0 ? -1 : close - 1)));
    }
    return names;
}

QStringList keyNames(const QString& path, const QString& section, QString* error)
{
    const auto parsed = loadForReading(path, error);
    if (!parsed)
        return {};
    const auto s = parsed->sections.constFind(fold(section));
    if (s == parsed->sections.cend())
        return {};
    // Keys whose line has no "=" are no keys to list (comment lines are none either).
    QList<int> lines;
    for (auto k = s->keyLines.cbegin(); k != s->keyLines.cend(); ++k) {
        if (!s->withoutValue.contains(k.key()) && !k.key().startsWith(QLatin1Char(';')))
            lines.append(k.value());
    }
    std::sort(lines.begin(), lines.end());
    QStringList names;
    for (const int line : std::as_const(lines))
        names.append(keyOfLine(lineText(*parsed, parsed->lines[line])));
    return names;
}

bool removeKey(const QString& path, const QString& section, const QString& key, QString* error)
{
    return writeValues(path, {Change{section, key, std::nullopt}}, error);
}

bool writeValues(const QString& path, const QList<Change>& changes, QString* error)
{
    for (const Change& change : changes) {
        const QString problems[] = {change.value ? sectionNameProblem(change.section) : QString(),
                                    change.value ? keyNameProblem(change.key) : QString(),
                                    change.value ? valueProblem(*change.value) : QString()};
        for (const QString& problem : problems) {
            if (!problem.isEmpty())
                return fail(error, problem);
        }
    }

    bool readable = true;
    QString reason;
    std::shared_ptr<Parsed> parsed = load(path, &readable, &reason);
    if (!readable)
        return fail(error, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + reason);
    if (!parsed && std::all_of(changes.cbegin(), changes.cend(), [](const Change& c) { return !c.value; }))
        return true; // nothing to remove from a file that is not there
    if (!parsed)
        parsed = parse(QByteArray());

    bool changed = false;
    for (const Change& change : changes) {
        const std::optional<QByteArray> bytes = change.value
                                                    ? withValue(*parsed, change.section, change.key, *change.value)
                                                    : withoutKey(*parsed, change.section, change.key);
        if (!bytes)
            continue;
        parsed = parse(*bytes);
        changed = true;
    }
    if (!changed)
        return true;
    return save(path, fileBytes(parsed->bytes, parsed->utf16), error);
}

QString compose(const QList<Section>& sections, QString* error)
{
    const QString eol = QStringLiteral("\r\n");
    QString text;
    for (const Section& section : sections) {
        QString problem = sectionNameProblem(section.name);
        text += QLatin1Char('[') + trimmed(section.name) + QLatin1Char(']') + eol;
        for (const auto& [key, value] : section.keys) {
            if (problem.isEmpty())
                problem = keyNameProblem(key);
            if (problem.isEmpty())
                problem = valueProblem(value);
            text += trimmed(key) + QLatin1Char('=') + value + eol;
        }
        if (!problem.isEmpty()) {
            fail(error, problem);
            return QString();
        }
        text += eol;
    }
    return text;
}

namespace {

// The file's bytes for these sections; nothing, with the reason in *error, when they cannot be
// written as a file (see compose).
std::optional<QByteArray> composedBytes(const QList<Section>& sections, QString* error)
{
    QString problem;
    const QString text = compose(sections, &problem);
    if (!problem.isEmpty()) {
        fail(error, problem);
        return std::nullopt;
    }
    return AnsiCodePage::encodeFile(text);
}

} // namespace

bool writeAll(const QString& path, const QList<Section>& sections, QString* error)
{
    const std::optional<QByteArray> bytes = composedBytes(sections, error);
    return bytes && save(path, *bytes, error);
}

bool holds(const QString& path, const QList<Section>& sections)
{
    const std::optional<QByteArray> bytes = composedBytes(sections, nullptr);
    if (!bytes)
        return false;
    AtomicFile::settle(path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == bytes->size() && file.readAll() == *bytes;
}

bool writeAllInBackground(const QString& path, const QList<Section>& sections,
                          std::function<void(bool ok, const QString& reason)> done, QString* error)
{
    const std::optional<QByteArray> made = composedBytes(sections, error);
    if (!made)
        return false;
    const QByteArray& bytes = *made;
    const auto ended = [path, bytes, done = std::move(done)](bool ok, const QString& reason) {
        if (ok)
            saved(path, bytes);
        if (done)
            done(ok, reason);
    };
    QString problem;
    if (!AtomicFile::writeInBackground(path, bytes, ended, &problem))
        return fail(error, problem);
    cache().remove(path); // what the cache knew is gone once the file is replaced
    return true;
}

void readAhead(const QString& path)
{
    if (!pendingReadAhead())
        pendingReadAhead() = std::make_unique<ReadAhead>(path);
}

void clearCache()
{
    pendingReadAhead().reset();
    cache().clear();
}

} // namespace IniFile
