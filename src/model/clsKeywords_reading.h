#pragma once

// The reading of the keyword files' lines that both readers share: the split into fields, the
// comparison with the line a save would write, the loop over the lines with its log, and the
// texts and amounts shared between keywords.

#include "CharScan.h"
#include "EscapedText.h"
#include "NumberText.h"
#include "TextFileLines.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KeywordFiles {

constexpr int maxFields = 24;

using Fields = QVarLengthArray<QStringView, maxFields>;

// Splits a line at "#|#", or at ";" when it holds no "#|#" (files of an earlier version).
inline void splitFields(QStringView line, Fields& fields)
{
    fields.clear();
    const char16_t* c = line.utf16();
    const qsizetype n = line.size();
    qsizetype from = 0;
    // From one "#" to the next: the search runs many characters at a time.
    for (qsizetype i = findChar(c, 0, n, u'#'); i + 2 < n; i = findChar(c, i, n, u'#')) {
        if (c[i + 1] == u'|' && c[i + 2] == u'#') {
            fields.append(line.sliced(from, i - from));
            i += 3;
            from = i;
        } else {
            ++i;
        }
    }
    if (fields.isEmpty()) {
        for (qsizetype i = findChar(c, 0, n, u';'); i < n; i = findChar(c, i + 1, n, u';')) {
            fields.append(line.sliced(from, i - from));
            from = i + 1;
        }
    }
    fields.append(line.sliced(from));
}

// Whether two texts hold the same characters: compared on the spot, without a call for the short
// texts most fields hold.
inline bool sameText(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    if (n > 8)
        return std::memcmp(x, y, size_t(n) * sizeof(char16_t)) == 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

// Whether a line split by splitFields holds exactly the fields given, joined by "#|#".
inline bool sameLine(const Fields& read, std::span<const QString* const> fields)
{
    if (size_t(read.size()) != fields.size())
        return false;
    // Fields split at ";" lie one character apart.
    if (read.size() > 1 && read[1].data() != read[0].data() + read[0].size() + 3)
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!sameText(*fields[i], read[qsizetype(i)]))
            return false;
    }
    return true;
}

// What became of a line: read whole (no reason), read with a fault that was mended (kept), or
// skipped for the reason.
struct LineOutcome
{
    QString reason;
    bool kept = false;
};

// What readRows met.
struct RowsRead
{
    int skipped = 0;
    // Every line was read as it stands: Windows-1252, CR LF after each, none empty or logged. A
    // save that holds the same fields writes the same bytes.
    bool exact = true;
};

// The reading of readRows (below), a number of lines at a time.
template <typename Why> class RowsReader
{
public:
    RowsReader(QString sLabel, Why why) : m_label(std::move(sLabel)), m_why(std::move(why)) {}

    // Reads up to nLines more lines; true once the file is read (result() is then complete).
    bool readSome(TextFileLines& lines, int nLines)
    {
        QStringView line;
        for (int n = 0; n < nLines; ++n) {
            if (!lines.next(line)) {
                m_result.exact = m_result.exact && !lines.isUtf8() && !lines.splitAtLineFeeds() &&
                                 !lines.lastLineUnended() && !lines.failed();
                return true;
            }
            ++m_number;
            if (m_number == 1 && lines.splitAtLineFeeds())
                modCommon::WriteErrorLog(m_label + QStringLiteral("the file holds no CR LF; its lines are read at LF"));
            if (line.isEmpty()) {
                m_result.exact = false;
                continue;
            }
            splitFields(line, m_fields);
            if (line.contains(EscapedText::escapeMark))
                unescapeFields();
            const LineOutcome outcome = m_why(m_fields);
            if (outcome.reason.isEmpty())
                continue;
            m_result.exact = false;
            if (!outcome.kept)
                ++m_result.skipped;
            modCommon::WriteErrorLog(
                m_label + QStringLiteral("Line ") + QString::number(m_number) +
                (outcome.kept ? QStringLiteral(" read with a default: ") : QStringLiteral(" skipped: ")) +
                outcome.reason);
        }
        return false;
    }
    const RowsRead& result() const { return m_result; }

private:
    // The fields of a line holding the escape mark, each as the text it stands for (EscapedText). A
    // line whose fields a save would escape otherwise is not read exactly: the save writes it anew.
    void unescapeFields()
    {
        m_unescaped.resize(m_fields.size());
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            const QStringView field = m_fields[i];
            if (!field.contains(EscapedText::escapeMark))
                continue;
            m_unescaped[i] = EscapedText::fieldOfLine(field);
            const bool last = i + 1 == m_fields.size();
            m_result.exact = m_result.exact && EscapedText::fieldInLine(m_unescaped[i], last) == field;
            m_fields[i] = m_unescaped[i];
        }
    }

    const QString m_label;
    Why m_why;
    RowsRead m_result;
    int m_number = 0;
    Fields m_fields;
    QList<QString> m_unescaped;
};

// Calls why(fields) for every line that is not empty; a line for which it answers a reason is
// logged under the label with its number (from 1), as skipped unless it was kept. A file that holds
// no CR LF is read line by line at LF, which is logged too.
template <typename Why> RowsRead readRows(TextFileLines& lines, const QString& sLabel, Why why)
{
    RowsReader<Why> reader(sLabel, std::move(why));
    while (!reader.readSome(lines, INT_MAX)) {
    }
    return reader.result();
}

// Texts made once for the values met again: a value found here gets the text made for it the first
// time, so equal values share one node. The table is looked up by a hash of the value's length and
// its first and last eight characters, taken in a few instructions (a field is a few characters;
// where it is longer, its ends tell it from the others well enough). A place keeps that hash, and a
// value of up to eight characters (an amount, a count, a flag: most fields) whole beside it, so that
// such a value is recognised without a look at the text it was given; a longer one is compared with
// the text when the hashes agree. A value is looked for in a few places from its own; when all of
// them hold others it is made on its own, as it is once the table holds `slotCount` values. The
// table starts with `firstSlotCount` places and takes its full size once half of those are taken: a
// small account's file, of a few dozen values, does not make (and fill with zeros) the 640 KB of
// places a large one's needs, and a large one's read makes no other sizes between the two (each
// would be let go amid the texts it reads).
class SharedTextTable
{
public:
    static constexpr size_t slotCount = 16384;

    // The text of a value that is not empty; *made tells whether it was made now (not found).
    SharedText operator()(QStringView value, bool* made = nullptr)
    {
        if (m_held * 2 >= m_slots.size() && m_slots.size() < slotCount)
            grow();
        const Key key = keyOf(value);
        const bool whole = value.size() <= 8;
        const size_t mask = m_slots.size() - 1;
        const size_t home = homeOf(key);
        for (size_t probe = 0; probe < probes; ++probe) {
            Slot& slot = m_slots[(home + probe) & mask];
            if (slot.text.isNull()) {
                slot.key = key;
                slot.text = SharedText(value.toString());
                ++m_held;
                if (made)
                    *made = true;
                return slot.text;
            }
            if (slot.key == key && (whole || sameText(slot.text.text(), value))) {
                if (made)
                    *made = false;
                return slot.text;
            }
        }
        if (made)
            *made = true;
        return SharedText(value.toString());
    }

private:
    static constexpr size_t probes = 4;
    static constexpr size_t firstSlotCount = 1024;

    // The length, the first eight characters (a value of up to eight: all of them), and the hash.
    struct Key
    {
        quint64 first[2];
        quint64 hash;
        qsizetype size;
        friend bool operator==(const Key& a, const Key& b)
        {
            return a.hash == b.hash && a.size == b.size && a.first[0] == b.first[0] && a.first[1] == b.first[1];
        }
    };
    struct Slot
    {
        Key key;
        SharedText text;
    };

    // The first of the places a key is looked for in: the top bits of its hash.
    size_t homeOf(const Key& key) const { return size_t(key.hash >> (64 - std::countr_zero(m_slots.size()))); }

    // The first places, or the full table with each value held moved to the first free one of its
    // own there.
    void grow()
    {
        std::vector<Slot> held =
            std::exchange(m_slots, std::vector<Slot>(m_slots.empty() ? firstSlotCount : slotCount));
        m_held = 0;
        const size_t mask = m_slots.size() - 1;
        for (Slot& from : held) {
            if (from.text.isNull())
                continue;
            const size_t home = homeOf(from.key);
            for (size_t probe = 0; probe < probes; ++probe) {
                Slot& to = m_slots[(home + probe) & mask];
                if (to.text.isNull()) {
                    to = std::move(from);
                    ++m_held;
                    break;
                }
            }
        }
    }

    static Key keyOf(QStringView value)
    {
        const char16_t* c = value.utf16();
        const qsizetype n = value.size();
        quint64 words[4] = {0, 0, 0, 0};
        if (n >= 8) {
            std::memcpy(words, c, 16);
            std::memcpy(words + 2, c + n - 8, 16);
        } else {
            for (qsizetype i = 0; i < n; ++i)
                words[i / 4] |= quint64(c[i]) << (16 * (i % 4));
        }
        quint64 h = quint64(n) * 0x9E3779B97F4A7C15ULL;
        for (const quint64 word : words)
            h = (h ^ word) * 0xC2B2AE3D27D4EB4FULL;
        return Key{{words[0], words[1]}, h ^ (h >> 29), n};
    }

    std::vector<Slot> m_slots;
    size_t m_held = 0; // the places taken
};

// The texts of the fields read. Keyword files repeat most of their values (amounts, flags, times,
// URLs) from keyword to keyword: a field equal to the same field of the line before shares that
// line's text, and any other value seen before shares the text made for it then. A field whose
// values are nearly all new (a URL of each keyword's own) is no longer looked up once that shows:
// its texts are made each on its own, as the table would make them.
class FieldTexts
{
public:
    // The text of field number i (from 1).
    const SharedText& take(const Fields& fields, int i)
    {
        SharedText& last = m_last[i - 1];
        const QStringView value = fields[i - 1];
        if (!sameText(last.text(), value))
            last = value.isEmpty() ? SharedText() : seen(i - 1, value);
        return last;
    }

    // The text of a field that no other keyword holds (the keyword itself, an id).
    static SharedText unique(const Fields& fields, int i) { return SharedText(fields[i - 1].toString()); }

private:
    // Looked up for the first `judged` values of a field that differ from the line before; a field
    // that found fewer than one in `sharedAtLeast` of them is made on its own from then on. (A field
    // of a few hundred values, an amount, finds most of them once it has met each.)
    static constexpr int judged = 1024;
    static constexpr int sharedAtLeast = 64;

    SharedText seen(int at, QStringView value)
    {
        Looked& looked = m_looked[at];
        if (looked.count >= judged && looked.found * sharedAtLeast < judged)
            return SharedText(value.toString());
        bool made = false;
        SharedText text = m_seen(value, &made);
        if (looked.count < judged) {
            ++looked.count;
            looked.found += made ? 0 : 1;
        }
        return text;
    }

    struct Looked
    {
        int count = 0;
        int found = 0;
    };
    SharedText m_last[maxFields];
    Looked m_looked[maxFields];
    SharedTextTable m_seen;
};

// Results of a conversion remembered by their input text: a file holds few distinct values.
template <typename V> class Memo
{
public:
    Memo() = default;
    Memo(const Memo&) = delete; // m_last points into its own table
    Memo& operator=(const Memo&) = delete;

    // The result for the text, valid until the next call. The text of the call before is
    // recognised without a lookup: a field mostly holds what it held on the line before.
    template <typename Compute> const V& get(QStringView key, Compute compute)
    {
        if (m_last != m_values.end() && sameText(m_last->first, key))
            return m_last->second;
        m_last = m_values.find(key);
        if (m_last != m_values.end())
            return m_last->second;
        if (m_values.size() >= maxEntries)
            m_values.clear();
        const QString text = key.toString();
        m_last = m_values.emplace(text, compute(text)).first;
        return m_last->second;
    }

private:
    static constexpr size_t maxEntries = 4096;
    using Values = std::unordered_map<QString, V, TextHash, TextEqual>;
    Values m_values;
    typename Values::iterator m_last = m_values.end();
};

// The money routines with their results remembered. A plain amount ("12.50": digits without a
// needless leading zero, a point, two digits), which is what the files hold, is read on the spot:
// where the user's locale reads such amounts as they stand, the routines give it back unchanged and
// its value is its cents over 100.
class Amounts
{
public:
    Amounts()
    {
        for (const QString& probe : {QStringLiteral("0.05"), QStringLiteral("12.50"), QStringLiteral("1234.99")}) {
            m_plainKept &= modCommon::RemoveDollorSign(probe) == probe;
            m_plainRead &= modCommon::ParseAmount(probe) == *NumberText::plainAmount(probe);
        }
    }

    // Whether RemoveDollorSign gives the text back as it stands.
    bool isPlain(QStringView s) const { return m_plainKept && NumberText::plainAmount(s); }

    SharedText removeDollorSign(QStringView s)
    {
        if (s.isEmpty())
            return SharedText();
        return m_text.get(s, [](const QString& k) { return SharedText(modCommon::RemoveDollorSign(k)); });
    }
    // RemoveDollorSign of field i (from 1).
    SharedText removeDollorSign(const Fields& f, int i, FieldTexts& texts)
    {
        return isPlain(f[i - 1]) ? texts.take(f, i) : removeDollorSign(f[i - 1]);
    }
    float parseAmount(QStringView s)
    {
        if (m_plainRead) {
            if (const std::optional<float> value = NumberText::plainAmount(s))
                return *value;
        }
        return m_amount.get(s, [](const QString& k) { return modCommon::ParseAmount(k); });
    }

private:
    bool m_plainKept = true;
    bool m_plainRead = true;
    Memo<SharedText> m_text;
    Memo<float> m_amount;
};

} // namespace KeywordFiles
