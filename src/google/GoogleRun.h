#pragma once

#include "BidRunner.h"
#include "google/GoogleKeywordGroups.h"

#include <memory>

class GoogleBidComputation;
class clsAllCampaigns;
class frmConnectGoogle;

// What the Google account window does for the run it shows besides what every window does
// (BidRunWindow): its campaign/ad-group selector, which filters the lookups and names the ad group
// an interactive update posts. A run without a window works on every ad group.
class GoogleRunWindow
{
public:
    virtual ~GoogleRunWindow();
    // The selector's choice: every ad group, or one named by its campaign and its own name.
    virtual CampaignGroupChoice campaignGroupChoice() const = 0;
    // Selects the selector's first item, when it has items.
    virtual void selectFirstCampaignGroup() = 0;
    // Refills the selector from the campaigns and selects " ALL".
    virtual void PopulateCampaignGroups() = 0;
};

// The runs of the Google account window. What sets them apart from the pay-per-click window's:
// - the read run hands the connector the campaigns the run holds (and their statistics period); 0
//   and 99 take the campaigns read, save them and refill the window's selector, 99 keeping the keywords the run did not
//   see; 1 to 3 end a scheduled run ("SchedulerGetBids failed: "), an interactive one shows 2 in a
//   box; other codes keep in an interactive window what was read;
// - the automatic bid's read run tells the connector that the update needs no second campaign
//   read (GetBidBeforeUpdate);
// - an update posts one ad group (the selector's) or, in a scheduled run, every one (" ALL"), and
//   adds or deletes keywords (UpdateModeAdd, UpdateModeDelete, with their result boxes); after a
//   successful update the keywords the connector read back are looked up again (a scheduled run
//   only when the account asks for it);
// - the e-mailed report of a scheduled run goes out after the update (or after that lookup), its
//   body built over the keywords read back (GoogleRunReport), or saying why there are none, and
//   listing the keywords of every ad group the update could not post; the log line of the update's
//   end and the status panel say how many ad groups those were, and name each with its reason;
// - an add or a delete posts the other keywords of the ad groups it changes at the bids the engine
//   holds for them (their Max CPC as last read), and leaves their New Bids pending for the next
//   update of the bids; a delete with every ad group shown posts only the ad groups it changed. An
//   add says "successfully" only when every ad group it posted was read back as sent; a keyword
//   added to an ad group whose post got no answer is kept (marked 1) until a read shows whether
//   the engine took it;
// - every end of a scheduled run raises Completed once, also an update with a code outside 0 to 4
//   and a GetBidsCompleted 20400 (a Prepare the connector refused) that follows an update, which
//   ends that update as such a code does.
class GoogleRun : public BidRunner
{
    Q_OBJECT

public:
    explicit GoogleRun(AccountRunState& state, QObject* parent = nullptr);

    // The window that shows the run, with its Google part (both nullptr: none).
    void setWindow(BidRunWindow* window, GoogleRunWindow* kind)
    {
        BidRunner::setWindow(window);
        m_googleWindow = kind;
    }

    // The engine data file's "LastPosition" (15 for a value that is missing, no number, not above 0
    // or beyond a 16-bit position) and "MinBid" (0.05 for one missing, no number, not above 0 or
    // beyond the single-precision range) of the engine.
    AccountRunState::Limits engineLimits(const QString& sEngine) const override;
    // GoogleBidComputation::ChangeNewBid over every keyword held; a key it cannot pass ends a
    // scheduled run.
    void passKeywords() override;
    // Sets up a computation of the new bids over the keywords a run holds by the kind's rules: the
    // engine's last position and minimum bid, the run's scheduled mark (a scheduled run bids by the
    // keywords' days and hours), and the keywords whose last lookup brought no market data
    // (BidRunner::withoutMarket). A run's pass and its window's both take it.
    static void setUpComputation(GoogleBidComputation& computation, const AccountRunState& state,
                                 const QSet<QString>& withoutMarket);
    // The campaigns from Campaigns.dat, read for their period (GoogleSelectors::choosePeriod).
    void loadKindData() override;
    // The keyword files that changed, then the campaigns.
    void saveAccount() override;

    void UpdateBids() override;
    // The keywords the next delete (UpdateModeDelete) takes off the engine
    // (GoogleKeywordRemoval::mark). They stay in the account with every setting until the engine's
    // list, read back after their ad group was posted, shows them gone; then they leave it. One whose
    // ad group was not posted, or that the engine still holds, stays, and the user is told why.
    void setDeleting(QList<std::shared_ptr<clsKeyword>> leaving) { m_leaving = std::move(leaving); }
    // After a read run: fills missing URLs and upper limits, drops the keywords the engine did not
    // return unless bKeepUnseen.
    void RemoveInActiveKeyword(bool bKeepUnseen);
    // After an add run: drops the keywords still marked 1 (the engine did not create them); true
    // when none had to be dropped. A keyword of an ad group whose post got no answer (what the
    // engine took is not known) is kept for a read to tell (keptUnknown()).
    bool RemoveUserEnterKeyword();
    // How many added keywords the last RemoveUserEnterKeyword kept because their post got no answer.
    int keptUnknown() const { return m_nKeptUnknown; }
    // Mails the run report when the account asks for one: the text body for format 1, the HTML body
    // for 0, nothing for another format or an empty body.
    void SendReport(const QString& sMsg);
    // Sends one mail (the account's MailTO, else the preferences' Email; "Report for <engine>-<name>").
    void SentEmail(const QString& sMsg);

    static inline const QString NoKeywordChanged =
        QStringLiteral("No Keyword to be changed during this session or error occured while update bids.");
    static inline const QString UpdateFailed =
        QStringLiteral("Update bids failed. Program will try again in next update.");
    static inline const QString AddOutcomeUnknown =
        QStringLiteral("No answer came back from Google, so it is not known whether the keywords were added. They are "
                       "kept, and their ad group is read at the next Get Bids before it is posted again.");
    static inline const QString AddPending = QStringLiteral("The keywords were not added to Google yet: ");
    static inline const QString DeleteKept = QStringLiteral("These keywords were not deleted from Google: ");
    static inline const QString DeleteKeptEnd = QStringLiteral(". They are kept in the list with their settings.");
    static inline const QString AddPendingEnd =
        QStringLiteral(". They are kept in the list and sent with their ad group once it can be posted.");

protected:
    void prepareJob(EngineConnector& connector, Job job) override;
    QString getBidsCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const override;
    void getBidsEnded(qint32 lErrorCode, const QString& sErrorDescription) override;
    QString updateCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const override;
    void updateEnded(qint32 lErrorCode, const QString& sErrorDescription) override;
    void lookupEnded(const QDateTime& now) override;
    void autoBidLookupEnded() override;
    void updatedLookupEnded() override;
    void lookupCancelling() override;
    QString lookupCompletedText() override;
    CampaignGroupChoice campaignGroup() const override;

private:
    frmConnectGoogle* google() const;
    // The campaigns the read run left: saved, and the selector refilled.
    void takeCampaigns();
    // The keywords the update read back with another bid than before: their new bids are not
    // computed again until a lookup has read their market anew (BidRunner::withoutMarket), so no
    // bid that was just posted moves again on market data read before it.
    void holdPostedBids();
    // The text with how many ad groups the last update could not post, and which and why, when
    // there were any: "<text> (<n> ad group(s) not posted: <campaign> -- <ad group> (<reason>); ...)";
    // the text alone when n is 0 (with an empty text, the note alone).
    QString withNotPosted(const QString& sText) const;
    // After a delete the connector ran: takes out of the account the keywords of the delete that the
    // engine no longer holds (their ad group was posted and read back without them); the texts of
    // those kept.
    QStringList takeDeleted(const frmConnectGoogle& connector);
    // What follows an update that returned `mode` with the code (the state is idle already).
    void updateDone(int mode, qint32 lErrorCode, const QString& sErrorDescription);

    GoogleRunWindow* m_googleWindow = nullptr;
    // The keywords the delete under way takes off the engine.
    QList<std::shared_ptr<clsKeyword>> m_leaving;
    // The ad groups the last update could not post (campaign and ad-group names).
    QList<GoogleGroupNotPosted> m_notPostedGroups;
    int m_nKeptUnknown = 0;
    // Added keywords of ad groups the last add did not post, kept pending.
    int m_nKeptPending = 0;
    // The lookup after an update tells how many ad groups that update could not post.
    bool m_bNotPostedAfterLookup = false;
};
