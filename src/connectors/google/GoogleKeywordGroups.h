#pragma once

#include "clsCampaign.h"
#include "clsKeywords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The keywords of a Google account by ad group, as the update run sends them: one look over the
// account's keywords finds each keyword's ad group (its campaign name in WebsiteID, its ad-group
// name in ListingId, both any letter case), so the list of one ad group costs that ad group's
// keywords only, whatever the account's size.
//
// The keywords are the caller's and must live while the groups are used; a keyword added to the
// collection later is not in them. choose and setStatus write them (their status, a capped bid).
//
// A bid goes into a list only as an amount above 0 and at least the engine's minimum: a line that
// would carry another (a bid read as "0.00", say) carries the bid the engine holds for the keyword
// (CurBid) instead, and when that is no such amount either the ad group is held back: the engine
// refuses such a line and, as the list replaces the ad group's keywords, would delete the keyword.
class GoogleKeywordGroups
{
public:
    // Which bid the line of a keyword on the engine carries: its NewBid (an update of the bids), or
    // the bid the engine holds for it, its CurBid (an add or a delete, which post the lists of the
    // ad groups they change and leave every NewBid pending for the next update of the bids; a
    // keyword added, marked 1, goes at its NewBid). With Held an ad group is posted only when its
    // changed flag is True.
    enum class Bids { New, Held };
    void setBids(Bids bids) { m_bids = bids; }
    // The engine's minimum bid in cents (1 when not set).
    void setMinimumBid(qint64 nCents) { m_minimumCents = nCents > 0 ? nCents : 1; }

    GoogleKeywordGroups() = default;
    // sEngine: the account's edition, whose pages' code page the lists are posted in. The keywords
    // leaving (a delete) are in no list: their ad groups' lists are posted without them.
    explicit GoogleKeywordGroups(const KeywordCollection& keywords, QString sEngine = QString(),
                                 const QSet<const clsKeyword*>& leaving = {});

    // The keywords of the ad group, in the collection's order.
    QList<clsKeyword*> of(const QString& sCampaign, const QString& sGroup) const;

    // What an update does with an ad group, decided when it is examined, before its list is built.
    enum class Choice {
        Nothing,  // its changed flag is not True and no shown keyword has a NewBid other than its CurBid
        HeldBack, // it would be sent, but a keyword or URL of it cannot go into the list
        NotWhole, // it would be sent, but the program does not hold its list whole (GoogleAdGroup::bHeld)
        Post,
    };
    // Examines the ad group for its update and says what is done with it: the one step that decides
    // whether its list is posted. It writes the ad group's keywords: each keyword's UpdateNumber is
    // cleared (but "Over Budget", which the read set); a shown keyword's NewBid (not a negative keyword's) is capped at
    // an upper limit that reads as a positive amount, and then keeps the limit's text. An ad group that would be sent
    // but holds a keyword or URL the list cannot carry (GoogleKeywordText::postProblem: the engine shows it, or an
    // older file held it) is held back: posting the list without it would delete it on the engine. Its keywords'
    // UpdateNumber becomes "Not posted" and the error log says which keyword held the ad group back and why. An ad
    // group that would be sent but is held (its last read did not show all its keyword pages, or no answer came back to
    // its last post) is not posted either: its list would replace the engine's with a part of it. Its keywords'
    // UpdateNumber becomes "Not posted". Amounts are compared by their value, whatever form the texts hold them in (the
    // page's "0.50", the user's "0,50"): a bid equals CurBid when it is the same number of cents. *sReason (when given)
    // receives why an ad group is held back or not posted.
    Choice choose(const clsCampaign& campaign, const GoogleAdGroup& group, QString* sReason = nullptr);
    // One keyword as choose examines it: its UpdateNumber cleared, its NewBid capped as said there;
    // true when it is shown and its NewBid is another amount than its CurBid.
    static bool examine(clsKeyword& keyword);
    // Why the keyword's line cannot go into the ad group's list ("" when it can: GoogleKeywordText::
    // postProblem of its text, and of its URL where the line carries one); *what names it for the log.
    QString lineProblem(const clsKeyword& keyword, const GoogleAdGroup& group, QString* what) const;

    // The cents of the bid the keyword's line carries (see Bids and the minimum above); nothing for
    // a negative keyword or one not shown (their lines carry no bid), and for a shown keyword that
    // has no bid a line may carry (its ad group is held back).
    std::optional<qint64> lineBid(const clsKeyword& keyword) const;
    // The cents of an amount text above 0 as the lists compare amounts (any form the texts hold
    // them in: the page's "0.50", the user's "0,50"); nothing for any other text.
    static std::optional<qint64> centsOf(const QString& sAmount);

    // The ad group's keyword list as one text, a line per keyword joined by CR LF, as choose left
    // its keywords (it changes none of them). A shown keyword: its text, then " ** " and NewBid
    // when NewBid is not the ad group's default bid, then " ** " and URL when URL is not its
    // default URL (texts compared in any letter case). A negative keyword ("-" first): its text
    // alone. A keyword not shown: its text in double quotes. Texts are plain (not encoded). The bid
    // is lineBid, sent as wireAmount writes it; it equals the default bid when it is the same
    // number of cents. A shown keyword without lineBid (choose holds its ad group back) goes as its
    // NewBid is held.
    QString bulkText(const clsCampaign& campaign, const GoogleAdGroup& group) const;

    // The amounts sent are written with a decimal comma (the comma editions), else with a point.
    void setDecimalComma(bool bDecimalComma) { m_bDecimalComma = bDecimalComma; }
    // An amount as the engine's edition takes it: whole units, the decimal mark, two decimals
    // ("0.40", or "0,40" with a decimal comma), never a thousands mark.
    static QString wireAmount(qint64 nCents, bool bDecimalComma);

    // Writes UpdateNumber of the ad group's keywords.
    void setStatus(const clsCampaign& campaign, const GoogleAdGroup& group, const QString& sStatus);

private:
    static QString keyOf(const QString& sCampaign, const QString& sGroup);
    // The lists of the ad groups, and where each ad group's list is by its folded names.
    QList<QList<clsKeyword*>> m_lists;
    QHash<QString, qsizetype> m_index;
    QString m_sEngine;
    bool m_bDecimalComma = false;
    Bids m_bids = Bids::New;
    qint64 m_minimumCents = 1;
};

// An ad group an update had something to post for and did not post (or whose post the engine did
// not keep), by campaign and ad-group name, and why. bOutcomeUnknown: its list was sent and the
// answer did not come back, so what the engine holds is not known until the ad group is read.
struct GoogleGroupNotPosted
{
    QString sCampaign;
    QString sGroup;
    QString sReason;
    bool bOutcomeUnknown = false;
};
