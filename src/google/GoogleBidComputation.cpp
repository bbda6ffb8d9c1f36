#include "GoogleBidComputation.h"

#include "BidAmounts.h"
#include "BidSchedule.h"
#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "WaitCursor.h"
#include "modCommon.h"

#include <QFile>
#include <QLocale>

#include <limits>
#include <optional>
#include <tuple>
#include <utility>

using BidAmounts::amount;
using BidAmounts::gridForm;
using BidAmounts::isCurrency;

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString gridPattern = QStringLiteral("#0.00#");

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

// A text read strictly in the user's locale.
double number(const QString& sText, const QString& what)
{
    const std::optional<double> value = NumberText::localeNumber(sText);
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
// for every position down.
float price(double nCurBid, double nCurPos, int iPosition, float nStep)
{
    return float(nCurBid + (nCurPos - iPosition) * double(nStep));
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

GoogleBidPass GoogleBidComputation::ChangeNewBid(const QStringList& rowKeys)
{
    std::optional<WaitCursor> hourglass;
    if (!m_bSchedle)
        hourglass.emplace();
    const BidAmounts::Memo memo;
    GoogleBidPass pass;
    if (m_keywords.Count() == 0)
        return pass;
    pass.rows.reserve(rowKeys.size());
    for (qsizetype i = 0; i < rowKeys.size(); ++i) {
        const std::optional<std::shared_ptr<clsKeyword>> item = m_keywords.Item(rowKeys[i]);
        if (!item || !*item) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_ChangeNewBid error: Invalid procedure call or "
                                                    "argument: no keyword \"") +
                                     modCommon::logExcerpt(rowKeys[i]) + QStringLiteral("\" in the collection"));
            pass.iFailedRow = i;
            break;
        }
        clsKeyword& keyword = **item;
        GoogleBidRow row{rowKeys[i], SetBidTo(keyword), false, {}};
        if (row.bComputed)
            row.bWritten = Bidding(keyword);
        row.NewBid = keyword.NewBid();
        pass.rows.append(row);
    }
    return pass;
}

bool GoogleBidComputation::SetBidTo(clsKeyword& oKeyword)
{
    oKeyword.setBidTo(oKeyword.Target());
    oKeyword.setRange(oKeyword.TargetRange());
    if (oKeyword.Keyword().startsWith(QLatin1Char('-')) || !oKeyword.Show() || !isCurrency(oKeyword.MaxBid()) ||
        !isCurrency(oKeyword.MinBid()))
        return false;
    if (!m_bSchedle)
        return true;
    bool bid = false;
    QString error;
    if (!BidSchedule::apply(oKeyword, &bid, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_SetBidTo error: ") + error + crlf);
        return false;
    }
    return bid;
}

bool GoogleBidComputation::Bidding(clsKeyword& oKeyword)
{
    try {
        oKeyword.setNewBid(modCommon::FormatAmount(oKeyword.CurBid(), gridPattern));
        const QString& bidTo = oKeyword.BidTo();
        if (!bidTo.isEmpty() && !isText(oKeyword.UpdateNumber(), QStringLiteral("Over Budget"))) {
            if (NumberText::leadingValue(oKeyword.CurPos()) != 0) {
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
                const double bid = NumberText::leadingValue(oKeyword.CurBid()) + step;
                const double written = limit >= bid ? bid : limit;
                oKeyword.setNewBid(modCommon::FormatAmount(
                    QString::number(written, 'g', QLocale::FloatingPointShortest), gridPattern));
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
            oKeyword.setNewBid(modCommon::FormatAmount(oKeyword.CurBid(), gridPattern));
            return true;
        }
        if (iListNum != position && target > iListNum)
            target = iListNum + 1; // just below the last listing
        const float bid = atLeastOneCent(
            price(number(oKeyword.CurBid(), theBid), number(oKeyword.CurPos(), thePosition), target, step));
        if (bid > limit)
            return false;
        oKeyword.setNewBid(gridForm(bid));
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
        oKeyword.setNewBid(gridForm(bid));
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
    // Lines end at CR, LF or CR LF; a line counts when it holds anything (a byte-order mark aside).
    qsizetype count = 0;
    bool lineStart = true;
    for (qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; i < bytes.size(); ++i) {
        const bool lineEnd = bytes[i] == '\r' || bytes[i] == '\n';
        if (lineStart && !lineEnd)
            ++count;
        lineStart = lineEnd;
    }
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
