#include "frmConnectSprinks.h"

#include "modCommon.h"

#include <cmath>

// The update run and the form post: every bid input posted back page by page, each reply read back.

QCoro::Task<ConnectorResult> frmConnectSprinks::UpdateBids()
{
    emit State(QStringLiteral("Please wait while updating your keyword bids ...."), QStringLiteral("1"),
               QStringLiteral("10"));
    scraper().setEngineName(EngineName());
    scraper().EditKeywordFields(updateKeywords(), formFields());
    if (co_await SentBidsToServer()) {
        emit State(QStringLiteral("Keyword bids have been successfully updated"), QStringLiteral("0"),
                   QStringLiteral("Notchange"));
        co_return ConnectorResult();
    }
    if (Cancelled())
        co_return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
    CancelConnect();
    co_return ConnectorResult{ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateFailedText()};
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

    int current = 1;
    int replies = 0;
    FieldCollection group;
    for (int i = 1; i <= N; ++i) {
        group.Add(rows.at(i));
        if (i < N && rows.at(i + 1).sFieldValue5 == QString::number(current))
            continue;
        QString body = m_hiddenFields;
        body.replace(QStringLiteral("<currentPage>"), QString::number(current), Qt::CaseInsensitive);
        body.replace(QStringLiteral("<pagenumber>"), QString(), Qt::CaseInsensitive);
        body += QLatin1Char('&') + scraper().CreatePostStringFromCollection(group);
        const QString reply = co_await PostToServer(postURL, body);
        if (reply.isEmpty())
            co_return false;
        ++replies;
        if (!GetPageKeywordBids(reply, QString::number(replies)))
            co_return false;
        ++current;
        group = FieldCollection();
    }
    co_return true;
}
