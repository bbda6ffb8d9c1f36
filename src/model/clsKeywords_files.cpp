// The keyword files of clsKeywords: KeywordsSetting.dat with its backup, and Keywords.dat.

#include "clsKeywords.h"

#include "AccountFolder.h"
#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "EngineName.h"
#include "MessageService.h"
#include "NumberText.h"
#include "StatusPanels.h"
#include "WaitCursor.h"
#include "clsFileController.h"
#include "modCommon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QVarLengthArray>

#include <cmath>
#include <optional>

namespace {

const QLatin1String crlf("\r\n");
constexpr QStringView separator = u"#|#";
constexpr int maxFields = 24;

void setStatus(const QString& text)
{
    StatusPanels::setText(StatusPanels::Description, text);
}

QString noFolderText(const QString& sEngine, const QString& sAccount)
{
    return QStringLiteral("no account folder for the engine \"") + sEngine + QStringLiteral("\" and the account \"") +
           sAccount + QLatin1Char('"');
}

// A number as plain decimal text in its shortest form, with "." as the decimal mark.
QString numberText(float value)
{
    QString text = NumberText::plainText(value);
    text.replace(QLocale().decimalPoint(), QLatin1String("."));
    return text;
}

// --- Reading ---

using Fields = QVarLengthArray<QStringView, maxFields>;

// The next line of a file's text, moving pos past it. Lines end in CR LF; a lone CR or LF belongs
// to its line. False at the end of the text.
bool nextLine(QStringView text, qsizetype& pos, QStringView& line)
{
    if (pos >= text.size())
        return false;
    qsizetype from = pos;
    for (;;) {
        const qsizetype cr = text.indexOf(u'\r', from);
        if (cr < 0) {
            line = text.sliced(pos);
            pos = text.size();
            return true;
        }
        if (cr + 1 < text.size() && text[cr + 1] == u'\n') {
            line = text.sliced(pos, cr - pos);
            pos = cr + 2;
            return true;
        }
        from = cr + 1;
    }
}

// Splits a line at "#|#", or at ";" when it holds no "#|#" (files of an earlier version).
void splitFields(QStringView line, Fields& fields)
{
    fields.clear();
    qsizetype from = 0;
    qsizetype at = line.indexOf(separator);
    if (at < 0) {
        for (const QStringView field : line.split(u';'))
            fields.append(field);
        return;
    }
    while (at >= 0) {
        fields.append(line.sliced(from, at - from));
        from = at + separator.size();
        at = line.indexOf(separator, from);
    }
    fields.append(line.sliced(from));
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
        if (last != value)
            last = value.toString();
        return last;
    }

private:
    QString m_last[maxFields];
};

// Results of a conversion remembered by their input text: a file holds few distinct amounts.
template <typename V> class Memo
{
public:
    template <typename Compute> V get(const QString& key, Compute compute)
    {
        const auto it = m_values.constFind(key);
        if (it != m_values.cend())
            return *it;
        if (m_values.size() >= maxEntries)
            m_values.clear();
        V value = compute(key);
        m_values.insert(key, value);
        return value;
    }

private:
    static constexpr qsizetype maxEntries = 4096;
    QHash<QString, V> m_values;
};

// The money routines with their results remembered.
class Amounts
{
public:
    QString removeDollorSign(const QString& s)
    {
        if (s.isEmpty())
            return s;
        return m_text.get(s, [](const QString& k) { return modCommon::RemoveDollorSign(k); });
    }
    float parseAmount(const QString& s)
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
    if (!NumberText::isNumeric(text))
        return std::nullopt;
    const std::optional<float> value = NumberText::localeValue(text);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(double(*value));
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
    int read(QStringView text)
    {
        int skipped = 0;
        qsizetype pos = 0;
        int number = 0;
        QStringView line;
        Fields f;
        while (nextLine(text, pos, line)) {
            ++number;
            if (line.isEmpty())
                continue;
            splitFields(line, f);
            if (f[0].isEmpty())
                continue;
            const QString why = readLine(f);
            if (!why.isEmpty()) {
                ++skipped;
                modCommon::WriteErrorLog(QStringLiteral("clsKeywords_loadKeywordsetting error : Line ") +
                                         QString::number(number) + QStringLiteral(" skipped: ") + why);
            }
        }
        return skipped;
    }

private:
    // Adds the keyword of one line; "" when it was added, else why not.
    QString readLine(const Fields& f)
    {
        const qsizetype n = f.size();
        if (n < 10)
            return QString::number(n) + QStringLiteral(" fields, at least 10 are needed");
        const QString& keyword = m_texts.take(f, 1);
        if (m_keywords.Exists(keyword))
            return QStringLiteral("the keyword \"") + keyword + QStringLiteral("\" is already in the list");

        std::optional<qint64> show;
        qint32 source = 3;
        if (n >= 19) {
            const QString& f11 = m_texts.take(f, 11);
            if (!f11.isEmpty() && NumberText::isNumeric(f11)) {
                show = m_show.get(f11, [](const QString& k) { return wholeNumber(k, -32768, 32767); });
                if (!show)
                    return QStringLiteral("field 11 \"") + f11 + QStringLiteral("\" is no 16-bit whole number");
            }
            const QString& f12 = m_texts.take(f, 12);
            const std::optional<qint64> src =
                m_source.get(f12, [](const QString& k) { return wholeNumber(k, INT32_MIN, INT32_MAX); });
            if (!src)
                return QStringLiteral("field 12 \"") + f12 + QStringLiteral("\" is no whole number");
            source = qint32(*src);
        }

        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(keyword);
        k->setMaxBid(m_maxBid.get(m_texts.take(f, 2), [this](const QString& s) { return limit(s, m_maxDefault); }));
        k->setMinBid(m_minBid.get(m_texts.take(f, 3), [this](const QString& s) { return limit(s, m_minDefault); }));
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
            k->setNewBid(m_amounts.removeDollorSign(m_texts.take(f, 17)));
            k->setAutoBidDate(m_texts.take(f, 18));
            k->setCompetitorAdvanced(m_texts.take(f, 19));
        }
        if (n >= 20)
            k->setBackTarget(m_texts.take(f, 20));
        m_keywords.Add(k, keyword);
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
    Memo<std::optional<qint64>> m_show;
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
    int read(QStringView text)
    {
        int skipped = 0;
        qsizetype pos = 0;
        int number = 0;
        QStringView line;
        Fields f;
        while (nextLine(text, pos, line)) {
            ++number;
            if (line.isEmpty())
                continue;
            splitFields(line, f);
            const qsizetype n = f.size();
            if (f[0].isEmpty() || n < 9)
                continue;
            const auto item = m_keywords.Item(m_texts.take(f, 1));
            if (!item || !*item)
                continue;
            if (n == 9 || n == 10 || n == 14) {
                ++skipped;
                modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: Line ") +
                                         QString::number(number) + QStringLiteral(" skipped: ") + QString::number(n) +
                                         QStringLiteral(" fields, a row has 11 to 13 fields or 15"));
                continue;
            }
            merge(**item, f);
        }
        return skipped;
    }

private:
    QString rds(const Fields& f, int i) { return m_amounts.removeDollorSign(m_texts.take(f, i)); }
    float pa(const QString& s) { return m_amounts.parseAmount(s); }

    // The row's values into the keyword.
    void merge(clsKeyword& k, const Fields& f)
    {
        const qsizetype n = f.size();
        k.setNextBid(rds(f, 4));
        k.setStatus(m_texts.take(f, 11));
        if (m_overWrite) {
            k.setCurBid(rds(f, 3));
            if (k.NewBid().isEmpty())
                k.setNewBid(numberText(pa(k.CurBid())));
            k.setCurPos(m_texts.take(f, 10));
            if (m_google) {
                k.setCount(m_texts.take(f, 2));
                k.setFirstBid(m_texts.take(f, 5));
                k.setSecondBid(m_texts.take(f, 6));
                k.setThirdBid(m_texts.take(f, 7));
                k.setFourthBid(m_texts.take(f, 8));
                k.setFifthBid(m_texts.take(f, 9));
            } else {
                if (pa(m_texts.take(f, 5)) > 0.0f)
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

// Builds the text of a keyword file, one line per keyword. A field is written as it is unless it
// would not read back as the same field: a CR LF inside it (which would end the line) becomes a
// blank, and when a "|" in a field joins a separator so that the line would split differently,
// every "|" of the line's fields becomes a blank. A line so cleaned is logged.
class LineWriter
{
public:
    LineWriter(const QString& sLabel, qsizetype keywords) : m_label(sLabel) { m_text.reserve(keywords * 160); }

    void add(std::initializer_list<const QString*> fields)
    {
        bool plain = true;
        for (const QString* field : fields) {
            if (field->contains(u'|') || field->contains(crlf)) {
                plain = false;
                break;
            }
        }
        if (plain) {
            bool first = true;
            for (const QString* field : fields) {
                if (!first)
                    m_text += separator;
                m_text += *field;
                first = false;
            }
        } else {
            addCleaned(fields);
        }
        m_text += crlf;
    }

    const QString& text() const { return m_text; }

private:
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
            modCommon::WriteErrorLog(m_label + QStringLiteral("the keyword \"") + values.front() +
                                     QStringLiteral("\" held a line break or the field separator; "
                                                    "it is written with blanks in their place"));
        }
        m_text += line;
    }

    const QString m_label;
    QString m_text;
};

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
    setStatus(QStringLiteral("Please wait while saving keyword settings ..."));
    auto fail = [&](const QString& description) {
        modCommon::WriteErrorLog(label + description);
        wait.restore();
        setStatus(QStringLiteral("Error occur while saving keyword settings"));
    };
    const QString folder = AccountFolder::create(m_Engine, m_AccountName);
    if (folder.isEmpty())
        return fail(noFolderText(m_Engine, m_AccountName));

    const QString maxBid = numberText(nMaxBid);
    const QString minBid = numberText(nMixBid);
    const QString show[2] = {QStringLiteral("0"), QStringLiteral("-1")};
    LineWriter out(label, m_Keywords.Count());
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
        const QString source = QString::number(k.source());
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
    QString error;
    if (!AtomicFile::write(folder + QStringLiteral("/KeywordsSetting.dat"), AnsiCodePage::encodeFile(out.text()),
                           &error))
        return fail(error);
    wait.restore();
    setStatus(QString());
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
    const QString folder = AccountFolder::create(m_Engine, m_AccountName);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(label + noFolderText(m_Engine, m_AccountName));
        return;
    }

    // The keywords as they are now: a change made while events run does not reach this save.
    const QList<std::shared_ptr<clsKeyword>> keywords = m_Keywords.items();
    const bool google = EngineName::isGoogle(m_Engine);
    const bool overture = EngineName::isOvertureFamily(m_Engine);
    LineWriter out(label, keywords.size());
    EventPump events;
    for (const std::shared_ptr<clsKeyword>& item : keywords) {
        const clsKeyword& k = *item;
        const QString& field13 = overture ? k.Category() : k.WebsiteID();
        if (google) {
            out.add({&k.Keyword(), &k.Count(), &k.CurBid(), &k.NextBid(), &k.FirstBid(), &k.SecondBid(), &k.ThirdBid(),
                     &k.FourthBid(), &k.FifthBid(), &k.CurPos(), &k.Status(), &k.ListingId(), &field13, &k.ConvRate(),
                     &k.CostConv()});
        } else {
            out.add({&k.Keyword(), &k.Count(), &k.CurBid(), &k.NextBid(), &k.FirstBid(), &k.SecondBid(), &k.ThirdBid(),
                     &k.FourthBid(), &k.FifthBid(), &k.CurPos(), &k.Status(), &k.ListingId(), &field13});
        }
        events.maybeRun();
    }
    QString error;
    if (!AtomicFile::write(folder + QStringLiteral("/Keywords.dat"), AnsiCodePage::encodeFile(out.text()), &error)) {
        modCommon::WriteErrorLog(label + error);
        return;
    }
    wait.restore();
    modCommon::WriteErrorLog(QStringLiteral("SaveKeywords finished: ") + QString::number(keywords.size() + 1));
}

void clsKeywords::LoadKeywordsetting(float nMaxBid, float nMinBid, const QString& sDefaultURL)
{
    WaitCursor wait;
    setStatus(QStringLiteral("Please wait while loading keyword settings ..."));
    int skipped = 0;
    const QString folder = AccountFolder::create(m_Engine, m_AccountName);
    if (folder.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsKeywords_loadKeywordsetting error : ") +
                                 noFolderText(m_Engine, m_AccountName));
        skipped = 1;
    } else {
        const QString path = folder + QStringLiteral("/KeywordsSetting.dat");
        if (QFileInfo(path).isFile()) {
            const QString text = clsFileController().openTextFile(path);
            skipped = SettingsReader(m_Keywords, m_Engine, nMaxBid, nMinBid, sDefaultURL).read(text);
        }
    }
    wait.restore();
    setStatus(skipped == 0 ? QString() : QStringLiteral("Error occur while loading keyword settings"));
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
                                 noFolderText(m_Engine, m_AccountName));
        skipped = 1;
    } else if (QFileInfo(path).isFile()) {
        const QString text = clsFileController().openTextFile(path);
        setStatus(QStringLiteral("Please wait while loading keywords ..."));
        skipped = ValuesReader(m_Keywords, m_Engine, bOverWrite).read(text);
    }
    wait.restore();
    setStatus(skipped == 0 ? QString() : QStringLiteral("Error occur while loading keywords"));
}

bool clsKeywords::BackupKeywordsSetting()
{
    const QString title = QStringLiteral("Back Up Keyword Settings");
    WaitCursor wait;
    setStatus(QStringLiteral("Please wait while back up keyword settings ..."));
    const QString folder = accountFolder();
    QString error;
    bool copied = true;
    if (folder.isEmpty()) {
        error = noFolderText(m_Engine, m_AccountName);
        copied = false;
    } else if (QFileInfo(settingsFilePath()).isFile()) {
        copied = AtomicFile::copy(settingsFilePath(), settingsBackupPath(), &error);
    } else if (!m_Keywords.isEmpty()) {
        wait.restore();
        MsgBox(QStringLiteral("Keyword setting file is missing."), vbCritical, title);
    }
    wait.restore();
    setStatus(QString());
    if (copied)
        return true;
    MsgBox(QStringLiteral("Error occur while back up keyword settings"), vbCritical, title);
    modCommon::WriteErrorLog(QStringLiteral("BackupKeywordsSetting_Error: ") + error + crlf +
                             QStringLiteral("Filepath: ") + folder);
    return false;
}

bool clsKeywords::RestoreKeywordsSetting()
{
    const QString folder = accountFolder();
    QString error;
    if (folder.isEmpty()) {
        error = noFolderText(m_Engine, m_AccountName);
    } else if (!QFileInfo(settingsBackupPath()).isFile()) {
        MsgBox(
            QStringLiteral("Keyword setting back up file is missing. You need to reset your keyword settings again."),
            vbCritical, QStringLiteral("Restore keyword settings"));
        return false;
    } else if (AtomicFile::copy(settingsBackupPath(), settingsFilePath(), &error)) {
        return true;
    }
    MsgBox(QStringLiteral("Error occur while Restore keyword settings"), vbCritical,
           QStringLiteral("Restore Keyword Settings"));
    modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordsSetting_Error: ") + error + crlf +
                             QStringLiteral("Filepath: ") + folder);
    return false;
}
