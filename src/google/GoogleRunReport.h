#pragma once

#include "clsKeywords.h"
#include "google/GoogleKeywordGroups.h"

#include <QString>
#include <QStringList>

class clsAccount;
class clsAllCampaigns;

// The e-mailed report of a Google account's scheduled run, written after its update: the keywords
// the update re-read from the ad groups it posted (the connector's UpdateKeywords, in its order),
// grouped under a heading per campaign and ad group, with the bid before the update (OldBid), the
// bid after it (CurBid), the change, the position, the target and the update's status; without such
// a list (an update that failed or re-read nothing), the caller's message in its place. A listed
// text the keyword collection does not hold is passed over.
//
// The change is CurBid - OldBid rounded to two decimals (halves to even), "#0.00"; ">UpperLimit"
// instead when the bid stayed at the upper limit while the keyword is off its target. A heading
// shows the campaign's budget and cost in the user's currency format.
//
// The keywords of every ad group the update could not post follow, under their ad group's
// heading (which ends with ". Not posted: " and the reason, where one is given), in the same table: the bid the engine
// still holds, the bid that was not posted, the change "not sent", the position, the target and their status
// ("Failed"). Without a list of re-read keywords the caller's message comes first and the table of those keywords after
// it.
//
// Each body reads the preferences afresh (the branding of the footer). Every text put into the HTML
// body is HTML-escaped; the keywords, campaigns and ad groups of a "Google(CN)" account are shown
// decoded, as the grid and the selector show them. A failure before the list (no account) is logged under the body's
// label and gives "" (no mail); later, the step that fails is passed over (a keyword whose campaign is not among the
// campaigns gets no heading, its row stays).
class GoogleRunReport
{
public:
    // notPostedGroups: the ad groups the update could not post (campaign and ad-group names and the
    // reason, as the connector gives them, frmConnectGoogle::notPostedGroups).
    GoogleRunReport(const clsAccount* account, const KeywordCollection& keywords, const clsAllCampaigns* campaigns,
                    const QStringList& colUpdateKeywords, const QList<GoogleGroupNotPosted>& notPostedGroups = {})
        : m_account(account), m_keywords(keywords), m_campaigns(campaigns), m_colUpdateKeywords(colUpdateKeywords),
          m_notPostedGroups(notPostedGroups)
    {}

    QString EmailHTMLReport(const QString& sMessage) const;
    QString EmailTextReport(const QString& sMessage) const;

    // The change value of a keyword (see above).
    static QString changeText(const clsKeyword& oKeyword, bool* bRaised = nullptr);

private:
    // One listed keyword: its row values, and the heading due before it ("" when none is due or
    // its campaign is unknown).
    struct Row
    {
        QString sHeading;
        QString sKeyword;
        QStringList values; // CurBid, NewBid, Change, CurPos, Target, Status
        bool bRaised = false;
    };
    // The rows of the keywords re-read, then those of the ad groups not posted.
    QList<Row> rows() const;
    // The heading of a keyword's ad group ("" when its campaign is unknown).
    QString heading(const QString& sCampaign, const QString& sGroup) const;
    QString generatedAt() const;
    // False, with one log line under the body's label, when there is no account to report on.
    bool hasAccount(const QString& sLabel) const;

    const clsAccount* m_account;
    const KeywordCollection& m_keywords;
    const clsAllCampaigns* m_campaigns;
    const QStringList m_colUpdateKeywords;
    const QList<GoogleGroupNotPosted> m_notPostedGroups;
};
