#pragma once

#include <QString>

#include <functional>

class clsAllCampaigns;
class clsKeyword;

// What the keyword strategy rules both account windows share (the keyword property form, the edit
// rules of a grid cell) leave to the kind of account window. A kind that gives nothing here has the
// pay-per-click rules: its keywords have a lower limit, a URL needs only the shared check, an upper
// limit only to be a number, and an edited URL is written through clsKeyword::ChangeURL. The Google
// kind gives its own (GoogleKeywordRules).
struct KeywordKindRules
{
    // Whether the keywords have a lower limit; without one it is neither shown, filled, checked nor
    // written.
    bool bLowerLimit = true;
    // Why a destination URL as typed cannot be used, as a clause following "cannot be used: "; ""
    // when it can. None: every URL the shared check takes.
    std::function<QString(const QString& sURL)> urlProblem;
    // The message refusing an upper limit that the shared check took as a number; "" when it is
    // accepted. None: every such limit.
    std::function<QString(const QString& sMaxBid)> upperLimitRefusal;
    // Writes an edited URL into a keyword, with the account's campaigns when the caller has them
    // (else null). None: clsKeyword::ChangeURL with the engine's name.
    std::function<void(clsKeyword& oKeyword, const QString& sURL, clsAllCampaigns* campaigns)> writeURL;

    // The message refusing a destination URL the kind cannot use ("The URL '...' cannot be used:
    // ..."); "" when it can.
    QString urlRefusal(const QString& sURL) const;
};
