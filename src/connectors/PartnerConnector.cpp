/*
 * Runs a bid update one keyword at a time and reads paged keyword lists, leaving the engine's own
 * requests to virtual steps. UpdateBids checks the size, awaits the preparation step, posts or
 * skips the keywords in turn, then awaits the closing step and picks the result. Each post is
 * awaited before the next begins, so two keyword posts of a run do not overlap. Both loops test
 * the cancelled flag between requests, and progress is reported through State events.
 */
#include "PartnerConnector.h"

#include "Clock.h"
#include "DateText.h"
#include "modCommon.h"

QCoro::Task<ConnectorResult> PartnerConnector::UpdateBids()
{
    KeywordCollection& keywords = updateKeywords();
    const int n = keywords.Count();
    // With the default two steps per keyword, 16383 keywords make 32766 steps and pass, while
    // 16384 make 32768 and are turned away.
    if (updateSteps(n) > 32767) {
        CancelConnect();
        logError(updateLabel(), QStringLiteral("Overflow"));
        co_return ConnectorResult{ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateBrokeOffText()};
    }
    emit State(profile().updateText, QStringLiteral("0"), updateMaximum(n));
    const bool ready = co_await beforeUpdateLoop();
    if (!ready) {
        if (Cancelled())
            co_return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
        CancelConnect();
        if (lastErrorCode() == 0)
            setLastError(ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateBrokeOffText());
        co_return ConnectorResult{lastErrorCode(), lastErrorText()};
    }
    for (int i = 1; i <= n && !Cancelled(); ++i) {
        const std::shared_ptr<clsKeyword> keyword = keywords.at(i);
        if (!shouldPost(*keyword)) {
            notPosted(*keyword);
            continue;
        }
        co_await postBid(keyword);
    }
    // Read before the closing step is awaited, so a cancel that arrives during that step does not
    // turn a finished run into a cancelled one.
    const bool cancelled = Cancelled();
    co_await afterLastKeyword();
    afterUpdateLoop(cancelled);
    if (cancelled)
        co_return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
    emit State(profile().updateSuccessText, QStringLiteral("0"), QStringLiteral("NotChange"));
    co_return ConnectorResult{ConnectorErrorCode::Success, profile().updateSuccessDescription};
}

void PartnerConnector::notPosted(const clsKeyword& /*oKeyword*/)
{
    emit State(QStringLiteral("NotChange"), QStringLiteral("+2"), QStringLiteral("NotChange"));
}

QCoro::Task<bool> PartnerConnector::readKeywordPages(int nPageSize)
{
    // With pages of 500 and 1120 keywords the requests are (1, 500), (501, 500) and (1001, 500);
    // the last gives 120 and ends the walk.
    int start = 1;
    int count = nPageSize;
    int thousands = 1;
    for (;;) {
        const int n = co_await readKeywordPage(start, count);
        if (n < 0)
            co_return false;
        count = n;
        start += n;
        // Start 1001 gives 1, which is not above the initial 1; 2001 gives 2 and raises the
        // maximum once.
        if (start / 1000 > thousands) {
            ++thousands;
            emit State(QStringLiteral("NotChange"), QStringLiteral("NotChange"), QStringLiteral("+20"));
        }
        if (Cancelled())
            co_return false;
        if (n < nPageSize)
            co_return true;
    }
}

QString PartnerConnector::keywordOutcome(const clsKeyword& oKeyword, bool bConfirmed)
{
    return QLatin1Char('"') + oKeyword.Keyword() + QLatin1Char('"') +
           (bConfirmed ? QStringLiteral(" update successfully") : QStringLiteral(" update failed."));
}

void PartnerConnector::reportKeyword(const clsKeyword& oKeyword, bool bConfirmed)
{
    emit State(keywordOutcome(oKeyword, bConfirmed), QStringLiteral("NotChange"), QStringLiteral("NotChange"));
}

void PartnerConnector::reportBidChange(clsKeyword& oKeyword, bool bDone, bool bLog, const QString& sReply)
{
    if (bDone)
        oKeyword.setCurBid(oKeyword.NewBid());
    if (bLog)
        logError(QStringLiteral("Keyword ") + modCommon::logExcerpt(keywordOutcome(oKeyword, bDone)),
                 bDone ? QString() : sReply);
    reportKeyword(oKeyword, bDone);
}

QString PartnerConnector::logTime()
{
    return DateText::generalDate(Clock::instance().now());
}
