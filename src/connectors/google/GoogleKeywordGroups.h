#pragma once

#include "clsCampaign.h"
#include "clsKeywords.h"

#include <QHash>
#include <QList>
#include <QString>

// The keywords of a Google account by ad group, as the update run sends them: one look over the
// account's keywords finds each keyword's ad group (its campaign name in WebsiteID, its ad-group
// name in ListingId, both any letter case), so the list of one ad group costs that ad group's
// keywords only, whatever the account's size.
//
// The keywords are the caller's and must live while the groups are used; a keyword added to the
// collection later is not in them.
class GoogleKeywordGroups
{
public:
    GoogleKeywordGroups() = default;
    // sEngine: the account's edition, whose pages' code page the lists are posted in.
    explicit GoogleKeywordGroups(const KeywordCollection& keywords, QString sEngine = QString());

    // The keywords of the ad group, in the collection's order.
    QList<clsKeyword*> of(const QString& sCampaign, const QString& sGroup) const;

    // What an update does with an ad group, decided when it is examined, before its list is built.
    enum class Choice {
        Nothing,  // its changed flag is not True and no shown keyword has a NewBid other than its CurBid
        HeldBack, // it would be sent, but a keyword or URL of it cannot go into the list
        Post,
    };
    // Examines the ad group for its update and says what is done with it. Each keyword's
    // UpdateNumber is cleared; a shown keyword's NewBid (not a negative keyword's) is capped at an
    // upper limit that reads as a positive amount, and then keeps the limit's text. An ad group
    // that would be sent but holds a keyword or URL the list cannot carry
    // (GoogleKeywordText::postProblem: the engine shows it, or an older file held it) is held back:
    // posting the list without it would delete it on the engine. Its keywords' UpdateNumber
    // becomes "Not posted" and the error log says which keyword held the ad group back and why.
    // Amounts are compared by their value, whatever form the texts hold them in (the page's "0.50",
    // the user's "0,50"): a bid equals CurBid when it is the same number of cents.
    Choice choose(const clsCampaign& campaign, const clsField& group) const;
    // One keyword as choose examines it: its UpdateNumber cleared, its NewBid capped as said there;
    // true when it is shown and its NewBid is another amount than its CurBid.
    static bool examine(clsKeyword& keyword);
    // Why the keyword's line cannot go into the ad group's list ("" when it can: GoogleKeywordText::
    // postProblem of its text, and of its URL where the line carries one); *what names it for the log.
    QString lineProblem(const clsKeyword& keyword, const clsField& group, QString* what) const;

    // The ad group's keyword list as one text, a line per keyword joined by CR LF, as choose left
    // its keywords (it changes none of them). A shown keyword: its text, then " ** " and NewBid
    // when NewBid is not the ad group's default bid, then " ** " and URL when URL is not its
    // default URL (texts compared in any letter case). A negative keyword ("-" first): its text
    // alone. A keyword not shown: its text in double quotes. Texts are plain (not encoded). A bid
    // is sent as wireAmount writes it and equals the default bid when it is the same number of
    // cents; a NewBid that is no amount goes as it is held.
    QString bulkText(const clsCampaign& campaign, const clsField& group) const;

    // The amounts sent are written with a decimal comma (the comma editions), else with a point.
    void setDecimalComma(bool bDecimalComma) { m_bDecimalComma = bDecimalComma; }
    // An amount as the engine's edition takes it: whole units, the decimal mark, two decimals
    // ("0.40", or "0,40" with a decimal comma), never a thousands mark.
    static QString wireAmount(qint64 nCents, bool bDecimalComma);

    // Sets UpdateNumber of the ad group's keywords.
    void setStatus(const clsCampaign& campaign, const clsField& group, const QString& sStatus) const;

private:
    static QString keyOf(const QString& sCampaign, const QString& sGroup);
    // The lists of the ad groups, and where each ad group's list is by its folded names.
    QList<QList<clsKeyword*>> m_lists;
    QHash<QString, qsizetype> m_index;
    QString m_sEngine;
    bool m_bDecimalComma = false;
};
