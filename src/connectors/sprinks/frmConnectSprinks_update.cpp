#include "frmConnectSprinks.h"

#include "modCommon.h"

#include <cmath>

// The update run and the form post: every bid input posted back page by page, each reply read back.

QCoro::Task<ConnectorResult> frmConnectSprinks::UpdateBids()
{
    scraper().setEngineName(EngineName());
    startUpdate(QStringLiteral("1"), QStringLiteral("10"));
    const bool posted = co_await SentBidsToServer();
    co_return updateEnded(posted, QStringLiteral("Keyword bids have been successfully updated"),
                          QStringLiteral("Notchange"));
}

// The rows in groups of one page each: a group ends where the next row's page differs from the
// number of the group.
QList<FieldCollection> frmConnectSprinks::pageGroups(const FieldCollection& rows)
{
    QList<FieldCollection> groups;
    FieldCollection group;
    for (int i = 1; i <= rows.Count(); ++i) {
        group.Add(rows.at(i));
        if (i < rows.Count() && rows.at(i + 1).sFieldValue5 == QString::number(groups.size() + 1))
            continue;
        groups.append(group);
        group = FieldCollection();
    }
    return groups;
}

QString frmConnectSprinks::groupBody(const FieldCollection& group, const QString& sPage)
{
    QString body = m_hiddenFields;
    body.replace(QStringLiteral("<currentPage>"), sPage, Qt::CaseInsensitive);
    body.replace(QStringLiteral("<pagenumber>"), QString(), Qt::CaseInsensitive);
    return body + QLatin1Char('&') + scraper().CreatePostStringFromCollection(group);
}

QCoro::Task<bool> frmConnectSprinks::SentBidsToServer()
{
    const FieldCollection rows = std::move(formFields());
    formFields() = FieldCollection();
    const QString postURL = HttpAutoBid.URL();
    const int N = rows.Count();
    if (N == 0) {
        logError(QStringLiteral("frmConnectSprinks_SentBidsToServer Error:  "),
                 QStringLiteral("There are no keyword rows to post."));
        co_return false;
    }
    const int pages = int(std::lround(rows.at(N).sFieldValue5.toDouble()));
    if (pages > 1)
        emit State(QStringLiteral("Notchange"), QStringLiteral("Notchange"),
                   QLatin1Char('+') + QString::number(2 * (pages - 1)));

    // Back to the first page; its form's own fields are those the bids are posted with.
    const QString first = pageSelection(m_hiddenFields, QStringLiteral("1"), QStringLiteral("1"));
    const QString firstReply = co_await PostToServer(postURL, first);
    QString hash;
    m_hiddenFields = GetHiddenFields(firstReply, hash);

    const QList<FieldCollection> groups = pageGroups(rows);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString body = groupBody(groups.at(g), QString::number(g + 1));
        const QString reply = co_await PostToServer(postURL, body);
        if (reply.isEmpty())
            co_return false;
        if (!GetPageKeywordBids(reply, QString::number(g + 1)))
            co_return false;
    }
    co_return true;
}
