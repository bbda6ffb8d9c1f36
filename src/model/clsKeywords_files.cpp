// The keyword files of clsKeywords: KeywordsSetting.dat with its backup, and Keywords.dat.

#include "clsKeywords.h"

#include "AccountFolder.h"
#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "EngineName.h"
#include "KeywordFileMark.h"
#include "KeywordLineWriter.h"
#include "NumberText.h"
#include "TextFileLines.h"
#include "WaitCursor.h"
#include "modCommon.h"

#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace {

const QLatin1String crlf("\r\n");
constexpr int maxFields = 24;
// About the size of a line of KeywordsSetting.dat: a file of n bytes gets room for n / this many
// keywords before it is read.
constexpr qint64 bytesPerSettingsLine = 128;

void setStatus(const RunContext& context, const QString& text)
{
    context.setStatus(StatusSink::Description, text);
}

// The account folder, made where it is missing; "", with the reason in problem, when the names
// cannot name it or it cannot be made.
QString createdFolder(const QString& sEngine, const QString& sAccount, QString& problem)
{
    return AccountFolder::create(sEngine, sAccount, &problem) ? AccountFolder::path(sEngine, sAccount) : QString();
}

// Why the names cannot name an account folder.
QString folderProblem(const QString& sEngine, const QString& sAccount)
{
    QString problem;
    AccountFolder::path(sEngine, sAccount, &problem);
    return problem;
}

// --- The lines of the files ---

// The fields of a keyword's line in KeywordsSetting.dat, as a save writes them.
class SettingsLine
{
public:
    explicit SettingsLine(const clsKeyword& k)
        : m_source(k.source() >= 0 && k.source() <= 3 ? QString() : QString::number(k.source())),
          m_fields{&k.Keyword(),
                   &k.MaxBid(),
                   &k.MinBid(),
                   &k.AutoBid(),
                   &k.StartTime(),
                   &k.EndTime(),
                   &k.FirstUpdateTime(),
                   &k.UpdateNumber(),
                   &k.Target(),
                   &k.TargetRange(),
                   &texts().show[k.Show() ? 1 : 0],
                   k.source() >= 0 && k.source() <= 3 ? &texts().sources[k.source()] : &m_source,
                   &k.URL(),
                   &k.BidType(),
                   &k.PreserveBidValue(),
                   &k.Competitorkiller(),
                   &k.NewBid(),
                   &k.AutoBidDate(),
                   &k.CompetitorAdvanced(),
                   &k.BackTarget()}
    {}
    SettingsLine(const SettingsLine&) = delete;
    SettingsLine& operator=(const SettingsLine&) = delete;

    std::span<const QString* const> fields() const { return m_fields; }

    // Whether the save fills none of the keyword's fields from the account's defaults or its
    // current bid: each of them holds a value.
    static bool filled(const clsKeyword& k)
    {
        return !k.MaxBid().isEmpty() && !k.MinBid().isEmpty() && !k.URL().isEmpty() && !k.AutoBid().isEmpty() &&
               !k.NewBid().isEmpty();
    }

private:
    struct Texts
    {
        const QString show[2] = {QStringLiteral("0"), QStringLiteral("-1")};
        const QString sources[4] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    };
    static const Texts& texts()
    {
        static const Texts t;
        return t;
    }

    const QString m_source;
    const std::array<const QString*, 20> m_fields;
};

// The fields of a keyword's line in Keywords.dat, as a save writes them: 13, or 15 on Google.
class ValuesLine
{
public:
    ValuesLine(const clsKeyword& k, bool google, bool overture)
        : m_fields{&k.Keyword(),
                   &k.Count(),
                   &k.CurBid(),
                   &k.NextBid(),
                   &k.FirstBid(),
                   &k.SecondBid(),
                   &k.ThirdBid(),
                   &k.FourthBid(),
                   &k.FifthBid(),
                   &k.CurPos(),
                   &k.Status(),
                   &k.ListingId(),
                   overture ? &k.Category() : &k.WebsiteID(),
                   &k.ConvRate(),
                   &k.CostConv()},
          m_count(google ? 15 : 13)
    {}

    std::span<const QString* const> fields() const { return {m_fields.data(), m_count}; }

private:
    const std::array<const QString*, 15> m_fields;
    const size_t m_count;
};

// --- Reading ---

using Fields = QVarLengthArray<QStringView, maxFields>;

// Splits a line at "#|#", or at ";" when it holds no "#|#" (files of an earlier version).
void splitFields(QStringView line, Fields& fields)
{
    fields.clear();
    const QChar* c = line.data();
    const qsizetype n = line.size();
    qsizetype from = 0;
    // From one "#" to the next: the search for a character runs many at a time.
    for (qsizetype i = line.indexOf(u'#'); i >= 0 && i + 2 < n; i = line.indexOf(u'#', i)) {
        if (c[i + 1] == u'|' && c[i + 2] == u'#') {
            fields.append(line.sliced(from, i - from));
            i += 3;
            from = i;
        } else {
            ++i;
        }
    }
    if (fields.isEmpty()) {
        for (qsizetype i = 0; i < n; ++i) {
            if (c[i] == u';') {
                fields.append(line.sliced(from, i - from));
                from = i + 1;
            }
        }
    }
    fields.append(line.sliced(from));
}

// Whether a line split by splitFields holds exactly the fields given, joined by "#|#".
bool sameLine(const Fields& read, std::span<const QString* const> fields)
{
    if (size_t(read.size()) != fields.size())
        return false;
    // Fields split at ";" lie one character apart.
    if (read.size() > 1 && read[1].data() != read[0].data() + read[0].size() + 3)
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (QStringView(*fields[i]) != read[qsizetype(i)])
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
    const QString m_label;
    Why m_why;
    RowsRead m_result;
    int m_number = 0;
    Fields m_fields;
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

// Texts as keys of a hash table that is searched with views of the text, without a copy.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};
struct TextEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// The texts of the fields read. Keyword files repeat most of their values (amounts, flags, times,
// URLs) from keyword to keyword: a field equal to the same field of the line before shares that
// line's text, and any other value seen before shares the text made for it then.
class FieldTexts
{
public:
    // The text of field number i (from 1).
    const SharedText& take(const Fields& fields, int i)
    {
        SharedText& last = m_last[i - 1];
        const QStringView value = fields[i - 1];
        if (QStringView(last.text()) != value)
            last = shared(value);
        return last;
    }

    // The text of a field that no other keyword holds (the keyword itself, an id).
    static SharedText unique(const Fields& fields, int i) { return SharedText(fields[i - 1].toString()); }

private:
    // Shared texts as keys of a hash table that is searched with views of the text.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
        size_t operator()(const SharedText& text) const noexcept { return qHash(QStringView(text.text())); }
    };
    struct Equal
    {
        using is_transparent = void;
        static QStringView view(QStringView text) { return text; }
        static QStringView view(const SharedText& text) { return text.text(); }
        template <typename A, typename B> bool operator()(const A& a, const B& b) const noexcept
        {
            return view(a) == view(b);
        }
    };

    SharedText shared(QStringView value)
    {
        if (value.isEmpty())
            return SharedText();
        const auto it = m_seen.find(value);
        if (it != m_seen.end())
            return *it;
        SharedText text(value.toString());
        if (m_seen.size() < maxShared)
            m_seen.insert(text);
        return text;
    }

    static constexpr size_t maxShared = 16384;
    SharedText m_last[maxFields];
    std::unordered_set<SharedText, Hash, Equal> m_seen;
};

// Results of a conversion remembered by their input text: a file holds few distinct values.
template <typename V> class Memo
{
public:
    // The result for the text, valid until the next call.
    template <typename Compute> const V& get(QStringView key, Compute compute)
    {
        const auto it = m_values.find(key);
        if (it != m_values.end())
            return it->second;
        if (m_values.size() >= maxEntries)
            m_values.clear();
        const QString text = key.toString();
        return m_values.emplace(text, compute(text)).first->second;
    }

private:
    static constexpr size_t maxEntries = 4096;
    std::unordered_map<QString, V, TextHash, TextEqual> m_values;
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

// A whole number as the settings file holds it: a number in the user's locale, rounded half to
// even; nothing when the text is no number or the result lies outside [lo, hi].
std::optional<qint64> wholeNumber(const QString& text, qint64 lo, qint64 hi)
{
    const std::optional<float> value =
        NumberText::isNumeric(text) ? NumberText::localeValue(text) : std::optional<float>();
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(double(*value)); // the default rounding: halves to even
    if (rounded < double(lo) || rounded > double(hi))
        return std::nullopt;
    return qint64(rounded);
}

// Reads the lines of KeywordsSetting.dat into new keywords.
class SettingsReader
{
public:
    SettingsReader(KeywordCollection& keywords, const QString& sEngine, float nMaxBid, float nMinBid,
                   const QString& sDefaultURL)
        : m_keywords(keywords), m_overture(EngineName::isOvertureFamily(sEngine)),
          m_maxDefault(NumberText::formatPattern(double(nMaxBid), u"##0.00#")),
          m_minDefault(NumberText::formatPattern(double(nMinBid), u"##0.00#")), m_defaultURL(sDefaultURL)
    {}

    // Reads every line; the number of lines skipped.
    int read(TextFileLines& lines)
    {
        const RowsRead rows =
            readRows(lines, QStringLiteral("clsKeywords_loadKeywordsetting error : "),
                     [this](const Fields& f) { return f[0].isEmpty() ? LineOutcome() : readLine(f); });
        m_exact = m_exact && rows.exact;
        return rows.skipped;
    }

    // Whether the keywords read are every byte of the file as a save would write them.
    bool exact() const { return m_exact; }

private:
    // Adds the keyword of one line. A number field that cannot be read keeps the keyword with that
    // field's default (the line is logged), so that the next save does not lose the keyword.
    LineOutcome readLine(const Fields& f)
    {
        const qsizetype n = f.size();
        m_exact = m_exact && n == 20;
        if (n < 10)
            return {QString::number(n) + QStringLiteral(" fields, at least 10 are needed")};
        const SharedText keyword = FieldTexts::unique(f, 1);

        std::optional<qint64> show;
        qint32 source = 3;
        QStringList faults;
        if (n >= 19) {
            const QStringView f11 = f[10];
            if (!f11.isEmpty()) {
                const ShowField& field = m_show.get(f11, [](const QString& k) {
                    const bool numeric = NumberText::isNumeric(k);
                    return ShowField{numeric, numeric ? wholeNumber(k, -32768, 32767) : std::nullopt};
                });
                if (field.numeric && !field.value)
                    faults.append(QStringLiteral("field 11 \"") + f11 + QStringLiteral("\" is no 16-bit whole number"));
                show = field.value;
            }
            const QStringView f12 = f[11];
            const std::optional<qint64> src =
                m_source.get(f12, [](const QString& k) { return wholeNumber(k, INT32_MIN, INT32_MAX); });
            if (src)
                source = qint32(*src);
            else
                faults.append(QStringLiteral("field 12 \"") + f12 + QStringLiteral("\" is no whole number"));
        }

        using F = clsKeyword::Field;
        auto k = std::make_shared<clsKeyword>();
        k->setField(F::Keyword, keyword);
        k->setField(F::MaxBid, limit(f, 2, m_maxBid, m_maxDefault));
        k->setField(F::MinBid, limit(f, 3, m_minBid, m_minDefault));
        const SharedText& autoBid = m_texts.take(f, 4);
        k->setField(F::AutoBid, autoBid.isEmpty() ? m_autoBidDefault : autoBid);
        k->setField(F::StartTime, m_texts.take(f, 5));
        k->setField(F::EndTime, m_texts.take(f, 6));
        k->setField(F::FirstUpdateTime, m_texts.take(f, 7));
        const SharedText& updateNumber = m_texts.take(f, 8);
        k->setField(F::UpdateNumber, updateNumber.isEmpty() && !m_overture ? m_updateNumberDefault : updateNumber);
        k->setField(F::Target, m_texts.take(f, 9));
        k->setField(F::BidTo, k->field(F::Target));
        k->setField(F::TargetRange, m_texts.take(f, 10));
        k->setField(F::Range, k->field(F::TargetRange));
        if (n >= 19) {
            if (show)
                k->setShow(*show != 0);
            k->setsource(source);
            const SharedText& url = m_texts.take(f, 13);
            k->setField(F::URL, url.isEmpty() ? m_defaultURL : url);
            k->setField(F::BidType, m_texts.take(f, 14));
            k->setField(F::PreserveBidValue, m_texts.take(f, 15));
            k->setField(F::Competitorkiller, m_texts.take(f, 16));
            k->setField(F::NewBid, m_amounts.removeDollorSign(f, 17, m_texts));
            k->setField(F::AutoBidDate, m_texts.take(f, 18));
            k->setField(F::CompetitorAdvanced, m_texts.take(f, 19));
        }
        if (n >= 20)
            k->setField(F::BackTarget, m_texts.take(f, 20));
        if (!m_keywords.Add(k, keyword.text()))
            return {QStringLiteral("the keyword \"") + keyword.text() + QStringLiteral("\" is already in the list")};
        m_exact = m_exact && SettingsLine::filled(*k) && sameLine(f, SettingsLine(*k).fields());
        return {faults.join(QStringLiteral("; ")), true};
    }

    // A bid limit as stored in field i, or the account's default when the field holds no amount.
    SharedText limit(const Fields& f, int i, Memo<SharedText>& memo, const SharedText& fallback)
    {
        if (m_amounts.isPlain(f[i - 1]))
            return m_texts.take(f, i);
        return memo.get(f[i - 1], [&fallback](const QString& s) {
            const QString cleaned = modCommon::RemoveDollorSign(s);
            return NumberText::isNumeric(cleaned) ? SharedText(cleaned) : fallback;
        });
    }

    KeywordCollection& m_keywords;
    const bool m_overture;
    const SharedText m_maxDefault;
    const SharedText m_minDefault;
    const SharedText m_defaultURL;
    const SharedText m_autoBidDefault{QStringLiteral("True")};
    const SharedText m_updateNumberDefault{QStringLiteral("0")};
    bool m_exact = true;
    FieldTexts m_texts;
    Amounts m_amounts;
    Memo<SharedText> m_maxBid;
    Memo<SharedText> m_minBid;
    // Field 11: a number or not, and when it is, its value if it fits.
    struct ShowField
    {
        bool numeric;
        std::optional<qint64> value;
    };
    Memo<ShowField> m_show;
    Memo<std::optional<qint64>> m_source;
};

// Merges the rows of Keywords.dat into the keywords held.
class ValuesReader
{
public:
    ValuesReader(KeywordCollection& keywords, const QString& sEngine, bool bOverWrite)
        : m_keywords(keywords), m_overWrite(bOverWrite), m_google(EngineName::isGoogle(sEngine)),
          m_overture(EngineName::isOvertureFamily(sEngine)), m_everyBid(EngineName::takesBackEveryStoredBid(sEngine)),
          m_noBid(EngineName::takesBackNoStoredBid(sEngine))
    {}

    ValuesReader(const ValuesReader&) = delete;
    ValuesReader& operator=(const ValuesReader&) = delete;

    // Merges up to nLines more lines; true once every row is merged.
    bool readSome(TextFileLines& lines, int nLines)
    {
        if (!m_reader.readSome(lines, nLines))
            return false;
        m_exact = m_exact && m_reader.result().exact && m_rows == m_keywords.Count();
        return true;
    }
    // The number of rows skipped as faulty.
    int skipped() const { return m_reader.result().skipped; }

    // Whether the rows, taken over whole (bOverWrite), are every byte of the file as a save would
    // write it: one row for each keyword held, in their order.
    bool exact() const { return m_exact; }

private:
    SharedText rds(const Fields& f, int i) { return m_amounts.removeDollorSign(f, i, m_texts); }
    float pa(QStringView s) { return m_amounts.parseAmount(s); }

    // Merges a row into its keyword; "" also for a row that is not merged as no keyword's, else why
    // the row is faulty.
    QString mergeRow(const Fields& f)
    {
        const qsizetype n = f.size();
        const int row = ++m_rows;
        m_exact = m_exact && m_overWrite;
        if (f[0].isEmpty() || n < 9) {
            m_exact = false;
            return QString();
        }
        // The key is looked up where the line holds it, without a copy.
        const std::shared_ptr<clsKeyword>* item = m_keywords.find(QString::fromRawData(f[0].data(), f[0].size()));
        if (!item || !*item) {
            m_exact = false;
            return QString();
        }
        // Without field 11 a row has no status; 14 fields hold the Google figures only in part,
        // which matters only when the stored values are taken over.
        if (n == 9 || n == 10 || (n == 14 && m_overWrite))
            return QString::number(n) + QStringLiteral(" fields, a row has 11 to 13 fields or 15");
        merge(**item, f);
        m_exact = m_exact && row <= m_keywords.Count() && m_keywords.at(row) == *item &&
                  sameLine(f, ValuesLine(**item, m_google, m_overture).fields());
        return QString();
    }

    // The row's values into the keyword.
    void merge(clsKeyword& k, const Fields& f)
    {
        using F = clsKeyword::Field;
        const qsizetype n = f.size();
        k.setField(F::NextBid, rds(f, 4));
        k.setField(F::Status, m_texts.take(f, 11));
        if (m_overWrite) {
            k.setField(F::CurBid, rds(f, 3));
            if (k.NewBid().isEmpty())
                k.setNewBid(NumberText::fileText(pa(k.CurBid())));
            k.setField(F::CurPos, m_texts.take(f, 10));
            if (m_google) {
                k.setField(F::Count, m_texts.take(f, 2));
                k.setField(F::FirstBid, m_texts.take(f, 5));
                k.setField(F::SecondBid, m_texts.take(f, 6));
                k.setField(F::ThirdBid, m_texts.take(f, 7));
                k.setField(F::FourthBid, m_texts.take(f, 8));
                k.setField(F::FifthBid, m_texts.take(f, 9));
            } else {
                if (pa(f[4]) > 0.0f)
                    k.setField(F::FirstBid, rds(f, 5));
                k.setField(F::SecondBid, rds(f, 6));
                k.setField(F::ThirdBid, rds(f, 7));
                k.setField(F::FourthBid, rds(f, 8));
                k.setField(F::FifthBid, rds(f, 9));
            }
            if (n >= 12)
                k.setField(F::ListingId, FieldTexts::unique(f, 12));
            if (n >= 13)
                k.setField(m_overture ? F::Category : F::WebsiteID, m_texts.take(f, 13));
            if (n >= 15) {
                k.setField(F::ConvRate, m_texts.take(f, 14));
                k.setField(F::CostConv, m_texts.take(f, 15));
            }
        } else if (m_everyBid) {
            k.setField(F::FirstBid, rds(f, 5));
            k.setField(F::SecondBid, rds(f, 6));
            k.setField(F::ThirdBid, m_texts.take(f, 7));
            k.setField(F::FourthBid, rds(f, 8));
            k.setField(F::FifthBid, rds(f, 9));
        } else if (!m_noBid) {
            k.setField(F::SecondBid, rds(f, 6));
            k.setField(F::ThirdBid, rds(f, 7));
            k.setField(F::FourthBid, rds(f, 8));
            k.setField(F::FifthBid, rds(f, 9));
        }
        if (!m_google && pa(k.SecondBid()) > pa(k.FirstBid()))
            k.setField(F::FirstBid, m_amounts.isPlain(k.SecondBid()) ? k.field(F::SecondBid)
                                                                     : m_amounts.removeDollorSign(k.SecondBid()));
    }

    KeywordCollection& m_keywords;
    const bool m_overWrite;
    const bool m_google;
    const bool m_overture;
    const bool m_everyBid;
    const bool m_noBid;
    int m_rows = 0;
    bool m_exact = true;
    FieldTexts m_texts;
    Amounts m_amounts;
    RowsReader<std::function<LineOutcome(const Fields&)>> m_reader{
        QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: "),
        [this](const Fields& f) { return LineOutcome{mergeRow(f)}; }};
};

// The keyword records in order, for a save that renders them.
std::vector<clsKeyword*> recordsOf(const KeywordCollection& keywords)
{
    std::vector<clsKeyword*> records;
    records.reserve(size_t(keywords.Count()));
    for (int i = 1; i <= keywords.Count(); ++i)
        records.push_back(keywords.at(i).get());
    return records;
}

} // namespace

bool clsKeywords::SaveKeywordsSetting(float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                      const QString& sCallFrom, KeywordFileWrite when)
{
    Q_UNUSED(sCallFrom);
    const QString label = QStringLiteral("clsKeywords_SaveKeywordsSetting: ");
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywordsSetting start ..."));
    if (m_Keywords.isEmpty())
        return true;
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while saving keyword settings ..."));
    auto fail = [&](const QString& description) {
        modCommon::WriteErrorLog(label + description);
        wait.restore();
        setStatus(m_context, QStringLiteral("Error occur while saving keyword settings"));
        return false;
    };
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty())
        return fail(problem);

    const QString path = folder + QStringLiteral("/KeywordsSetting.dat");
    if (when == KeywordFileWrite::Always || !m_settingsMark.holds(path, m_Engine, m_Keywords)) {
        // Each keyword's empty fields are filled from the defaults and its current bid just before
        // its line is written. (A marked file holds no empty field, so a file left alone fills
        // nothing.) A field still empty after that (no default URL, no current bid) would take what
        // the defaults or the current bid hold at the next save: the file is not marked then.
        const QString maxBid = NumberText::fileText(nMaxBid);
        const QString minBid = NumberText::fileText(nMixBid);
        const QString autoBid = QStringLiteral("True");
        const std::vector<clsKeyword*> keywords = recordsOf(m_Keywords);
        bool filled = true;
        const auto fill = [&](clsKeyword& k) {
            if (k.MaxBid().isEmpty())
                k.setMaxBid(maxBid);
            if (k.MinBid().isEmpty())
                k.setMinBid(minBid);
            if (k.URL().isEmpty())
                k.setURL(sDefaultURL);
            if (k.AutoBid().isEmpty())
                k.setAutoBid(autoBid);
            if (k.NewBid().isEmpty())
                k.setNewBid(k.CurBid());
            filled = filled && SettingsLine::filled(k);
        };
        const auto writeLines = [&](KeywordLineWriter& out) {
            filled = true;
            addKeywordLines(out, keywords, fill, [](const clsKeyword& k) { return SettingsLine(k); });
        };
        QString error;
        const bool written = writeKeywordFile(path, label, writeLines, when, error);
        // No events run during this save: the keywords are now as written, filled fields included.
        const quint64 since = clsKeyword::lastStamp();
        if (written && filled)
            m_settingsMark.set(path, m_Engine, keywords, since);
        else
            m_settingsMark.clear();
        if (!written)
            return fail(error);
    }
    wait.restore();
    setStatus(m_context, QString());
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywordsSetting finished: ") +
                             QString::number(m_Keywords.Count() + 1) + crlf + QString(28, QLatin1Char('-')));
    return true;
}

bool clsKeywords::SaveKeywords(KeywordFileWrite when)
{
    const QString label = QStringLiteral("clsKeywords_SaveKeywords: ");
    modCommon::WriteErrorLog(QString(28, QLatin1Char('-')) + crlf + QStringLiteral("SaveKeywords start ..."));
    if (m_Engine.isEmpty() || m_AccountName.isEmpty())
        return false;
    WaitCursor wait;
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(label + problem);
        return false;
    }

    const QString path = folder + QStringLiteral("/Keywords.dat");
    const int count = m_Keywords.Count();
    if (when == KeywordFileWrite::Always || !m_valuesMark.holds(path, m_Engine, m_Keywords)) {
        const quint64 since = clsKeyword::lastStamp();
        const std::vector<clsKeyword*> keywords = recordsOf(m_Keywords);
        const bool google = EngineName::isGoogle(m_Engine);
        const bool overture = EngineName::isOvertureFamily(m_Engine);
        const auto writeLines = [&](KeywordLineWriter& out) {
            addKeywordLines(
                out, keywords, [](const clsKeyword&) {},
                [=](const clsKeyword& k) { return ValuesLine(k, google, overture); });
        };
        QString error;
        if (!writeKeywordFile(path, label, writeLines, when, error)) {
            m_valuesMark.clear();
            modCommon::WriteErrorLog(label + error);
            return false;
        }
        m_valuesMark.set(path, m_Engine, keywords, since);
    }
    wait.restore();
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywords finished: ") + QString::number(count + 1));
    return true;
}

void clsKeywords::LoadKeywordsetting(float nMaxBid, float nMinBid, const QString& sDefaultURL)
{
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while loading keyword settings ..."));
    int skipped = 0;
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsKeywords_loadKeywordsetting error : ") + problem);
        skipped = 1;
    } else {
        const QString path = folder + QStringLiteral("/KeywordsSetting.dat");
        TextFileLines lines(path);
        const QFileInfo file(path);
        if (file.isFile()) {
            // Room for the keywords the file may hold, so that the index is not rebuilt as it grows.
            m_Keywords.reserve(int(qMin<qint64>(m_Keywords.Count() + file.size() / bytesPerSettingsLine, INT_MAX / 2)));
            const bool wasEmpty = m_Keywords.isEmpty();
            if (lines.open()) {
                SettingsReader reader(m_Keywords, m_Engine, nMaxBid, nMinBid, sDefaultURL);
                skipped = reader.read(lines);
                if (wasEmpty && reader.exact() && skipped == 0)
                    m_settingsMark.set(path, m_Engine, m_Keywords, clsKeyword::lastStamp());
            }
            if (lines.failed()) {
                modCommon::WriteErrorLog(QStringLiteral("clsKeywords_loadKeywordsetting error : ") +
                                         lines.errorString());
                ++skipped;
            }
        }
    }
    wait.restore();
    setStatus(m_context, skipped == 0 ? QString() : QStringLiteral("Error occur while loading keyword settings"));
}

struct clsKeywords::LookupValuesMerge::Work
{
    Work(clsKeywords& keywords, QString sPath) : owner(keywords), path(std::move(sPath)) {}

    clsKeywords& owner;
    WaitCursor wait;
    int skipped = 0;
    QString path;
    std::unique_ptr<TextFileLines> lines;
    std::unique_ptr<ValuesReader> reader;
    bool ended = false;
};

clsKeywords::LookupValuesMerge::LookupValuesMerge(std::unique_ptr<Work> work) : m_work(std::move(work)) {}

clsKeywords::LookupValuesMerge::~LookupValuesMerge() = default;

void clsKeywords::FillKeywordsLookupValue(bool bOverWrite)
{
    const std::unique_ptr<LookupValuesMerge> merge = mergeLookupValues(bOverWrite);
    while (merge && merge->next(INT_MAX)) {
    }
}

std::unique_ptr<clsKeywords::LookupValuesMerge> clsKeywords::mergeLookupValues(bool bOverWrite)
{
    if (m_Keywords.isEmpty())
        return nullptr;
    auto work = std::make_unique<LookupValuesMerge::Work>(*this, valuesFilePath());
    if (work->path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: ") +
                                 folderProblem(m_Engine, m_AccountName));
        work->skipped = 1;
    } else if (QFileInfo(work->path).isFile()) {
        setStatus(m_context, QStringLiteral("Please wait while loading keywords ..."));
        work->lines = std::make_unique<TextFileLines>(work->path);
        if (work->lines->open())
            work->reader = std::make_unique<ValuesReader>(m_Keywords, m_Engine, bOverWrite);
    }
    return std::unique_ptr<LookupValuesMerge>(new LookupValuesMerge(std::move(work)));
}

bool clsKeywords::LookupValuesMerge::next(int nLines)
{
    Work& w = *m_work;
    if (w.ended)
        return false;
    if (w.reader && !w.reader->readSome(*w.lines, nLines))
        return true;
    clsKeywords& owner = w.owner;
    if (w.reader) {
        w.skipped = w.reader->skipped();
        if (w.reader->exact() && w.skipped == 0)
            owner.m_valuesMark.set(w.path, owner.m_Engine, owner.m_Keywords, clsKeyword::lastStamp());
    }
    if (w.lines && w.lines->failed()) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: ") +
                                 w.lines->errorString());
        ++w.skipped;
    }
    w.wait.restore();
    setStatus(owner.m_context, w.skipped == 0 ? QString() : QStringLiteral("Error occur while loading keywords"));
    w.ended = true;
    return false;
}

bool clsKeywords::BackupKeywordsSetting()
{
    const QString title = QStringLiteral("Back Up Keyword Settings");
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while back up keyword settings ..."));
    const QString folder = accountFolder();
    QString error;
    bool copied = true;
    if (folder.isEmpty()) {
        error = folderProblem(m_Engine, m_AccountName);
        copied = false;
    } else if (QFileInfo(settingsFilePath()).isFile()) {
        copied = AtomicFile::copy(settingsFilePath(), settingsBackupPath(), &error);
    } else if (!m_Keywords.isEmpty()) {
        wait.restore();
        m_context.ask(QStringLiteral("Keyword setting file is missing."), vbCritical, title);
    }
    wait.restore();
    setStatus(m_context, QString());
    if (copied)
        return true;
    m_context.ask(QStringLiteral("Error occur while back up keyword settings"), vbCritical, title);
    modCommon::WriteErrorLog(QStringLiteral("BackupKeywordsSetting_Error: ") + error + crlf +
                             QStringLiteral("Filepath: ") + folder);
    return false;
}

bool clsKeywords::RestoreKeywordsSetting()
{
    const QString folder = accountFolder();
    QString error;
    if (folder.isEmpty()) {
        error = folderProblem(m_Engine, m_AccountName);
    } else if (!QFileInfo(settingsBackupPath()).isFile()) {
        m_context.ask(
            QStringLiteral("Keyword setting back up file is missing. You need to reset your keyword settings again."),
            vbCritical, QStringLiteral("Restore keyword settings"));
        return false;
    } else if (AtomicFile::copy(settingsBackupPath(), settingsFilePath(), &error)) {
        return true;
    }
    m_context.ask(QStringLiteral("Error occur while Restore keyword settings"), vbCritical,
                  QStringLiteral("Restore Keyword Settings"));
    modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordsSetting_Error: ") + error + crlf +
                             QStringLiteral("Filepath: ") + folder);
    return false;
}
