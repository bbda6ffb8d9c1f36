#pragma once

#include "ClockTimer.h"
#include "ClockWait.h"
#include "ConnectorErrorCode.h"
#include "ConnectorProfile.h"
#include "HttpClient.h"
#include "ReadKeywords.h"
#include "SteppedWork.h"
#include "clsAccount.h"
#include "clsConnect.h"
#include "clsKeywords.h"
#include "modDSSock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class DownloadCopy;

// The contract of an engine connector and the machinery every connector shares. A connector logs
// into an advertiser's account on one engine, downloads the account's keywords with their bids
// (and the balance), merges them into the account's keyword collection, and posts changed bids
// back. Its owner (an account window) sets Account, KeywordsCollection and Action ("GetBids" or
// "Update"), calls Prepare, and receives exactly one completion event, GetBidsCompleted or
// UpdateBidsCompleted, with State, Progress and ShowBalance events on the way. Disconnect cancels.
//
// One run: Prepare readies it and arms tmrStart (1000 ms, one shot); the tick runs the dispatcher
// (Connect), a coroutine that awaits each request of the connector's HTTP client HttpAutoBid
// (GetPage, PostToServer) and so never blocks the event loop: the owner's dialogs, Stop command and
// other windows go on while it waits. An action other than "GetBids" and "Update" starts nothing
// and raises nothing. Every other Prepare ends with one completion event: a Prepare that fails
// (no account, a run still armed or in progress, the connector's own keys unreadable) raises
// GetBidsCompleted 20400 from the event loop, never from inside Prepare; a run raises its event on
// every path: success, a step's code, the cancel code, or the fall-backs 200200 and 200300.
//
// The keyword collection is the owner's, and the owner may change it while a run waits (the user
// edits a limit, deletes a keyword). A download works on a copy of it and only a download that
// succeeded is merged into the owner's collection (a download cut short leaves it as it was): the
// merge takes into each keyword the fields the engine's answer changed, never the user's strategy
// (clsKeyword::takeEngineChanges), adds the keywords new to the owner, and does not bring back one
// the owner removed meanwhile. The copy and the merge are made a slice at a time (DownloadCopy),
// so a large account's run lets the event loop go on between slices as it does while a request
// waits; each keyword is copied whole at one moment and merged whole at one moment. A download
// that reads through mergeRead has a large account's copy made while its first requests wait (what
// is read meanwhile waits for it): the download reads into the copy only once it is complete. A merge once
// begun is done to its end (a cancel then no longer stops it); it ends early only when the owner
// lets its keywords go or hands over another collection. An update works on the owner's keyword objects themselves, so
// each bid the engine confirmed is in them at once; what an update commits besides is the keywords it read back from
// the engine that the owner did not hold when it began and does not hold now, and only when the update succeeded: a
// failed update adds nothing, and a keyword the owner removed during the update stays removed. An update without a
// collection ends with UpdateBidsCompleted 200300. An engine that stops answering does not hold an update for hours:
// once two requests of the update in a row have failed by time-out or a lost connection (each after its retry), nothing
// more is sent, the update ends with 200300 "Error occured while update bids" and the log says why;
// the keywords not posted keep their bids. The stop works as a cancel does (Cancelled() holds until
// the next Prepare), so every connector's update ends at its next test of the cancelled flag.
//
// Lifetime: a connector is made by ConnectorRegistry and held through ConnectorPtr, whose deleter
// calls Unload. Unload drops the owner's collection, and when no run is armed or in progress the
// connector is deleted from the event loop; otherwise the run is cancelled (its transfer aborted),
// ends with its one completion event, and the connector is deleted after that. So an owner may go
// at any time, also while a request waits: nothing of it is used after it has gone (its connections
// go with it; an owner that stays still gets the cancelled run's completion event). A connector has
// no parent and is never deleted otherwise.
//
// Awaiting (GCC 12 resumes some frames with dangling temporaries): a co_await stands at the start
// of its statement, after co_return, or alone on the right of "="; never inside a condition or a
// larger expression. The awaited call's arguments are locals (names, addresses, nullptr): build a
// URL, a body or any other value into a local first, never in the call. The coroutine-check target
// (run by format-check) refuses anything else.
//
// Log lines carry no password and no query of a request: request errors are logged without the
// URL's query and without the account's password; a connector that logs a masked password writes
// maskedSecret().
class EngineConnector : public QObject
{
    Q_OBJECT

public:
    ~EngineConnector() override;

    // The owner's keyword collection for the next run (not owned; nullptr for none).
    KeywordCollection* KeywordsCollection() const { return m_collection; }
    void setKeywordsCollection(KeywordCollection* colNewValue) { m_collection = colNewValue; }
    // The account (a copy is kept, so a run never reads an account its owner has let go). Setting
    // it copies the account's engine name into EngineName(), and reads the account's password from
    // the secret store when it has not been read yet (into the owner's object too): the credential
    // store may answer only through an event loop of its own, which must not run inside a run, so
    // a login reads no secret.
    const clsAccount& Account() const { return m_account; }
    void setAccount(const clsAccount& oNewAccount);
    QString Action() const { return m_action; }
    void setAction(const QString& sNewValue) { m_action = sNewValue; }
    bool Cancelled() const { return m_cancelled; }
    // Where the run's message boxes go (the preferences a run reads): the owner's context; a hidden
    // scheduled run's is silent, so its connector never waits on the user. Until the owner gives its
    // own, nobody is asked.
    const RunContext& context() const { return m_context; }
    void setContext(const RunContext& context) { m_context = context; }

    // Readies one run of the action set and arms tmrStart.
    void Prepare();
    // Sets the cancelled flag and aborts a transfer in progress: a run in progress sends nothing
    // more and ends with its cancel code; a run armed but not started starts, sends nothing and
    // ends so; an idle connector only keeps the flag until the next Prepare.
    void Disconnect();
    // The owner lets the connector go (see Lifetime above).
    void Unload();

    QString EngineName() const { return m_engineName; }
    // The engine's minimum bid read by the last Prepare.
    float MinBid() const { return m_minBid; }
    const ConnectorProfile& profile() const { return m_profile; }
    // Whether a run is armed or in progress.
    bool busy() const { return tmrStart.isActive() || m_running; }

    // The engine's minimum bid from the text of its MinBid key: the number the text begins with;
    // 0.01 when that is not above 0 (also for an empty text or one that begins with no number).
    static float minimumBid(const QString& sMinBid);
    // What a log line shows for a password.
    static QString maskedSecret() { return QStringLiteral("********"); }
    // A value put into a query or a form body (modDSSock::URLEncodeForm): by default its UTF-8
    // bytes. A value that goes back to a page's site goes in the page's charset
    // (clsConnect::FormValue).
    static QString formValue(const QString& sText, modDSSock::UrlCharset charset = modDSSock::UrlCharset::Utf8)
    {
        return modDSSock::URLEncodeForm(sText, charset);
    }

signals:
    void GetBidsCompleted(qint32 lErrorCode, const QString& sErrorDescription);
    void UpdateBidsCompleted(qint32 lErrorCode, const QString& sErrorDescription);
    void State(const QString& sMsg, const QString& sProgress, const QString& sMax);
    void Progress();
    void ShowBalance(const QString& sBal);

protected:
    explicit EngineConnector(ConnectorProfile profile);

    // --- What each connector writes ---

    // The account has been set (a connector that chooses its addresses by the engine name does it
    // here).
    virtual void accountChanged() {}
    // Prepare's own part: the engine data keys the connector reads besides MinBid and its
    // addresses, the markers it hands to scraper(). False when Prepare must fail.
    virtual bool readEngineKeys() { return true; }
    // The download: logs in, reads the balance and every keyword, merging them into
    // downloadTarget() (clsConnect::AddKeywordValues). True when the whole list was read; false
    // after storing a code with setLastError (or none: the fall-back 200200 is raised).
    virtual QCoro::Task<bool> GetBids() = 0;
    // The update of the keywords in updateKeywords(); its result is the completion event's.
    virtual QCoro::Task<ConnectorResult> UpdateBids() = 0;
    // Whether an update downloads the keywords first (into a copy that is then dropped): by
    // default after a cancelled run, in a connector that keeps the was-cancelled flag.
    virtual bool downloadBeforeUpdate() const { return m_profile.keepsWasCancelled && m_wasCancelled; }
    // A download failed or was cancelled: what it kept of the engine's pages or session for a later
    // update is dropped (a page-scraping connector's form rows and login time).
    virtual void downloadAbandoned() {}
    // The result of a failed download: the cancel code after Disconnect, else the stored code
    // (200200 "Get Bid failed" when none), the transfer aborted first where the profile says so.
    virtual ConnectorResult downloadFailed();
    // The result of a download that succeeded (by default 0 and "").
    virtual ConnectorResult downloadSucceeded() { return ConnectorResult(); }
    // Whether what a failed download had read is merged into the owner's keywords all the same (by
    // default not: a download cut short leaves them as they were).
    virtual bool keepsPartialDownload() const { return false; }
    // Whether the download hands what it reads to mergeRead, so that a large account's copy can be
    // made while its first requests wait (see mergeRead). A download that reads into
    // downloadTarget() itself finds the copy made first, a slice at a time.
    virtual bool readsThroughMergeRead() const { return false; }

    // --- The shared machinery ---

    // GET of the URL (made absolute against the last URL reached) with the settings applied, and
    // one more GET after a failure or an empty (or marked) reply unless cancelled. False, with
    // sReply "", when cancelled before sending or when the last GET failed (logged); true
    // otherwise, also with an empty reply. headers, when given, go with the request and come back
    // with the reply's header lines.
    QCoro::Task<bool> GetPage(QString& sReply, QStringList* headers, QString sURL);
    // POST of the body in the same way; the reply, or "" when cancelled or failed (logged). A POST
    // the engine answered with a redirection is not sent again when the page it leads to fails.
    QCoro::Task<QString> PostToServer(QString sURL, QString sBody, QStringList headers = QStringList());
    // Why the last request failed, as GetPage and PostToServer log it ("" after a success).
    QString lastRequestFailure() const { return m_failure; }
    // Aborts the transfer in progress.
    void CancelConnect();
    // Waits the seconds on the program's clock while events are delivered (the run is suspended,
    // nothing blocks); Disconnect ends the wait at once.
    QCoro::Task<> pause(int nSeconds);

    // The code and text the run's completion event carries when it fails.
    void setLastError(qint32 lErrorCode, const QString& sErrorDescription);
    qint32 lastErrorCode() const { return m_lastErrorCode; }
    QString lastErrorText() const { return m_lastErrorText; }
    bool wasCancelled() const { return m_wasCancelled; }

    // Where GetBids merges what it reads. The copy of a large account's keywords that a download
    // reads into is made while its first requests wait (see mergeRead); the first call finishes it.
    KeywordCollection& downloadTarget();
    // Merges the keywords read from a reply into downloadTarget() (clsConnect::AddKeywordValues), in
    // their order. While the download's copy of the owner's keywords is still being made, they wait
    // for it, and are merged in their order once it is complete (at the next read, the first call
    // of downloadTarget() or the end of GetBids): the download goes on with its requests meanwhile.
    void mergeRead(const std::vector<std::shared_ptr<clsKeyword>>& read);
    // What the run's keywords are read with (let go when the run ends): the keywords a reply is
    // read into are made by its newKeyword(), and mergeRead keeps those it merged into held
    // keywords for the next reply's.
    ReadKeywords& readKeywords();
    // The keywords an update works on: the owner's keyword objects, in the owner's order.
    KeywordCollection& updateKeywords() { return m_runKeywords; }
    // The scraping helper of the run (made new by every Prepare).
    clsConnect& scraper() { return *m_scraper; }
    // A key of the engine's section of the engine data file ("" when missing).
    QString readEngineKey(const QString& sKey) const;
    // An address of the profile as Prepare read it.
    QString address(const QString& sKey) const { return m_addresses.value(sKey); }

    // Login reuse (ConnectorProfile::loginReuseMinutes).
    bool loginFresh() const;
    void markLoggedIn();
    // The next run logs in again.
    void forgetLogin() { m_lastLogin = QDateTime(); }
    // The time of the last login (invalid before the first).
    QDateTime lastLogin() const { return m_lastLogin; }

    // A page walk: a download that reads pages one after another, each found on the page before
    // (a next-page link, a page number's link or form). startPageWalk begins one with the page
    // just read (or none); followPage tells whether the walk may go on to the next page's address
    // (made absolute against the last URL reached; with the body for a page reached by a post):
    // false, with the reason logged under sLabel, when the link leads where no link may be followed
    // (mayFollowLink), when the walk has followed that address already
    // (a page that links back to one read before would be read for ever), or when the run has
    // followed ConnectorProfile::maxWalkPages pages: the bound is the run's, over all its walks (the
    // web sites of an account, the ad groups of a read), so an account of many walks cannot stall
    // an unattended run. The connector then fails its download with the code it gives a page walk
    // that fails.
    void startPageWalk(const QString& sFirstURL = QString());
    bool followPage(const QString& sURL, const QString& sLabel, const QString& sBody = QString());
    // A walk whose pages the engine counts (nPages, as read from a page) goes ahead only within
    // what is left of the run's ConnectorProfile::maxWalkPages: beyond, the reason is logged under
    // sLabel and the walk fails before it asks for a page.
    bool walkFits(double nPages, const QString& sLabel) const;
    // Raises ShowBalance with the balance the engine gave: an amount in the engine's form
    // (EngineName::amountForm) that a reader who does not know that form would read otherwise, or
    // not at all ("1,000" where "," groups thousands), goes as its value in the point form
    // ("1000.00"); any other text as it came.
    void emitBalance(const QString& sBalance);
    // A count a page states at the start of the text ("1,234 (": pages, keywords), its thousands
    // grouped or not (NumberText::leadingCount: no walk's bound takes one of more than 15 digits);
    // else the decimal reading of the text (0 when it begins with no number).
    static double statedCount(QStringView sText);
    // The log line of a run that reached the bound.
    QString walkBoundText() const;
    // Whether the run has followed as many pages as a run may.
    bool walkBoundReached() const { return m_runPages >= m_profile.maxWalkPages; }
    // Whether the page just read repeats one this walk has read, known by what it lists (sContent:
    // the names of its rows, its links; "" for a page that lists nothing, which repeats none): a
    // site that answers one page whatever page is asked for would have its rows read twice, or for
    // ever. A repeat is logged under sLabel, and the walk fails.
    bool pageRepeats(const QString& sContent, const QString& sLabel);

    // Writes the label and the description to the error log on one line (logText).
    void logError(const QString& sLabel, const QString& sDescription) const;
    // A text from the engine (a reply, a page, a value read from one) as a log line shows it
    // (modCommon::logExcerpt): on one line, without the query of any URL in it, the account's
    // password, the session's cookie values (of four characters or more, of every site and path
    // the session holds) and sessionSecrets() masked, and the login name where it stands on its own
    // (as a value does, not inside another name). The cookie values are also those the engine
    // replaced or let expire in the session: a page may still echo an old one.
    QString logText(const QString& sText) const;
    // What the engine handed out for the run's session besides its cookies (a session key), which
    // a log line must not show; none by default.
    virtual QStringList sessionSecrets() const { return {}; }

    // Whether a link found on the page last reached (a next-page link, a form's action, made
    // absolute against that page) may be followed: under the rule of redirections
    // (HttpClient::mayLeadTo), to the page's own site or one of the engine's sites (scheme, host
    // and port), never from HTTPS to HTTP. When not, the reason is logged under sLabel and the link must not be
    // followed: the caller treats the page as one that failed.
    bool mayFollowLink(const QString& sURL, const QString& sLabel) const;
    // Why such a link must not be followed, as a log line names it (where it leads, and why);
    // "" when it may.
    QString linkRefusal(const QString& sURL) const;

    HttpClient HttpAutoBid;
    ClockTimer tmrStart;
    ClockWait m_wait;

private:
    QCoro::Task<> Connect();
    QCoro::Task<bool> download(KeywordCollection& target);
    QCoro::Task<ConnectorResult> update();
    // One request; false for a failed transfer and for a reply whose status is not 2xx (with
    // m_failure, the line logged, and m_answered when the request is not to be asked again).
    QCoro::Task<bool> request(bool bPost, QString sBody, QStringList* headers, QString& sReply);
    bool needsRetry(bool bOk, const QString& sReply) const;
    // Counts the requests of an update that the engine left without an answer (time-out or lost
    // connection, after the retry); at the second in a row the update is stopped (see update()).
    void noteUpdateRequest(bool bAnswered);
    bool isAction(const QString& sAction) const;
    void failPrepare(const QString& sDescription);
    // After Unload, once no run is in progress: the armed run is run at once, else the connector
    // goes.
    void goAfterUnload();
    void complete(bool bGetBids, const ConnectorResult& result);
    // A failure of the dispatcher itself: the fall-back event (200200 or 200300), then the log line.
    void failConnect(bool bGetBids, const QString& sDescription);
    // A failed download's stored code (200200 "Get Bid failed" when none), the transfer aborted
    // first where the profile says so.
    ConnectorResult storedFailure();
    // The merge of a download that succeeded (DownloadCopy::mergeSome) into the owner's keywords,
    // a slice at a time.
    QCoro::Task<> commitDownload(DownloadCopy& copy);
    // Work done a slice at a time: step works until the slice is due and tells whether it is done.
    using SliceStep = std::function<bool(SteppedWork::Slice&)>;
    // Calls step until it is done, resuming at the next turn of the event loop between slices;
    // after work that took more than half a slice, once more, so that what follows (the
    // completion event and the owner's work on it, too) begins a slice of its own.
    QCoro::Task<> inSlices(SliceStep step);
    // Resumes at the next turn of the event loop, after the events waiting.
    QCoro::Task<> nextTurn();
    // The copy a download reads into, made a short slice at a time from m_copying while the first
    // requests wait; finishCopy() makes what is left of it at once and merges what waited for it.
    void copyStep();
    void finishCopy();
    // Merges keywords read into `target`, in their order (clsConnect::AddKeywordValues).
    void mergeInto(const std::vector<std::shared_ptr<clsKeyword>>& read, KeywordCollection& target);
    // Done with the copy being made (the run leaves it): no further step, nothing waiting.
    void dropCopyInProgress();
    // The keywords a successful update read back that are new to the owner (`started`: the
    // update's keywords when it began).
    void commitReadBack(const KeywordCollection& started);

    ConnectorProfile m_profile;
    KeywordCollection* m_collection = nullptr;
    clsAccount m_account;
    RunContext m_context = RunContext::hidden(); // silent until the window gives its own
    QString m_engineName;
    QString m_action;
    QString m_engineDataFile;
    QHash<QString, QString> m_addresses;
    std::unique_ptr<clsConnect> m_scraper;
    float m_minBid = 0.01f;
    bool m_cancelled = false;
    bool m_wasCancelled = false;
    qint32 m_lastErrorCode = 0;
    QString m_lastErrorText;
    QDateTime m_lastLogin;
    QSet<QString> m_walked;
    QSet<QString> m_walkedContent;
    // The pages the run's walks have followed (the bound is the run's).
    int m_runPages = 0;

    // The update routine is running; the requests it has left unanswered in a row; whether it was
    // stopped for them.
    bool m_updating = false;
    int m_unansweredInRow = 0;
    bool m_engineSilent = false;
    QString m_failure;
    bool m_answered = false;

    // The run: started by the tick, ended after its completion event.
    bool m_running = false;
    bool m_completed = false;
    bool m_unloaded = false;
    KeywordCollection m_runKeywords;
    KeywordCollection* m_target = &m_runKeywords;
    DownloadCopy* m_copy = nullptr;
    QTimer m_copying;
    std::vector<std::vector<std::shared_ptr<clsKeyword>>> m_readWaiting;
    std::optional<ReadKeywords> m_reading;
};

// Lets a connector go through Unload (see EngineConnector).
struct ConnectorUnload
{
    void operator()(EngineConnector* connector) const
    {
        if (connector)
            connector->Unload();
    }
};
using ConnectorPtr = std::unique_ptr<EngineConnector, ConnectorUnload>;
