#include "GoogleBidComputation.h"

#include "BidAmounts.h"
#include "BidSchedule.h"
#include "Clock.h"
#include "KeywordResultsFile.h"
#include "NewBidRules.h"
#include "NumberText.h"
#include "WaitCursor.h"
#include "modCommon.h"

#include <QFile>
#include <QHash>

#include <charconv>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

using BidAmounts::amount;
using BidAmounts::gridForm;
using BidAmounts::isCurrency;

namespace {

const QString crlf = QStringLiteral("\r\n");

// What a pass has read: the texts of a market recur from keyword to keyword (bids, steps), so
// each is read once while a pass holds the readings. One thread only.
struct Readings
{
    QHash<QString, std::optional<double>> strict;
    QHash<QString, std::optional<double>> leading;
};

Readings*& readings()
{
    static Readings* kept = nullptr;
    return kept;
}

// Keeps the readings for its lifetime; the first of nested ones does the keeping.
class KeepReadings
{
public:
    KeepReadings()
    {
        if (readings())
            return;
        readings() = &m_readings;
    }
    ~KeepReadings()
    {
        if (readings() == &m_readings)
            readings() = nullptr;
    }
    KeepReadings(const KeepReadings&) = delete;
    KeepReadings& operator=(const KeepReadings&) = delete;

private:
    Readings m_readings;
};

template <typename Value, typename Read>
Value kept(QHash<QString, Value> Readings::*table, const QString& sText, Read read)
{
    Readings* r = readings();
    if (!r)
        return read(sText);
    QHash<QString, Value>& values = r->*table;
    const auto found = values.constFind(sText);
    if (found != values.cend())
        return *found;
    const Value value = read(sText);
    values.insert(sText, value);
    return value;
}

// The value of a plain decimal text: a digit first, then digits and at most one "." (most
// positions, bids and steps); nothing for any other text.
std::optional<double> plainDecimal(const QString& sText)
{
    char digits[32];
    if (sText.isEmpty() || sText.size() > qsizetype(sizeof digits) || !(sText[0] >= u'0' && sText[0] <= u'9'))
        return std::nullopt;
    bool point = false;
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const char16_t c = sText[i].unicode();
        if (c == u'.' && !point)
            point = true;
        else if (!(c >= u'0' && c <= u'9'))
            return std::nullopt;
        digits[i] = char(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + sText.size(), value);
    if (error != std::errc() || end != digits + sText.size())
        return std::nullopt;
    return value;
}

[[noreturn]] void fail(const QString& sPrefix, const QString& what, const QString& sText, const QString& sWhy);

// The leading number of a text ("." as decimal mark, 0 when there is none); a number beyond the
// range of a double ends the operation through its error path.
double leading(const QString& sText, const QString& what)
{
    if (const std::optional<double> plain = plainDecimal(sText))
        return *plain;
    const std::optional<double> value = kept(&Readings::leading, sText, [](const QString& s) {
        bool ok = false;
        const double read = NumberText::leadingValue(s, &ok);
        return ok ? std::optional<double>(read) : std::nullopt;
    });
    if (!value)
        fail(QStringLiteral("Overflow: "), what, sText, QStringLiteral("is beyond the range of a number"));
    return *value;
}

// A bid written "#0.00#" in the user's form, the form the window shows every amount in.
QString formatted(float nValue)
{
    return gridForm(nValue);
}

QString formatted(double nValue)
{
    return NumberText::formatPattern(nValue, u"#0.00#");
}

// A strict reading that failed: it ends the operation through its error path.
struct Unreadable
{
    QString description;
};

[[noreturn]] void fail(const QString& sPrefix, const QString& what, const QString& sText, const QString& sWhy)
{
    throw Unreadable{sPrefix + what + QStringLiteral(" \"") + modCommon::logExcerpt(sText, {}, 40) +
                     QStringLiteral("\" ") + sWhy};
}

// A text read strictly, in the form it was written: a number in the form the pages give ("1.00",
// the connector's), or else in the user's locale ("1,00" under a decimal comma, the form of the
// keyword files and of what the user typed); no other text.
double number(const QString& sText, const QString& what)
{
    std::optional<double> value = plainDecimal(sText);
    if (!value)
        value = kept(&Readings::strict, sText, [](const QString& s) { return NumberText::plainNumber(s); });
    if (!value)
        fail(QStringLiteral("Type mismatch: "), what, sText, QStringLiteral("is not a number"));
    return *value;
}

float single(const QString& sText, const QString& what)
{
    const double value = number(sText, what);
    if (!NumberText::fitsSingle(value))
        fail(QStringLiteral("Overflow: "), what, sText, QStringLiteral("is beyond the single-precision range"));
    return float(value);
}

int whole(const QString& sText, const QString& what)
{
    const std::optional<qint16> value = NumberText::wholeInt16(number(sText, what));
    if (!value)
        fail(QStringLiteral("Overflow: "), what, sText, QStringLiteral("is outside -32768 to 32767"));
    return *value;
}

const QString thePosition = QStringLiteral("the position");
const QString theTarget = QStringLiteral("the target position");
const QString theRange = QStringLiteral("the position range");
const QString theStep = QStringLiteral("the bid step");
const QString theBid = QStringLiteral("the current bid");
const QString theLimit = QStringLiteral("the upper limit");
const QString theLowerLimit = QStringLiteral("the lower limit");
const QString theNewBid = QStringLiteral("the new bid");

// The two positions of a range "a-b", before and after its first "-".
std::pair<int, int> rangeBounds(const QString& sRange, qsizetype iDash)
{
    return {whole(sRange.left(iDash), theRange), whole(sRange.mid(iDash + 1), theRange)};
}

bool isText(const QString& sText, const QString& sOther)
{
    return sText.compare(sOther, Qt::CaseInsensitive) == 0;
}

// The price of a position: the current bid, one step more for every position up, one step less
// for every position down; one beyond the single-precision range ends the operation through its
// error path.
float price(double nCurBid, double nCurPos, int iPosition, float nStep)
{
    const double value = nCurBid + (nCurPos - iPosition) * double(nStep);
    if (!NumberText::fitsSingle(value))
        fail(QStringLiteral("Overflow: "), QStringLiteral("the price of position ") + QString::number(iPosition),
             QString::number(value, 'g', 17), QStringLiteral("is beyond the single-precision range"));
    return float(value);
}

// A bid is never below one cent.
float atLeastOneCent(float nBid)
{
    return nBid < 0.01 ? 0.01f : nBid;
}

} // namespace

GoogleBidComputation::GoogleBidComputation(KeywordCollection& keywords, const QString& sEngine)
    : m_keywords(keywords), m_sEngine(sEngine)
{}

struct GoogleBidComputation::PassHold
{
    std::optional<WaitCursor> hourglass;
    const BidAmounts::Memo memo;
    const KeepReadings keep;
};

GoogleBidPass GoogleBidComputation::ChangeNewBid(const QStringList& rowKeys)
{
    beginPass();
    GoogleBidPass pass;
    if (m_keywords.Count() != 0) {
        pass.rows.reserve(rowKeys.size());
        for (qsizetype i = 0; i < rowKeys.size(); ++i) {
            std::optional<GoogleBidRow> row = computeRow(rowKeys[i], int(i + 1));
            if (!row) {
                pass.iFailedRow = i;
                break;
            }
            pass.rows.append(std::move(*row));
        }
    }
    endPass();
    return pass;
}

void GoogleBidComputation::beginPass()
{
    m_hold = std::make_shared<PassHold>();
    if (!m_bSchedle)
        m_hold->hourglass.emplace();
    // One pass, one moment: every keyword is held against the scheduled days and hours of the
    // moment the pass starts.
    m_passNow = Clock::instance().now();
}

void GoogleBidComputation::endPass()
{
    m_passNow = QDateTime();
    m_hold.reset();
}

std::optional<GoogleBidRow> GoogleBidComputation::computeRow(const QString& sKey, int place, clsKeyword** found)
{
    const std::shared_ptr<clsKeyword>* item = m_keywords.findAt(place, sKey);
    if (!item || !*item) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_ChangeNewBid error: Invalid procedure call or "
                                                "argument: no keyword \"") +
                                 modCommon::logExcerpt(clsKeywords::textOfKey(sKey)) +
                                 QStringLiteral("\" in the collection"));
        return std::nullopt;
    }
    clsKeyword& keyword = **item;
    if (found)
        *found = &keyword;
    GoogleBidRow row{sKey, SetBidTo(keyword), false, {}};
    if (row.bComputed && m_withoutMarket.contains(sKey)) {
        // The bid held, within the limits every bid posted keeps: the upper limit and the engine's minimum.
        keyword.setNewBid(modCommon::userAmountForm(keyword.CurBid()));
        if (isCurrency(keyword.CurBid()) && amount(keyword.CurBid()) > amount(keyword.MaxBid()))
            keyword.setNewBid(keyword.MaxBid());
        else if (isCurrency(keyword.CurBid()) && amount(keyword.CurBid()) < m_sngMinBid)
            keyword.setNewBid(NumberText::plainText(m_sngMinBid));
        row.bWritten = true;
    } else if (row.bComputed) {
        row.bWritten = Bidding(keyword);
    }
    row.NewBid = keyword.NewBid();
    return row;
}

bool GoogleBidComputation::SetBidTo(clsKeyword& oKeyword)
{
    oKeyword.setBidTo(oKeyword.Target());
    oKeyword.setRange(oKeyword.TargetRange());
    if (oKeyword.Keyword().startsWith(QLatin1Char('-')) || !oKeyword.Show())
        return false;
    // An optimised keyword whose limits hold no amount gets no new bid, and the log says why; one
    // without a lower limit (a keyword added without one) is no fault to name at every pass.
    for (const auto& [limit, name] :
         {std::pair{&oKeyword.MaxBid(), &theLimit}, std::pair{&oKeyword.MinBid(), &theLowerLimit}}) {
        if (!isCurrency(*limit)) {
            if (limit == &oKeyword.MinBid() && limit->isEmpty())
                return false;
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_SetBidTo error: ") +
                                     modCommon::logExcerpt(oKeyword.Keyword()) + QStringLiteral(" gets no new bid: ") +
                                     *name + QStringLiteral(" \"") + modCommon::logExcerpt(*limit, {}, 40) +
                                     QStringLiteral("\" is no amount"));
            return false;
        }
    }
    if (!m_bSchedle)
        return true;
    bool bid = false;
    QString error;
    if (!BidSchedule::apply(oKeyword, m_passNow.isValid() ? m_passNow : Clock::instance().now(), &bid, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_SetBidTo error: ") + error + crlf);
        return false;
    }
    return bid;
}

bool GoogleBidComputation::Bidding(clsKeyword& oKeyword)
{
    try {
        // The current bid is read in the form it was written; one that reads as nothing leaves the
        // keyword's bid as it is.
        const double curBid = number(oKeyword.CurBid(), theBid);
        oKeyword.setNewBid(formatted(curBid));
        const QString& bidTo = oKeyword.BidTo();
        if (!bidTo.isEmpty() && !isText(oKeyword.UpdateNumber(), QStringLiteral("Over Budget"))) {
            if (leading(oKeyword.CurPos(), thePosition) != 0) {
                const int n = GetListNum(oKeyword);
                // Nothing to gain with no listings, or as the only listing at the top.
                if (n != 0 && !(whole(oKeyword.CurPos(), thePosition) == 1 && n == 1)) {
                    if (const qsizetype dash = bidTo.indexOf(QLatin1Char('-')); dash >= 0) {
                        const auto [from, to] = rangeBounds(bidTo, dash);
                        FixedBidToBest(oKeyword, n, from, to);
                    } else if (!isText(bidTo, oKeyword.CurPos())) {
                        if (!FixedBidToTarget(oKeyword, n) && number(bidTo, theTarget) != m_iLastPosition) {
                            const QString& range = oKeyword.Range();
                            if (range.contains(QLatin1Char('-')))
                                FixedBidToBest(oKeyword, n, 0, 0);
                            else if (isText(range, QStringLiteral("UpperLimit")))
                                oKeyword.setNewBid(oKeyword.MaxBid());
                        }
                    }
                }
            } else {
                // Not listed: one step up, within the upper limit.
                const double step = number(oKeyword.PreserveBidValue(), theStep);
                const double limit = number(oKeyword.MaxBid(), theLimit);
                const double bid = curBid + step;
                oKeyword.setNewBid(formatted(limit >= bid ? bid : limit));
            }
        }
        if (amount(oKeyword.NewBid()) > amount(oKeyword.MaxBid()))
            oKeyword.setNewBid(oKeyword.MaxBid());
        else if (single(oKeyword.NewBid(), theNewBid) < m_sngMinBid)
            oKeyword.setNewBid(NumberText::plainText(m_sngMinBid));
        return true;
    } catch (const Unreadable& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_Bidding error: ") + e.description);
        return false;
    }
}

bool GoogleBidComputation::FixedBidToTarget(clsKeyword& oKeyword, int iListNum)
{
    try {
        const float limit = amount(oKeyword.MaxBid());
        int target = whole(oKeyword.BidTo(), theTarget);
        const float step = single(oKeyword.PreserveBidValue(), theStep);
        const int position = whole(oKeyword.CurPos(), thePosition);
        if (iListNum == position && target >= iListNum) {
            // The last listing already: deeper there is nothing to reach.
            oKeyword.setNewBid(formatted(number(oKeyword.CurBid(), theBid)));
            return true;
        }
        if (iListNum != position && target > iListNum)
            target = iListNum + 1; // just below the last listing
        const float bid = atLeastOneCent(
            price(number(oKeyword.CurBid(), theBid), number(oKeyword.CurPos(), thePosition), target, step));
        if (bid > limit)
            return false;
        oKeyword.setNewBid(formatted(bid));
        return true;
    } catch (const Unreadable& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_FixedBidToTarget error:  ") + e.description);
        return false;
    }
}

void GoogleBidComputation::FixedBidToBest(clsKeyword& oKeyword, int iListNum, int iFrom, int iTo)
{
    try {
        if (iFrom == 0 && iTo == 0) {
            const QString& range = oKeyword.Range();
            const qsizetype dash = range.indexOf(QLatin1Char('-'));
            if (range.isEmpty() || isText(range, QStringLiteral("UpperLimit")) || dash < 0)
                return;
            std::tie(iFrom, iTo) = rangeBounds(range, dash);
        }
        if (iTo > iListNum)
            iTo = iListNum;
        if (iTo < iFrom || iFrom < 1)
            return;
        const float limit = amount(oKeyword.MaxBid());
        const float step = single(oKeyword.PreserveBidValue(), theStep);
        const double curBid = number(oKeyword.CurBid(), theBid);
        const double curPos = number(oKeyword.CurPos(), thePosition);
        float bid = limit; // when no position of the range is affordable
        for (int p = iFrom; p <= iTo; ++p) {
            const float cost = price(curBid, curPos, p, step);
            if (!(cost > limit)) {
                bid = atLeastOneCent(cost);
                break;
            }
        }
        oKeyword.setNewBid(formatted(bid));
    } catch (const Unreadable& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_FixedBidToBest Error: ") + e.description + crlf);
    }
}

int GoogleBidComputation::GetListNum(const clsKeyword& oKeyword) const
{
    const QString path = KeywordResultsFile::path(m_sEngine, oKeyword.Keyword());
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_GetListNum error ") + file.errorString());
        return 0;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_GetListNum error ") + file.errorString());
        return 0;
    }
    // Lines end at CR, LF or CR LF; a line counts when it holds anything (a byte-order mark aside):
    // every byte that is no line break and follows one (or the start) begins a line that counts.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char* const text = bytes.constData();
    auto isBreak = [](char c) { return int(c == '\r') | int(c == '\n'); };
    qsizetype count = start < bytes.size() ? 1 - isBreak(text[start]) : 0;
    for (qsizetype i = start + 1; i < bytes.size(); ++i)
        count += isBreak(text[i - 1]) & (1 - isBreak(text[i]));
    if (count > std::numeric_limits<qint16>::max()) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_GetListNum error Overflow: ") +
                                 QString::number(count) + QStringLiteral(" listings"));
        return 0;
    }
    return int(count);
}

bool GoogleBidComputation::InTargeRange(const clsKeyword* oKeyword)
{
    if (!oKeyword)
        return false;
    try {
        const QString& bidTo = oKeyword->BidTo();
        if (!NumberText::isNumeric(oKeyword->CurPos()) || bidTo.isEmpty())
            return false;
        if (const qsizetype dash = bidTo.indexOf(QLatin1Char('-')); dash >= 1) {
            const double position = number(oKeyword->CurPos(), thePosition);
            const auto [from, to] = rangeBounds(bidTo, dash);
            return position >= from && position <= to;
        }
        return isText(bidTo, oKeyword->CurPos());
    } catch (const Unreadable& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_InTargeRange error: ") + e.description);
        return false;
    }
}

bool GoogleNewBidPass::beginPass()
{
    m_computation.beginPass();
    return m_keywords.Count() != 0;
}

std::optional<BidCells> GoogleNewBidPass::passRow(const QString& sKey, int row)
{
    clsKeyword* keyword = nullptr;
    std::optional<GoogleBidRow> done = m_computation.computeRow(sKey, row, &keyword);
    if (!done) {
        if (m_result)
            m_result->iFailedRow = m_visited;
        return std::nullopt;
    }
    ++m_visited;
    BidCells cells;
    if (done->bWritten)
        cells.NewBid = modCommon::userAmountForm(done->NewBid);
    if (done->bComputed && keyword)
        cells.NewBidColour = NewBidRules::HighLightNewBid(*keyword);
    if (m_result)
        m_result->rows.append(std::move(*done));
    return cells;
}
