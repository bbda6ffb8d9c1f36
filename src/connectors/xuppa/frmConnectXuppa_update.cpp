#include "frmConnectXuppa.h"

#include "NumberText.h"

#include <cmath>

// The update run and the form post: the rows posted back one group of one table at a time, every
// reply read like a report page.

namespace {

QString postLabel()
{
    return QStringLiteral("frmConnectKanoodle_SentBidsToServer Error:  ");
}

// Whether two rows' values begin alike for a post group: both with a digit, or with the same
// character in any letter case.
bool sameGroup(const QString& sFirst, const QString& sOther)
{
    if (sFirst.isEmpty() || sOther.isEmpty())
        return false;
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const QChar a = sFirst.at(0);
    const QChar b = sOther.at(0);
    return (digit(a) && digit(b)) || QString(a).compare(QString(b), Qt::CaseInsensitive) == 0;
}

// The rows a page and a post hold, as a 16-bit integer (halves to the even neighbour); nothing for
// a text that is no number or one beyond that range.
std::optional<qint16> pageSize(const QString& sText)
{
    if (!NumberText::isNumeric(sText))
        return std::nullopt;
    const double size = std::nearbyint(NumberText::leadingValue(sText));
    if (size < -32768 || size > 32767)
        return std::nullopt;
    return qint16(size);
}

} // namespace

QCoro::Task<ConnectorResult> frmConnectXuppa::UpdateBids()
{
    scraper().setEngineName(EngineName());
    startUpdate(QStringLiteral("1"), QStringLiteral("130"));
    const bool posted = co_await SentBidsToServer();
    co_return updateEnded(posted, QStringLiteral("Keyword bids have been successfully updated"),
                          QStringLiteral("Notchange"));
}

QString frmConnectXuppa::reportURL(const QString& sQueryAndFragment) const
{
    QString host = address(accountHostKey());
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/account_manage/text.cgi") + sQueryAndFragment;
}

QString frmConnectXuppa::groupBody(const FieldCollection& head, const FieldCollection& group, int nTable, qint16 nSize,
                                   int nPostStart)
{
    const FieldCollection fields = scraper().AddCollection(&group, &head);
    const QString pageField = marker(QStringLiteral("PageFieldName"));
    return scraper().CreatePostStringFromCollection(fields, pageField, QStringLiteral("0")) +
           QStringLiteral("&update_bid=Update%20Bids&owner=") + scraper().FormValue(Account().UserName()) +
           QStringLiteral("&total_num=") + QString::number(fields.Count() + 1) + QStringLiteral("&report_limit=") +
           QString::number(nSize) + QStringLiteral("&table=") + QString::number(nTable) +
           QStringLiteral("&report_start=") + QString::number(nPostStart);
}

QCoro::Task<bool> frmConnectXuppa::SentBidsToServer()
{
    const std::optional<qint16> size = pageSize(readEngineKey(QStringLiteral("MaxKeywordSize")));
    if (!size) {
        logError(postLabel(), QStringLiteral("MaxKeywordSize is no whole number of rows."));
        co_return false;
    }
    // The rows and head fields to post; the replies rebuild the connector's own.
    const FieldCollection records = formFields();
    const FieldCollection head = m_headFields;
    const int N = records.Count();
    if (N == 0)
        co_return false;
    int next = 1;
    int previousTable = 0;
    int start = 0;
    bool firstReply = true;
    while (next <= N) {
        const std::optional<int> table = tableNumber(records.at(next).sFieldValue);
        if (!table) {
            logError(postLabel(), QStringLiteral("A keyword row has no value to tell its table."));
            co_return false;
        }
        if (*table != previousTable)
            start = 0;
        const QString reportRequest =
            reportURL(QStringLiteral("?report_start=") + QString::number(start) + QStringLiteral("&report_limit=") +
                      QString::number(*size) + QStringLiteral("&section=4&manage_sort=keyword&table=") +
                      QString::number(*table) + QStringLiteral("#show_bid"));
        QString page;
        QStringList headers;
        const bool reached = co_await GetPage(page, &headers, reportRequest);
        if (!reached)
            co_return false;

        FieldCollection group;
        const QString first = records.at(next).sFieldValue;
        for (int i = next;
             i <= N && (i == next || (group.Count() < *size && sameGroup(first, records.at(i).sFieldValue))); ++i)
            group.Add(records.at(i));
        const int postStart = start;
        previousTable = *table;
        start += group.Count();
        next += group.Count();

        const QString body = groupBody(head, group, *table, *size, postStart);
        const QString target = reportURL(QStringLiteral("#show_bid"));
        const QString reply = co_await PostToServer(target, body);
        if (reply.isEmpty())
            co_return false;
        // The engine answers with the report: what it shows now is what it took.
        if (!GetPageKeywordBids(reply, firstReply)) {
            logError(postLabel(), QStringLiteral("The reply to a bid post is no report page."));
            co_return false;
        }
        firstReply = false;
    }
    co_return true;
}
