#pragma once

#include "CampaignGroupChoice.h"
#include "GoogleKeywordGroups.h"
#include "GooglePages.h"
#include "ScrapingConnector.h"
#include "clsAllCampaigns.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

// The connector of every Google AdWords edition (every engine whose name contains "Google"): it
// reads and submits the advertiser's own account pages, found by the markers of the engine's
// section of the engine data file.
//
// The read run ("GetBids", any letter case) logs in (or reuses a session younger than 480 s),
// reads the campaign list of the statistics period AllCampaigns()->TimePeriod() names, checks that
// an English page belongs to an English edition, reads every campaign's page for its ad groups and
// every ad group's keyword pages (following their next-page links), and merges each keyword with
// its bid, destination URL and statistics into the owner's keywords. What it reads is gathered apart
// and applied once, at its end: the campaigns and ad groups read replace AllCampaigns' (an ad group
// marked changed meanwhile keeps its mark), and the keywords read are merged into the owner's
// (clsKeywords names renamed or moved on the engine re-keyed, keeping their strategies). A read that
// fails before its keyword pages leaves both as they were; one stopped or failed on its keyword
// pages applies what it read. The run paces the engine: 3 s and 2 s
// between ad groups, 5 s after an error page, 3 s before the campaign list is asked again.
//
// The update run ("Update") posts the complete keyword list of one ad group (CampaignGroup
// "campaign -- group") or of every changed ad group (" ALL") through the ad group's edit-keywords
// form and reads the reply back into the owner's keywords; UpdateKeywords() then names the
// keywords read back.
//
// A list the engine replaces is posted only from a whole picture of it. A keyword page is whole
// only when its keyword table is there and closed; a page that is cut short, empty, the engine's
// error page or the login page makes the read partial (99), merges none of its rows and takes no
// default bid or URL from it. An ad group a read did not see whole is held back (its
// GoogleAdGroup::bHeld, kept in the campaigns file) and left out of every update until a read sees
// it whole: its post would delete the keywords not seen. A read-back that stops before its last
// page is no success: the group keeps its changed flag and the keywords not re-read are "Failed".
// A login page where an account page was asked means the session ended: the run's stamps do not
// count, so the next run logs in, and the log names the cause.
//
// What a post did is read back: a keyword sent that the read-back does not show, or shows at
// another bid than the one sent, makes its ad group a failed one (its keywords "Failed", the
// group marked changed again). When no answer came back to a post (a time-out, a stop), what the
// engine took is not known: the ad group is read back before anything is decided, and when that
// cannot be done (the run was stopped) it is held back like an ad group not read whole, so that
// no list is posted for it until a read has shown what the engine holds.
//
// Completion codes of a read: 0 (everything read), 99 (read through, but a page could not be read:
// the keywords not seen must be kept), 1 (login or campaign list), 2 (an English page on another
// edition), 3 (campaigns or ad groups), 4 (keyword pages), 200200 "Get campaign failed"; of an
// update: 0, 1 (login, campaign list, nothing read back), 2 and 3 (cancelled), 4 (failed), 200300
// "Update campaign failed". Keywords merged before a read fails at its keyword pages stay merged.
// ShowBalance is never raised.
class frmConnectGoogle : public ScrapingConnector
{
    Q_OBJECT

public:
    frmConnectGoogle();

    static ConnectorProfile googleProfile();

    // The keyword texts the last update run read back, in order; none before the first update.
    QStringList UpdateKeywords() const { return m_UpdateKeywords; }
    // The ad groups the last update run had keywords to post for and did not post, in the order
    // tried, each with its reason: held back (a keyword or bid its list cannot carry, a last read
    // not whole: "Not posted"), no edit page, no form, no keyword page read back after the second
    // attempt, or a read-back that does not show what was sent ("Failed").
    const QList<GoogleGroupNotPosted>& notPostedGroups() const { return m_notPostedGroups; }
    // The ad groups the last update run posted and read back (what the engine holds of them is
    // known), each as its campaign's name and its own, case folded.
    const QSet<std::pair<QString, QString>>& readBackGroups() const { return m_readBackGroups; }
    // The bids the next updates post for the keywords on the engine (GoogleKeywordGroups::Bids):
    // New for an update of the bids, Held for an add or a delete.
    void setBidsPosted(GoogleKeywordGroups::Bids bids) { m_bidsPosted = bids; }
    // The owner's campaigns (nullptr for none): TimePeriod selects the statistics period of a read,
    // whose campaign list replaces the one held; an update takes its ad groups from it. The connector
    // shares them with its owner, so a run that waits holds the campaigns and ad groups it works on
    // until it has ended, also when the owner lets them go meanwhile (a window that closes).
    clsAllCampaigns* AllCampaigns() const { return m_AllCampaigns.get(); }
    void setAllCampaigns(std::shared_ptr<clsAllCampaigns> oNewValue) { m_AllCampaigns = std::move(oNewValue); }
    // The target of the next update: "campaign -- group", or " ALL" for every ad group. Given as
    // text, one ad group is named by the text split at its first " -- "; given as a choice, by the
    // choice's two names, whatever they hold.
    QString CampaignGroup() const { return m_CampaignGroup; }
    void setCampaignGroup(const QString& sNewValue)
    {
        m_CampaignGroup = sNewValue;
        m_campaignGroupChoice.reset();
    }
    void setCampaignGroup(const CampaignGroupChoice& choice)
    {
        m_CampaignGroup = choice.text();
        m_campaignGroupChoice = choice;
    }
    // True: the next update does not read the campaign list first (set after a read run); the
    // update sets it back to False.
    bool GetBidBeforeUpdate() const { return m_GetBidBeforeUpdate; }
    void setGetBidBeforeUpdate(bool bNewValue) { m_GetBidBeforeUpdate = bNewValue; }

    // --- The readers, usable on a page text without a run ---

    // The URL token of a statistics period ("last 7 days" -> "last7days"); "today" for any other.
    static QString getTimePeriod(const QString& sPeriod);
    // Whether the edition's pages are in English ("Google" itself, or a name containing "au", "ca"
    // or "UK", any case).
    static bool IsEnglishEngine(const QString& sEngine);
    // The number of a page cell as plain number text ("." as decimal mark, no thousands marks, a
    // trailing "%" kept; decimal commas on the comma editions); the tag-free text when it holds no
    // digit.
    static QString GetNumericFromHTMLString(const QString& sText, const QString& sEngine);
    // The link of the anchor before the next-page text: after the last "href=" before it, cut at a
    // blank or ">", without one pair of quotes, entities decoded; "" without the text or a link.
    static QString FindNextPageURL(QStringView sPage, const QString& sNextPage);

    // The keys of a campaign's ad groups named so, in page order: a name already given (in any
    // letter case) gets "(n)" appended, the smallest n whose key is free (a real "Hats(1)", then "Hats"
    // twice give "Hats(1)", "Hats" and "Hats(2)"). One pass over the names.
    static QStringList GroupKeys(const QStringList& names);

    // The keys of the engine's section the connector reads.
    static QStringList engineKeys();

protected:
    bool readEngineKeys() override;
    // A read keeps no memory of a cancelled run, an update never downloads first, and the login
    // stamp stays as the run left it.
    bool downloadBeforeUpdate() const override { return false; }
    void downloadAbandoned() override {}
    ConnectorResult downloadFailed() override;
    ConnectorResult downloadSucceeded() override;
    bool keepsPartialDownload() const override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;

private:
    // The read run's progress: the step reached (1 login and campaign list, 2 language, 3 campaigns
    // and ad groups, 4 keyword pages) and the final code of a read that went through (0 or 99).
    enum Step { StepLogin = 1, StepLanguage = 2, StepCampaigns = 3, StepKeywords = 4 };
    // How the post of one ad group went: nothing to send, held back (its last read was not whole),
    // no edit page, no form or no action, a form without its buttons, read back, failed twice.
    // held back (a keyword or bid its list cannot carry), read back without what was sent, no
    // answer and no read-back.
    enum class GroupPost { Nothing, Held, NoPage, NoForm, FormError, Posted, Failed, HeldBack, NotKept, Unknown };

    // Makes sure a session exists: reused when younger than 480 s; else the login form of the login
    // page is posted with the account's login, and sPage receives the reply. A login the engine
    // answered with a redirection whose page could not be read is taken (sPage "", no stamp): the
    // run's next page shows whether the session is there.
    QCoro::Task<bool> LogIn(QString& sPage);
    bool loginFresh() const;
    void stampLogin();

    // The end of a read that fails with the code and description.
    bool fail(qint32 lCode, const QString& sDescription);
    // Logs under sLabel why the campaign list (sWhat) could not be read (the last request's failure,
    // an empty page, or a stop).
    void campaignListLost(const QString& sLabel, const QString& sWhat = QStringLiteral("the campaign list"));

    // An id read from a page as it goes into an address: its character references decoded (as a
    // browser reads the page), percent-encoded in the page's charset.
    QString idInURL(const QString& sId);

    // A key of the engine's section as Prepare read it.
    QString engineKey(const QString& sKey) const { return m_keys.value(sKey); }
    // A progress maximum as the State protocol carries it (at most 32767).
    static QString progressText(qint64 nMax);

    // The rows the page readers (GooglePages, made when the engine's keys are read) give.
    using CampaignRow = GooglePages::CampaignRow;
    using GroupRow = GooglePages::GroupRow;
    using KeywordRow = GooglePages::KeywordRow;
    using KeywordPage = GooglePages::KeywordPage;

    // --- The read (frmConnectGoogle_read.cpp): the walk over the pages ---

    // The read run; GetBids ends it with the step reached when something unexpected fails in it.
    QCoro::Task<bool> readRun();
    // The log lines of a read's start; the run's state set back.
    void beginRead();
    // The keyword pages of every ad group of the campaigns read, each ad group held back (bHeld) when
    // its pages were not read whole (nBase: the progress the campaign list took); false when the
    // run was stopped (its code stored).
    QCoro::Task<bool> readKeywordPages(qint64 nBase);
    // The keyword pages of the ad group at the 0-based place nAt of its campaign; true when read whole.
    QCoro::Task<bool> readAdGroup(clsCampaign& campaign, GoogleAdGroup& group, int nAt);
    // The campaign list's address for the period of AllCampaigns, or for the period of the URL token
    // sToken when given.
    QString campaignListURL(const QString& sToken = QString()) const;
    // The URL token of the statistics period the account shows.
    QString shownPeriodToken() const;
    // The campaign list of the period (of the URL token sToken when given) in sPage: the login's
    // reply when the client stands on the list's address (*asked false), else asked for, and after
    // 3 s once more when it came back empty; false when it stayed empty.
    QCoro::Task<bool> campaignList(QString& sPage, bool* asked, QString sToken = QString());
    // A campaign's daily budget is compared with what it cost today. When the period shown is
    // another, today's campaign list is read for its costs first (the login's reply in sPage when
    // it is that list): the engine shows the statistics of the period of the last list asked, so
    // the period's own list comes after it. Logs under sLabel when it cannot be read.
    QCoro::Task<void> readDayCosts(QString& sPage, const QString& sLabel);
    // What the campaign cost today (its own cost when the period shown is today); nothing when
    // today's list did not show it, or showed no number for it.
    std::optional<float> dayCost(const clsCampaign& campaign) const;
    // The campaigns of the campaign list page, added to (or, by name, updated in) the list.
    void GetCampaignCol(const QString& sPage, CampaignCollection& campaigns);
    static void AddOrUpdateCampaign(CampaignCollection& campaigns, const clsCampaign& campaign);
    // Reads each campaign's page for its ad groups; false when cancelled.
    QCoro::Task<bool> GetGroup(CampaignCollection& campaigns);
    // The ad groups of a campaign page; false (the groups as they were) without the ad-group table.
    bool GetCampaignGroups(const QString& sPage, clsCampaign& campaign);
    // Reads the ad group's default bid and URL and its keyword pages (the first one given),
    // merging every keyword (into the read's keywords, or with bUpdate into the owner's keywords it
    // names); *count receives the rows read. A page is whole only when its keyword table is there
    // and closed (a closed table without rows is an empty page); the defaults are taken only from a
    // whole first page, and no row of a page that is not whole is merged. With bUpdate (the
    // read-back of a post) a whole read with rows clears the group's changed flag; a read run
    // leaves it. False when a page could not be read: no default bid, a page that is not whole (the
    // login page, the error page, a cut page), or a further page that stayed empty or would walk
    // back or too far.
    QCoro::Task<bool> GetGroupKeywords(QString sPage, clsCampaign& campaign, GoogleAdGroup& group, bool bUpdate,
                                       int* count);
    // The ad group's further keyword pages after the first one in sPage (label: the log's); *count
    // adds their rows. True when every page was read whole.
    QCoro::Task<bool> walkKeywordPages(QString sPage, const clsCampaign& campaign, const GoogleAdGroup& group,
                                       bool bUpdate, const QString& sLabel, int* count);
    // Merges the rows of one keyword page (into the read's keywords, or with bUpdate into the owner's
    // ones); *bTable (when given) tells whether the page's keyword table is there and closed.
    int GetGroupKeywordByPage(const QString& sPage, const clsCampaign& campaign, const QString& sGroupName,
                              const QString& sDefaultBid, const QString& sDefaultURL, bool bUpdate,
                              bool* bTable = nullptr);
    // The engine answered with the login page: the session has ended, so no stamp of this run
    // counts and the next run logs in.
    void sessionEnded();
    // Logs why keyword page nPage of the ad group is not whole.
    void notWhole(const QString& sLabel, QStringView sPage, const QString& sGroupName, int nPage);
    // The end of a read that reached its keyword pages: the owner's campaigns become those read (the
    // changed marks the program set meanwhile kept). The keywords read come into the owner's through
    // the connector's commit of the download's copy.
    void applyRead();

    // --- Renames and moves on the engine (frmConnectGoogle_names.cpp) ---

    // The name of a campaign of id sId the page shows as sName, whose cell an earlier version read
    // as sFormer (nothing when the same): what a read or an update goes on with. The campaign held of
    // the row is the one of its id, else the one a former reading of its cell named. A read notes
    // its former name (for its ad groups held, and for its keywords, which applyRenames renames);
    // an update goes on with the held name, so the campaign is not held twice until the next read
    // renames it, and leaves out ("") a row of another id shown under the name of a campaign held.
    QString campaignName(CampaignCollection& campaigns, const QString& sId, const std::optional<QString>& sFormer,
                         const QString& sName);
    // The keywords of the read's copy take the campaign and ad-group names the pages show now, all
    // at once (each re-keyed at its place, keeping its strategy): names swapped or renamed in a
    // chain put no keyword under another's key. A keyword whose new key another keyword holds that
    // the engine did not rename stays where it was.
    void applyRenames();
    // After a whole read: a keyword the read did not find in its ad group whose text it found only
    // as new in another ad group (nHeld: the keywords held before the keyword pages; those after
    // them are new) was moved there on the engine. The keyword held takes the new place (re-keyed at
    // its own place, keeping its strategy) and what the read found there; the new one goes. A text
    // that more than one held keyword lost, or that is new in more than one ad group, moves nothing.
    void followMovedKeywords(int nHeld);
    // The campaign the owner holds of a campaign read: the one the read found renamed, else the one
    // of its name, unless that has another id, else the one of its id; nullptr when none.
    const clsCampaign* heldCampaign(const clsCampaign& campaign) const;
    // Notes that the ad group held under sFormer in the campaign (held under its former name), or in
    // the campaign movedFrom when it was moved from there, is shown under sKey in the campaign now,
    // for applyRenames.
    void noteGroupRename(const clsCampaign& campaign, const clsCampaign* movedFrom, const QString& sFormer,
                         const QString& sKey);
    // The read's keyword held under its former text in an ad group (or under that text alone) takes
    // the text the page shows, keeping its settings.
    void adoptKeyword(const QString& sCampaign, const QString& sGroup, const QString& sFormer, const QString& sKeyword);

    // --- The update (frmConnectGoogle_update.cpp) ---

    // The update run; UpdateBids ends it with 200300 when something unexpected fails in it.
    QCoro::Task<ConnectorResult> updateRun();
    QCoro::Task<bool> UpdateSelectedGroup();
    QCoro::Task<bool> UpdateAllGroup();
    // Keeps an ad group whose post did not go through for notPostedGroups().
    void noteGroupPost(const clsCampaign& campaign, const GoogleAdGroup& group, GroupPost outcome);
    // The address of an ad group's page from the engine key's template ("%s" the campaign's id, "%g"
    // the ad group's).
    QString groupAddress(const QString& sKey, const clsCampaign& campaign, const GoogleAdGroup& group);
    // Sends the ad group's keyword list through its edit-keywords form (twice at most) and reads the
    // reply back; m_postProblem says why it was not posted.
    QCoro::Task<GroupPost> postGroup(clsCampaign& campaign, GoogleAdGroup& group, bool bAll);
    // The ad group's keywords with the bid each line carries (none for a line without a bid).
    using SentLines = QList<std::pair<clsKeyword*, std::optional<qint64>>>;
    // An edit-keywords form ready to post: the address it posts to and its body.
    struct GroupForm
    {
        QString action;
        QString body;
    };
    // The ad group's edit page read and its form filled with the keyword list sBulk (sLabel: the
    // log's); nothing, with *outcome saying why, when there is no page, no form, a form without its
    // buttons, or one that posts to another site.
    QCoro::Task<std::optional<GroupForm>> groupForm(const clsCampaign& campaign, const GoogleAdGroup& group,
                                                    const QString& sBulk, const QString& sLabel, GroupPost* outcome);
    // Posts the form (twice at most) and reads the reply back against the lines sent.
    QCoro::Task<GroupPost> sendGroupList(clsCampaign& campaign, GoogleAdGroup& group, const GroupForm& form,
                                         const SentLines& sent, bool bAll);
    // What the read-back of a post (nRows keyword rows, the keywords re-read from
    // m_UpdateKeywords[nReadBefore] on) shows of the lines sent: "" when every one is there at the
    // bid sent and no other row is; else the keywords that are missing or hold another bid, named
    // (each marked "Failed"), and how many rows were not sent; the group is marked changed again.
    QString notKept(const SentLines& sent, qsizetype nReadBefore, int nRows, GoogleAdGroup& group);
    // Reads the ad group's keyword page back after a post whose answer did not come: Posted or
    // NotKept when the read shows it whole, else Unknown (the group held back until a read).
    QCoro::Task<GroupPost> readBackUnanswered(clsCampaign& campaign, GoogleAdGroup& group, const SentLines& sent);
    void MarkGroupKeywordsFailed(const clsCampaign& campaign, const GoogleAdGroup& group);
    void MergeUpdatedKeyword(const clsKeyword& read);

    QHash<QString, QString> m_keys;
    GooglePages m_pages;
    // The update's keywords by ad group.
    GoogleKeywordGroups m_groups;
    ConnectorResult m_result;
    qint32 m_step = StepLogin;
    qint32 m_finalCode = 0;
    // What a read found, applied to the owner once, at the run's end (applyRead): the campaigns and
    // ad groups read, each ad group held back (bHeld) when its keyword pages were not read whole; the
    // campaigns whose page could not be read; the names the owner holds campaigns under that the
    // engine renamed. The keyword rows, renamed, re-keyed and moved as the pages showed, are in the
    // download's copy of the owner's keywords, which the connector's commit merges into the owner's:
    // a read that fails before its keyword pages changes neither.
    struct GoogleRead
    {
        CampaignCollection campaigns;
        QSet<QString> unreadCampaigns;
        QHash<QString, QString> formerNames;
        // The renames applyRenames gives the keywords: campaigns by their former name (case folded),
        // ad groups by their campaign's and their own former names (case folded) to the campaign and
        // the name they stand under now.
        QHash<QString, QString> campaignRenames;
        QHash<std::pair<QString, QString>, std::pair<QString, QString>> groupRenames;
        // The keys (case folded) of the keyword rows the read returned.
        QSet<QString> returned;
    };
    std::optional<GoogleRead> m_read;
    // Today's cost of the campaigns by id (and by name, for a row without one), read when the
    // period shown is another; byPeriod: the period shown is today, the campaigns' own cost is it.
    struct DayCosts
    {
        bool byPeriod = true;
        QHash<QString, float> byId;
        QHash<QString, float> byName;
    };
    DayCosts m_dayCosts;
    // The campaigns (by name, case folded) whose budget, or whose cost in the period shown, the
    // campaign list showed as no number: what it is not known, as the log says.
    QHash<QString, QString> m_figuresNotKnown;
    // The engine answered a page of this run with the login page.
    bool m_sessionEnded = false;

    std::shared_ptr<clsAllCampaigns> m_AllCampaigns;
    QStringList m_UpdateKeywords;
    QList<GoogleGroupNotPosted> m_notPostedGroups;
    QSet<std::pair<QString, QString>> m_readBackGroups;
    GoogleKeywordGroups::Bids m_bidsPosted = GoogleKeywordGroups::Bids::New;
    // Why the ad group last tried was not posted.
    QString m_postProblem;
    // A page of the last read-back showed no bid column (its bids read as the default).
    bool m_readBackWithoutBids = false;
    QString m_CampaignGroup;
    std::optional<CampaignGroupChoice> m_campaignGroupChoice;
    bool m_GetBidBeforeUpdate = false;
    QString m_sLoginURL;
    // The update's step (for its error line) and what was wrong with an edit form.
    QString m_stepLabel;
    QString m_formProblem;
    // The clock's monotonic counter (milliseconds) at the last login or completed run; 0: none.
    qint64 m_sngLastLogin = 0;
};
