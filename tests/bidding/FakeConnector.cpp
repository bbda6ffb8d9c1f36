/*
 * Plays the jobs of a connector from prepared data: a download merges its rows into the target
 * collection, and an update notes the bids it would post. Neither coroutine awaits anything, so
 * each runs to its end without a pause.
 */
#include "FakeConnector.h"

#include "BidPostRules.h"
#include "KeywordOfText.h"

FakeConnector::FakeConnector() : EngineConnector(fakeProfile()) {}

ConnectorProfile FakeConnector::fakeProfile()
{
    ConnectorProfile profile;
    profile.engineNames = {QStringLiteral("Espotting"), QStringLiteral("Kanoodle.com")};
    return profile;
}

QCoro::Task<bool> FakeConnector::GetBids()
{
    jobs << QStringLiteral("GetBids");
    // A failure returns before the target is touched, so the keywords held stay as they were,
    // though the job is still recorded.
    if (getBidsCode != 0) {
        setLastError(getBidsCode, QStringLiteral("Get bid failed (") + QString::number(getBidsCode) + u')');
        co_return false;
    }
    KeywordCollection& target = downloadTarget();
    for (const auto& [text, curBid] : download) {
        std::shared_ptr<clsKeyword> keyword;
        // A keyword already held is changed in place, so others who share it see the new bid.
        if (const std::shared_ptr<clsKeyword>* held = keywordOfText(target, text)) {
            keyword = *held;
        } else {
            keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(text);
            target.Add(keyword, text);
        }
        keyword->setCurBid(curBid);
        keyword->setsource(2);
    }
    co_return true;
}

QCoro::Task<ConnectorResult> FakeConnector::UpdateBids()
{
    jobs << QStringLiteral("Update");
    // Cancelling is tested first and wins over updateCode when both apply.
    if (Cancelled())
        co_return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
    if (updateCode != 0)
        co_return ConnectorResult{updateCode, QStringLiteral("Update failed (") + QString::number(updateCode) + u')'};
    for (const std::shared_ptr<clsKeyword>& keyword : updateKeywords().items()) {
        if (!BidPostRules::isBidToPost(*keyword, MinBid()))
            continue;
        posted << keyword->Keyword() + u'=' + keyword->NewBid();
        keyword->setCurBid(keyword->NewBid());
    }
    co_return ConnectorResult{};
}
