// Reading KeywordsSetting.dat into the keywords of clsKeywords.

#include "clsKeywords.h"

#include "EngineName.h"
#include "NumberText.h"
#include "TextFileLines.h"
#include "UnreadFiles.h"
#include "WaitCursor.h"
#include "clsKeywords_files.h"
#include "clsKeywords_reading.h"
#include "modCommon.h"

#include <QFileInfo>

#include <climits>
#include <cmath>
#include <optional>

using namespace KeywordFiles;

namespace {

// About the size of a line of KeywordsSetting.dat: a file of n bytes gets room for n / this many
// keywords before it is read.
constexpr qint64 bytesPerSettingsLine = 128;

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
          m_google(EngineName::isGoogle(sEngine)), m_findWhat(EngineName::isFindWhat(sEngine)), m_engine(sEngine),
          m_maxDefault(NumberText::formatPattern(double(nMaxBid), u"##0.00#")),
          m_minDefault(NumberText::formatPattern(double(nMinBid), u"##0.00#")), m_defaultURL(sDefaultURL)
    {}

    // Reads every line; the number of lines skipped.
    int read(TextFileLines& lines)
    {
        // A line without a keyword is passed over; a save would not write it.
        const RowsRead rows =
            readRows(lines, QStringLiteral("clsKeywords_loadKeywordsetting error : "), [this](const Fields& f) {
                m_exact = m_exact && !f[0].isEmpty();
                return f[0].isEmpty() ? LineOutcome() : readLine(f);
            });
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
        // A FindWhat line names its web site only where its text stands on two (see SettingsLine):
        // such a file is written again rather than judged line by line.
        m_exact = m_exact && n == (m_google ? 22 : 20);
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
        // Every keyword of the file is made here: from the pool.
        auto k = std::allocate_shared<clsKeyword>(MemoryPool::Allocator<clsKeyword>());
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
        // A Google line names the keyword's campaign and ad group; one of an earlier version does
        // not, and its keyword is placed when the account is read. A FindWhat line names its web site
        // and listing where another listing holds its text; other lines are placed as Google's are.
        if ((m_google || m_findWhat) && n >= 22) {
            k->setField(F::WebsiteID, m_texts.take(f, 21));
            k->setField(F::ListingId, m_texts.take(f, 22));
        }
        if (!m_keywords.Add(k, clsKeywords::keyPartsOf(m_engine, *k)))
            return {QStringLiteral("the keyword \"") + keyword.text() + QStringLiteral("\" is already in the list")};
        m_exact = m_exact && SettingsLine::filled(*k) && sameLine(f, SettingsLine(*k, m_google).fields());
        return {faults.join(QStringLiteral("; ")), true};
    }

    // A bid limit as stored in field i, or the account's default when the field holds no amount.
    SharedText limit(const Fields& f, int i, Memo<SharedText>& memo, const SharedText& fallback)
    {
        if (m_amounts.isPlain(f[i - 1]))
            return m_texts.take(f, i);
        return memo.get(f[i - 1], [&fallback](const QString& s) {
            const std::optional<double> value = modCommon::fileAmount(s);
            return value ? SharedText(NumberText::formatPattern(*value, u"##0.00")) : fallback;
        });
    }

    KeywordCollection& m_keywords;
    const bool m_overture;
    const bool m_google;
    const bool m_findWhat;
    const QString m_engine;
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

} // namespace

void clsKeywords::LoadKeywordsetting(float nMaxBid, float nMinBid, const QString& sDefaultURL)
{
    loadSettingsFile(QStringLiteral("/KeywordsSetting.dat"), nMaxBid, nMinBid, sDefaultURL);
}

bool clsKeywords::LoadKeywordsettingBackup(float nMaxBid, float nMinBid, const QString& sDefaultURL)
{
    const QString folder = accountFolder();
    if (!folder.isEmpty() && !QFileInfo(settingsBackupPath()).isFile()) {
        m_context.ask(
            QStringLiteral("Keyword setting back up file is missing. You need to reset your keyword settings again."),
            vbCritical, QStringLiteral("Restore keyword settings"));
        return false;
    }
    if (folder.isEmpty() ||
        loadSettingsFile(QStringLiteral("/KeywordsSetting.bak"), nMaxBid, nMinBid, sDefaultURL) == std::nullopt) {
        m_context.ask(QStringLiteral("Error occur while Restore keyword settings"), vbCritical,
                      QStringLiteral("Restore Keyword Settings"));
        modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordsSetting_Error: the backup cannot be read\r\n") +
                                 QStringLiteral("Filepath: ") + folder);
        return false;
    }
    return true;
}

std::optional<int> clsKeywords::loadSettingsFile(const QString& sFileName, float nMaxBid, float nMinBid,
                                                 const QString& sDefaultURL)
{
    WaitCursor wait;
    setStatus(m_context, QStringLiteral("Please wait while loading keyword settings ..."));
    int skipped = 0;
    bool unread = false;
    bool understood = true;
    QString problem;
    const QString folder = createdFolder(m_Engine, m_AccountName, problem);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsKeywords_loadKeywordsetting error : ") + problem);
        skipped = 1;
        unread = true;
    } else {
        const QString path = folder + sFileName;
        TextFileLines lines(path);
        const QFileInfo file(path);
        if (!file.exists())
            UnreadFiles::noteRead(path);
        if (file.exists()) { // a folder in the file's place fails to open, as an unreadable file does
            // Room for the keywords the file may hold, so that the index is not rebuilt as it grows.
            m_Keywords.reserve(int(qMin<qint64>(m_Keywords.Count() + file.size() / bytesPerSettingsLine, INT_MAX / 2)));
            const bool wasEmpty = m_Keywords.isEmpty();
            const qint32 before = m_Keywords.Count();
            if (lines.open()) {
                SettingsReader reader(m_Keywords, m_Engine, nMaxBid, nMinBid, sDefaultURL);
                skipped = reader.read(lines);
                if (wasEmpty && reader.exact() && skipped == 0 && sFileName == QLatin1String("/KeywordsSetting.dat"))
                    m_settingsMark.set(path, m_Engine, m_Keywords, clsKeyword::lastStamp());
            }
            // A file not read whole is not loaded: no save replaces it until a read succeeds.
            if (lines.failed()) {
                UnreadFiles::noteFailed(QStringLiteral("clsKeywords_loadKeywordsetting error : "), path,
                                        lines.errorString());
                ++skipped;
                unread = true;
            } else {
                UnreadFiles::noteRead(path);
                understood = m_Keywords.Count() > before || !UnreadFiles::holdsText(path);
            }
        }
    }
    if (sFileName == QLatin1String("/KeywordsSetting.dat")) {
        m_settingsNotLoaded = unread || !understood;
        m_settingsNotUnderstood = !unread && !understood;
    }
    wait.restore();
    setStatus(m_context, skipped == 0 ? QString() : QStringLiteral("Error occur while loading keyword settings"));
    return unread ? std::nullopt : std::optional<int>(skipped);
}
