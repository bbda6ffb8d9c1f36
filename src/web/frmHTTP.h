#pragma once

#include "HttpClient.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

// The request pool: a hidden window that runs several HTTP requests at once, one per slot, and
// reports the end of every request with one Completed event. Each slot owns its client (Http1, with
// a network manager of its own, so thirty slots really open thirty connections to one host) and its
// time-out timer (tmrHttpTimeout); tmrCancel watches a cancel until every aborted transfer is over.
//
// Its user creates it, sets Connections, calls Load, hands requests to slots with Connect and
// refills a slot when it reports; Disconnect cancels; Unload ends it. The pool decides nothing
// about success: Completed carries the HTTP status with the reply text, or one of the pool's own
// status values with its text.
//
// Every Connect gets exactly one Completed: a whole reply gives its status and text (an empty
// body gives HttpStatusEmptyData); a failed transfer HttpStatusEmptyData; a time-out
// HttpStatusTimeout (also when part of a reply had arrived: a page cut short is never handed on);
// a cancel HttpStatusCancelled; a request that cannot start HttpStatusStartError, delivered just
// after Connect returns; a request handed to a slot that is still busy HttpStatusTimeout.
// Disconnect always ends with Cancelled (unless it was started by an unload request).
class frmHTTP : public QObject
{
    Q_OBJECT

public:
    // The pool's own status values of Completed; any other status is the reply's HTTP status.
    enum HttpPoolStatus {
        HttpStatusStartError = 10100, // the request did not start (sData: the slot's Reply)
        HttpStatusTimeout = 10200,    // "Time out"
        HttpStatusCancelled = 10300,  // "Cancelled"
        HttpStatusEmptyData = 10400   // "Connection Error: FileData empty"
    };

    enum SlotState { SlotIdle = 0, SlotRunning = 1, SlotTimedOut = 2, SlotCancelled = 3, SlotReported = 4 };

    // One row of the slot table.
    struct PoolSlot
    {
        QString URL;      // the URL of the slot's request, its scheme completed
        QString Method;   // the submit method given to Connect
        QString Reply;    // the reply body of the slot's last whole reply
        QString PostData; // the post body ("" when none was given)
        SlotState State = SlotIdle;
        // The HTTP status of the slot's last whole reply, an empty one included (so a user can tell
        // an empty reply, reported as HttpStatusEmptyData, from a failed transfer); 0 when none came.
        int ReplyStatus = 0;
    };

    // Why Load failed.
    struct LoadError
    {
        quint32 number = 0;
        QString source;
        QString description;
    };
    static constexpr quint32 InvalidConnectionValue = 0x800403E8u;

    explicit frmHTTP(QObject* parent = nullptr);
    ~frmHTTP() override;

    // The number of slots, numbered 1 to Connections; set before Load.
    int Connections() const { return m_connections; }
    void setConnections(int nConnections);

    // Reads the connection settings and creates the slots. False, with *error, when Connections is
    // 0 or less. A second Load changes nothing.
    bool Load(LoadError* error = nullptr);
    bool isLoaded() const { return !m_slots.empty(); }

    // Starts one request on slot Index. A method of "POST" (any case) posts sPostData; any other
    // method gets.
    void Connect(int Index, const QString& sURL, const QString& sSubmitMethod, const QString& sPostData = QString());

    // Aborts every running request; each reports Completed, and Cancelled follows once every aborted
    // transfer is over. The slots are aborted one per turn of the event loop, the first at once:
    // the events pending after one slot's abort (its Completed among them) are delivered before the
    // next slot's. A further Disconnect meanwhile starts again from the first slot.
    void Disconnect();

    // Asks the window to end. With no request running it ends (is deleted) when control returns to
    // the event loop and true is returned. Otherwise the running requests are cancelled, false is
    // returned, and the window ends itself once the cancel is over, without raising Cancelled.
    bool Unload();

    // The slot table, the controls of a slot and the cancel timer (1-based Index).
    PoolSlot slotAt(int Index) const;
    HttpClient* Http1(int Index) const;
    QTimer* tmrHttpTimeout(int Index) const;
    QTimer* tmrCancel() { return &m_tmrCancel; }

    // The time-out timer's interval for a time-out in seconds: up to 62 s as given, 60 s above
    // that; the default of 30 s for 0 or less (no request runs without a time-out).
    static constexpr int defaultTimeOut = 30;
    static int timeoutInterval(int nTimeOutSeconds);
    // The time-out in seconds read from the settings by Load.
    int timeOutSeconds() const { return m_timeOut; }

signals:
    void Completed(int Index, int Status, const QString& sData);
    void Cancelled();
    void Progress(int Index, qint64 Count, qint64 Size);

private:
    struct Slot
    {
        PoolSlot table;
        std::unique_ptr<HttpClient> client;
        std::unique_ptr<QTimer> timer;
        // A request handed over while the client was busy: what the request it cut short still
        // owes (SlotIdle: nothing), and how many such hand-overs wait for their report.
        SlotState supersededState = SlotIdle;
        int owedTimeouts = 0;
    };

    struct Report
    {
        int status;
        QString data;
    };

    void getSocketSetting();
    void ResetSocket(int Index);
    Slot* slotFor(int Index);
    void clientStateChanged(int Index, int nState);
    void timerTick(int Index);
    void cancelTick();
    // Aborts the first running slot from nFirst on and comes back for the rest in the next turn of
    // the event loop; after the last slot, starts the cancel timer. Only the latest Disconnect's
    // walk goes on.
    void disconnectFrom(int nFirst, quint64 nWalk);
    // The report of a request that ended in the given state, from the slot's Reply.
    static Report reportFor(SlotState state, const PoolSlot& slot, int nStatusCode);
    // Reports the requests of a slot that was handed requests while busy.
    void reportOwed(int Index);
    void emitReports(int Index, const QList<Report>& reports);

    int m_connections = 0;
    std::vector<Slot> m_slots;
    QTimer m_tmrCancel;
    bool m_bUnloadPending = false;
    quint64 m_disconnectWalk = 0;

    // Connection settings read by Load.
    int m_accessType = 1;
    QString m_proxy;
    QString m_port;
    int m_timeOut = 0;
    QString m_userName;
    QString m_password;
};
