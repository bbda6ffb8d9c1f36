#include "PartnerConnector.h"

QCoro::Task<ConnectorResult> PartnerConnector::UpdateBids()
{
    KeywordCollection& keywords = updateKeywords();
    const int n = keywords.Count();
    emit State(profile().updateText, QStringLiteral("0"), updateMaximum(n));
    if (!co_await beforeUpdateLoop()) {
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
            emit State(QStringLiteral("NotChange"), QStringLiteral("+2"), QStringLiteral("NotChange"));
            continue;
        }
        co_await postBid(keyword);
    }
    const bool cancelled = Cancelled();
    afterUpdateLoop(cancelled);
    if (cancelled)
        co_return ConnectorResult{ConnectorErrorCode::UpdateCancelled, ConnectorErrorCode::cancelledText()};
    emit State(profile().updateSuccessText, QStringLiteral("0"), QStringLiteral("NotChange"));
    co_return ConnectorResult{ConnectorErrorCode::Success, profile().updateSuccessDescription};
}
