// The keyword files of clsKeywords: KeywordsSetting.dat with its backup, and Keywords.dat.

#include "clsKeywords.h"

#include "AccountFolder.h"
#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "EngineName.h"
#include "NumberText.h"
#include "TextFileLines.h"
#include "WaitCursor.h"
#include "modCommon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>

#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

namespace {

const QLatin1String crlf("\r\n");
constexpr QStringView separator = u"#|#";
constexpr int maxFields = 24;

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

// --- Reading ---

using Fields = QVarLengthArray<QStringView, maxFields>;

// Splits a line at "#|#", or at ";" when it holds no "#|#" (files of an earlier version).
void splitFields(QStringView line, Fields& fields)
{
    fields.clear();
    const QChar* c = line.data();
    const qsizetype n = line.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i + 2 < n;) {
        if (c[i] == u'#' && c[i + 1] == u'|' && c[i + 2] == u'#') {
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

// Calls why(number, fields) for every line that is not empty, with its number (from 1) and its
// fields; a line for which it answers a reason is logged as skipped under the label. The number of
// lines skipped.
template <typename Why> int readRows(TextFileLines& lines, const QString& sLabel, Why why)
{
    int skipped = 0;
    int number = 0;
    QStringView line;
    Fields f;
    while (lines.next(line)) {
        ++number;
        if (line.isEmpty())
            continue;
        splitFields(line, f);
        const QString reason = why(f);
        if (!reason.isEmpty()) {
            ++skipped;
            modCommon::WriteErrorLog(sLabel + QStringLiteral("Line ") + QString::number(number) +
                                     QStringLiteral(" skipped: ") + reason);
        }
    }
    return skipped;
}

// The texts of the fields read. A field equal to the same field of the line before shares that
// line's text: keyword files repeat most of their values line after line.
class FieldTexts
{
public:
    // The text of field number i (from 1).
    const QString& take(const Fields& fields, int i)
    {
        QString& last = m_last[i - 1];
        const QStringView value = fields[i - 1];
        if (QStringView(last) != value)
            last = value.toString();
        return last;
    }

private:
    QString m_last[maxFields];
};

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

// The money routines with their results remembered.
class Amounts
{
public:
    QString removeDollorSign(QStringView s)
    {
        if (s.isEmpty())
            return QString();
        return m_text.get(s, [](const QString& k) { return modCommon::RemoveDollorSign(k); });
    }
    float parseAmount(QStringView s)
    {
        return m_amount.get(s, [](const QString& k) { return modCommon::ParseAmount(k); });
    }

private:
    Memo<QString> m_text;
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
        return readRows(lines, QStringLiteral("clsKeywords_loadKeywordsetting error : "),
                        [this](const Fields& f) { return f[0].isEmpty() ? QString() : readLine(f); });
    }

private:
    // Adds the keyword of one line; "" when it was added, else why not.
    QString readLine(const Fields& f)
    {
        const qsizetype n = f.size();
        if (n < 10)
            return QString::number(n) + QStringLiteral(" fields, at least 10 are needed");
        const QString& keyword = m_texts.take(f, 1);

        std::optional<qint64> show;
        qint32 source = 3;
        if (n >= 19) {
            const QStringView f11 = f[10];
            if (!f11.isEmpty()) {
                const ShowField& field = m_show.get(f11, [](const QString& k) {
                    const bool numeric = NumberText::isNumeric(k);
                    return ShowField{numeric, numeric ? wholeNumber(k, -32768, 32767) : std::nullopt};
                });
                if (field.numeric && !field.value)
                    return QStringLiteral("field 11 \"") + f11 + QStringLiteral("\" is no 16-bit whole number");
                show = field.value;
            }
            const QStringView f12 = f[11];
            const std::optional<qint64> src =
                m_source.get(f12, [](const QString& k) { return wholeNumber(k, INT32_MIN, INT32_MAX); });
            if (!src)
                return QStringLiteral("field 12 \"") + f12 + QStringLiteral("\" is no whole number");
            source = qint32(*src);
        }

        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(keyword);
        k->setMaxBid(m_maxBid.get(f[1], [this](const QString& s) { return limit(s, m_maxDefault); }));
        k->setMinBid(m_minBid.get(f[2], [this](const QString& s) { return limit(s, m_minDefault); }));
        const QString& autoBid = m_texts.take(f, 4);
        k->setAutoBid(autoBid.isEmpty() ? QStringLiteral("True") : autoBid);
        k->setStartTime(m_texts.take(f, 5));
        k->setEndTime(m_texts.take(f, 6));
        k->setFirstUpdateTime(m_texts.take(f, 7));
        const QString& updateNumber = m_texts.take(f, 8);
        k->setUpdateNumber(updateNumber.isEmpty() && !m_overture ? QStringLiteral("0") : updateNumber);
        k->setTarget(m_texts.take(f, 9));
        k->setBidTo(k->Target());
        k->setTargetRange(m_texts.take(f, 10));
        k->setRange(k->TargetRange());
        if (n >= 19) {
            if (show)
                k->setShow(*show != 0);
            k->setsource(source);
            const QString& url = m_texts.take(f, 13);
            k->setURL(url.isEmpty() ? m_defaultURL : url);
            k->setBidType(m_texts.take(f, 14));
            k->setPreserveBidValue(m_texts.take(f, 15));
            k->setCompetitorkiller(m_texts.take(f, 16));
            k->setNewBid(m_amounts.removeDollorSign(f[16]));
            k->setAutoBidDate(m_texts.take(f, 18));
            k->setCompetitorAdvanced(m_texts.take(f, 19));
        }
        if (n >= 20)
            k->setBackTarget(m_texts.take(f, 20));
        if (!m_keywords.Add(k, keyword))
            return QStringLiteral("the keyword \"") + keyword + QStringLiteral("\" is already in the list");
        return QString();
    }

    // A bid limit as stored, or the account's default when the field holds no amount.
    static QString limit(const QString& field, const QString& fallback)
    {
        const QString amount = modCommon::RemoveDollorSign(field);
        return NumberText::isNumeric(amount) ? amount : fallback;
    }

    KeywordCollection& m_keywords;
    const bool m_overture;
    const QString m_maxDefault;
    const QString m_minDefault;
    const QString m_defaultURL;
    FieldTexts m_texts;
    Amounts m_amounts;
    Memo<QString> m_maxBid;
    Memo<QString> m_minBid;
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

    // Merges every row; the number of rows skipped as faulty.
    int read(TextFileLines& lines)
    {
        return readRows(lines, QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: "),
                        [this](const Fields& f) { return mergeRow(f); });
    }

private:
    QString rds(const Fields& f, int i) { return m_amounts.removeDollorSign(f[i - 1]); }
    float pa(QStringView s) { return m_amounts.parseAmount(s); }

    // Merges a row into its keyword; "" also for a row that is not merged as no keyword's, else why
    // the row is faulty.
    QString mergeRow(const Fields& f)
    {
        const qsizetype n = f.size();
        if (f[0].isEmpty() || n < 9)
            return QString();
        const auto item = m_keywords.Item(m_texts.take(f, 1));
        if (!item || !*item)
            return QString();
        if (n == 9 || n == 10 || n == 14)
            return QString::number(n) + QStringLiteral(" fields, a row has 11 to 13 fields or 15");
        merge(**item, f);
        return QString();
    }

    // The row's values into the keyword.
    void merge(clsKeyword& k, const Fields& f)
    {
        const qsizetype n = f.size();
        k.setNextBid(rds(f, 4));
        k.setStatus(m_texts.take(f, 11));
        if (m_overWrite) {
            k.setCurBid(rds(f, 3));
            if (k.NewBid().isEmpty())
                k.setNewBid(NumberText::fileText(pa(k.CurBid())));
            k.setCurPos(m_texts.take(f, 10));
            if (m_google) {
                k.setCount(m_texts.take(f, 2));
                k.setFirstBid(m_texts.take(f, 5));
                k.setSecondBid(m_texts.take(f, 6));
                k.setThirdBid(m_texts.take(f, 7));
                k.setFourthBid(m_texts.take(f, 8));
                k.setFifthBid(m_texts.take(f, 9));
            } else {
                if (pa(f[4]) > 0.0f)
                    k.setFirstBid(rds(f, 5));
                k.setSecondBid(rds(f, 6));
                k.setThirdBid(rds(f, 7));
                k.setFourthBid(rds(f, 8));
                k.setFifthBid(rds(f, 9));
            }
            if (n >= 12)
                k.setListingId(m_texts.take(f, 12));
            if (n >= 13) {
                if (m_overture)
                    k.setCategory(m_texts.take(f, 13));
                else
                    k.setWebsiteID(m_texts.take(f, 13));
            }
            if (n >= 15) {
                k.setConvRate(m_texts.take(f, 14));
                k.setCostConv(m_texts.take(f, 15));
            }
        } else if (m_everyBid) {
            k.setFirstBid(rds(f, 5));
            k.setSecondBid(rds(f, 6));
            k.setThirdBid(m_texts.take(f, 7));
            k.setFourthBid(rds(f, 8));
            k.setFifthBid(rds(f, 9));
        } else if (!m_noBid) {
            k.setSecondBid(rds(f, 6));
            k.setThirdBid(rds(f, 7));
            k.setFourthBid(rds(f, 8));
            k.setFifthBid(rds(f, 9));
        }
        if (!m_google && pa(k.SecondBid()) > pa(k.FirstBid()))
            k.setFirstBid(m_amounts.removeDollorSign(k.SecondBid()));
    }

    KeywordCollection& m_keywords;
    const bool m_overWrite;
    const bool m_google;
    const bool m_overture;
    const bool m_everyBid;
    const bool m_noBid;
    FieldTexts m_texts;
    Amounts m_amounts;
};

// --- Writing ---

// Writes a keyword file, one line per keyword, a piece at a time and atomically. A field is written
// as it is unless it would not read back as the same field: a CR LF inside it (which would end the
// line) becomes a blank, and when a "|" in a field joins a separator so that the line would split
// differently, every "|" of the line's fields becomes a blank. Such a line is logged at commit().
// In Windows-1252 a piece that the code page cannot hold stops the writing: end() tells the caller
// to write the whole file again in UTF-8.
class LineWriter
{
public:
    LineWriter(const QString& path, bool utf8, const QString& sLabel) : m_file(path), m_utf8(utf8), m_label(sLabel)
    {
        m_text.reserve(pieceSize + 4096);
        if (utf8)
            m_file.write(QByteArrayView(AnsiCodePage::utf8Bom, 3));
    }

    void add(std::initializer_list<const QString*> fields)
    {
        if (m_needsUtf8)
            return;
        const qsizetype start = m_text.size();
        bool first = true;
        for (const QString* field : fields) {
            if (!first)
                m_text += separator;
            m_text += *field;
            first = false;
        }
        // Read back the same when the only "|" are those of the separators and no CR LF is inside.
        const QStringView line = QStringView(m_text).sliced(start);
        if (line.count(u'|') != qsizetype(fields.size()) - 1 || (line.contains(u'\r') && line.contains(crlf))) {
            m_text.truncate(start);
            addCleaned(fields);
        }
        m_text += crlf;
        if (m_text.size() >= pieceSize)
            flush();
    }

    // Writes the rest. True when the file can be committed, False when it needs UTF-8.
    bool end()
    {
        flush();
        return !m_needsUtf8;
    }

    // Replaces the file. False, with the reason in error, when it failed.
    bool commit(QString& error)
    {
        for (const QString& entry : std::as_const(m_cleaned))
            modCommon::WriteErrorLog(entry);
        if (m_file.commit())
            return true;
        error = m_file.errorString();
        return false;
    }

private:
    static constexpr qsizetype pieceSize = 256 * 1024;

    void flush()
    {
        if (m_utf8) {
            m_file.write(m_text.toUtf8());
        } else {
            bool lossless = true;
            const QByteArray bytes = AnsiCodePage::encode(m_text, &lossless);
            if (!lossless) {
                m_needsUtf8 = true;
                return;
            }
            m_file.write(bytes);
        }
        m_text.truncate(0);
    }

    void addCleaned(std::initializer_list<const QString*> fields)
    {
        QStringList values;
        bool changed = false;
        for (const QString* field : fields) {
            QString value = *field;
            if (value.contains(crlf)) {
                value.replace(crlf, QLatin1String(" "));
                changed = true;
            }
            values.append(value);
        }
        QString line = values.join(separator);
        if (line.split(separator.toString()) != values) {
            for (QString& value : values)
                value.replace(QLatin1Char('|'), QLatin1Char(' '));
            line = values.join(separator);
            changed = true;
        }
        if (changed) {
            m_cleaned.append(m_label + QStringLiteral("the keyword \"") + values.front() +
                             QStringLiteral("\" held a line break or the field separator; "
                                            "it is written with blanks in their place"));
        }
        m_text += line;
    }

    AtomicFile::Writer m_file;
    const bool m_utf8;
    const QString m_label;
    QString m_text;
    QStringList m_cleaned;
    bool m_needsUtf8 = false;
};

// Writes a keyword file from the lines that writeLines adds: in Windows-1252, or, when the code
// page cannot hold them, all of them again in UTF-8. False, with the reason in error, when the file
// could not be written; it then holds what it held before.
bool writeKeywordFile(const QString& path, const QString& sLabel, const std::function<void(LineWriter&)>& writeLines,
                      QString& error)
{
    for (const bool utf8 : {false, true}) {
        LineWriter out(path, utf8, sLabel);
        writeLines(out);
        if (out.end())
            return out.commit(error);
    }
    return false;
}

// Keeps the windows responsive while a long save runs.
class EventPump
{
public:
    EventPump() { m_timer.start(); }
    void maybeRun()
    {
        if (m_timer.elapsed() < 100)
            return;
        QCoreApplication::processEvents();
        m_timer.restart();
    }

private:
    QElapsedTimer m_timer;
};

} // namespace

void clsKeywords::SaveKeywordsSetting(float nMaxBid, float nMixBid, const QString& sDefaultURL,
                                      const QString& sCallFrom)
{
    Q_UNUSED(sCallFrom);
    const QString label = QStringLiteral("clsKeywords_SaveKeywordsSetting: ");
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywordsSetting start ..."));
    if (m_Keywords.isEmpty())
        return;
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while saving keyword settings ..."));
    auto fail = [&](const QString& description) {
        modCommon::WriteErrorLog(label + description);
        wait.restore();
        setStatus(m_context, QStringLiteral("Error occur while saving keyword settings"));
    };
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty())
        return fail(problem);

    const QString maxBid = NumberText::fileText(nMaxBid);
    const QString minBid = NumberText::fileText(nMixBid);
    const QString show[2] = {QStringLiteral("0"), QStringLiteral("-1")};
    const QString sources[4] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const auto writeLines = [&](LineWriter& out) {
        for (int i = 1; i <= m_Keywords.Count(); ++i) {
            clsKeyword& k = *m_Keywords.at(i);
            if (k.MaxBid().isEmpty())
                k.setMaxBid(maxBid);
            if (k.MinBid().isEmpty())
                k.setMinBid(minBid);
            if (k.URL().isEmpty())
                k.setURL(sDefaultURL);
            if (k.AutoBid().isEmpty())
                k.setAutoBid(QStringLiteral("True"));
            if (k.NewBid().isEmpty())
                k.setNewBid(k.CurBid());
            const QString source =
                k.source() >= 0 && k.source() <= 3 ? sources[k.source()] : QString::number(k.source());
            out.add({&k.Keyword(),
                     &k.MaxBid(),
                     &k.MinBid(),
                     &k.AutoBid(),
                     &k.StartTime(),
                     &k.EndTime(),
                     &k.FirstUpdateTime(),
                     &k.UpdateNumber(),
                     &k.Target(),
                     &k.TargetRange(),
                     &show[k.Show() ? 1 : 0],
                     &source,
                     &k.URL(),
                     &k.BidType(),
                     &k.PreserveBidValue(),
                     &k.Competitorkiller(),
                     &k.NewBid(),
                     &k.AutoBidDate(),
                     &k.CompetitorAdvanced(),
                     &k.BackTarget()});
        }
    };
    QString error;
    if (!writeKeywordFile(folder + QStringLiteral("/KeywordsSetting.dat"), label, writeLines, error))
        return fail(error);
    wait.restore();
    setStatus(m_context, QString());
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywordsSetting finished: ") +
                             QString::number(m_Keywords.Count() + 1) + crlf + QString(28, QLatin1Char('-')));
}

void clsKeywords::SaveKeywords()
{
    const QString label = QStringLiteral("clsKeywords_SaveKeywords: ");
    modCommon::WriteErrorLog(QString(28, QLatin1Char('-')) + crlf + QStringLiteral("SaveKeywords start ..."));
    if (m_Engine.isEmpty() || m_AccountName.isEmpty())
        return;
    WaitCursor wait;
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(label + problem);
        return;
    }

    // The keywords as they are now: a change made while events run does not reach this save.
    const QList<std::shared_ptr<clsKeyword>> keywords = m_Keywords.items();
    const bool google = EngineName::isGoogle(m_Engine);
    const bool overture = EngineName::isOvertureFamily(m_Engine);
    const auto writeLines = [&](LineWriter& out) {
        EventPump events;
        for (const std::shared_ptr<clsKeyword>& item : keywords) {
            const clsKeyword& k = *item;
            const QString& field13 = overture ? k.Category() : k.WebsiteID();
            if (google) {
                out.add({&k.Keyword(), &k.Count(), &k.CurBid(), &k.NextBid(), &k.FirstBid(), &k.SecondBid(),
                         &k.ThirdBid(), &k.FourthBid(), &k.FifthBid(), &k.CurPos(), &k.Status(), &k.ListingId(),
                         &field13, &k.ConvRate(), &k.CostConv()});
            } else {
                out.add({&k.Keyword(), &k.Count(), &k.CurBid(), &k.NextBid(), &k.FirstBid(), &k.SecondBid(),
                         &k.ThirdBid(), &k.FourthBid(), &k.FifthBid(), &k.CurPos(), &k.Status(), &k.ListingId(),
                         &field13});
            }
            events.maybeRun();
        }
    };
    QString error;
    if (!writeKeywordFile(folder + QStringLiteral("/Keywords.dat"), label, writeLines, error)) {
        modCommon::WriteErrorLog(label + error);
        return;
    }
    wait.restore();
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywords finished: ") + QString::number(keywords.size() + 1));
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
        TextFileLines lines(folder + QStringLiteral("/KeywordsSetting.dat"));
        if (QFileInfo(folder + QStringLiteral("/KeywordsSetting.dat")).isFile()) {
            if (lines.open())
                skipped = SettingsReader(m_Keywords, m_Engine, nMaxBid, nMinBid, sDefaultURL).read(lines);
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

void clsKeywords::FillKeywordsLookupValue(bool bOverWrite)
{
    if (m_Keywords.isEmpty())
        return;
    WaitCursor wait;
    int skipped = 0;
    const QString path = valuesFilePath();
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: ") +
                                 folderProblem(m_Engine, m_AccountName));
        skipped = 1;
    } else if (QFileInfo(path).isFile()) {
        setStatus(m_context, QStringLiteral("Please wait while loading keywords ..."));
        TextFileLines lines(path);
        if (lines.open())
            skipped = ValuesReader(m_Keywords, m_Engine, bOverWrite).read(lines);
        if (lines.failed()) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: ") +
                                     lines.errorString());
            ++skipped;
        }
    }
    wait.restore();
    setStatus(m_context, skipped == 0 ? QString() : QStringLiteral("Error occur while loading keywords"));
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
