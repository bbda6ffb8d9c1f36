/*
 * Runs a pool of HTTP clients, each in a slot with its own time-out timer, and reports how each
 * request ended through Completed. Load builds the slots and has to succeed before Connect can
 * start anything. A request ends when its client turns idle or, failing that, at a later tick of
 * the slot's timer; the slot's State records which of them has reported, so that the other stays
 * silent. Disconnect cancels the running slots one by one, and cancelTick then waits for their
 * clients before it emits Cancelled or finishes an Unload.
 */
#include "frmHTTP.h"

#include "Globals.h"
#include "NumberText.h"
#include "RegistryAPI.h"
#include "clsPreference.h"
#include "modCommon.h"

#include <QPointer>

using namespace RegistryAPI;

namespace {

const QString timeOutText = QStringLiteral("Time out");
const QString cancelledText = QStringLiteral("Cancelled");
const QString emptyDataText = QStringLiteral("Connection Error: FileData empty");

constexpr int subscriptError = 9;
const QString subscriptErrorText = QStringLiteral("Subscript out of range");

QString preference(const char* name, const char* sDefault)
{
    return GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, QLatin1String(name), REG_SZ, QLatin1String(sDefault))
        .toString();
}

} // namespace

frmHTTP::frmHTTP(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmHTTP"));
    m_tmrCancel.setObjectName(QStringLiteral("tmrCancel"));
    m_tmrCancel.setInterval(800);
    connect(&m_tmrCancel, &QTimer::timeout, this, &frmHTTP::cancelTick);
}

frmHTTP::~frmHTTP()
{
    m_tmrCancel.stop();
    for (Slot& slot : m_slots) {
        // Timers and clients are silenced while the members are still whole: a client that changes
        // state as it is destroyed would otherwise call back into slots that are going away.
        slot.timer->stop();
        slot.client->disconnect(this);
    }
}

void frmHTTP::setConnections(int nConnections)
{
    // The count is fixed once the slots exist, as disconnectFrom walks up to m_connections and
    // expects a slot for each number.
    if (!isLoaded())
        m_connections = nConnections;
}

int frmHTTP::timeoutInterval(int nTimeOutSeconds)
{
    // No request goes without a time-out: an endless transfer must end.
    if (nTimeOutSeconds <= 0)
        return defaultTimeOut * 1000;
    // 10 seconds give 10000 ms and 62 give 62000; from 63 up the result is 60000.
    return nTimeOutSeconds <= 62 ? nTimeOutSeconds * 1000 : 60000;
}

void frmHTTP::getSocketSetting()
{
    // The defaults come first because either number below can fail to parse and end the reading.
    // An unreadable AccessType leaves a direct connection without a proxy; an unreadable TimeOut
    // keeps the proxy but leaves no login, and the time-out of 0 makes timeoutInterval use its
    // default.
    m_accessType = 1;
    m_proxy.clear();
    m_port.clear();
    m_timeOut = 0;
    m_userName.clear();
    m_password.clear();

    QString error;
    qint16 number = 0;
    const auto fail = [&] { modCommon::WriteErrorLog(QStringLiteral("frmHTTP_GetsocketSetting error :  ") + error); };
    if (!NumberText::toInt16(preference("AccessType", "1"), &number, QStringLiteral("the preference AccessType"),
                             &error))
        return fail();
    m_accessType = number;
    m_proxy = preference("Proxy", "");
    m_port = preference("Port", "8080");
    if (!NumberText::toInt16(preference("TimeOut", "30"), &number, QStringLiteral("the preference TimeOut"), &error))
        return fail();
    m_timeOut = number;
    m_userName = clsPreference::storedHTTPUserName();
    m_password = clsPreference::storedHTTPPassword();
}

bool frmHTTP::Load(LoadError* error)
{
    // A second call changes nothing: the slots and the preferences read the first time stay.
    if (isLoaded())
        return true;
    getSocketSetting();
    if (m_connections <= 0) {
        if (error)
            *error = LoadError{InvalidConnectionValue, QStringLiteral("frmHTTP.Form_load"),
                               QStringLiteral("frmHTTP.Form_load: Invalid Connection Value")};
        return false;
    }

    m_slots.resize(size_t(m_connections));
    for (int i = 1; i <= m_connections; ++i) {
        // The handlers below capture the slot's number rather than its address and look the slot
        // up when they run. Slots are numbered from 1 outside and from 0 in the vector.
        Slot& slot = m_slots[size_t(i - 1)];
        slot.client = std::make_unique<HttpClient>();
        slot.timer = std::make_unique<QTimer>();
        slot.timer->setObjectName(QStringLiteral("tmrHttpTimeout"));
        HttpClient* client = slot.client.get();
        connect(client, &HttpClient::StateChanged, this, [this, i](int nState) { clientStateChanged(i, nState); });
        connect(client, &HttpClient::Progress, this, [this, i, client](qint64 count, qint64 size) {
            // Progress signalled in other states, such as while a request is being sent, is not
            // passed on, so receivers see only the reply's bytes counted.
            if (client->State() == HttpClient::StateReceivingHeader || client->State() == HttpClient::StateReceiving)
                emit Progress(i, count, size);
        });
        connect(slot.timer.get(), &QTimer::timeout, this, [this, i] { timerTick(i); });
        // The proxy is handed over only here, so a preference changed after Load does not reach
        // these clients.
        if (!m_proxy.isEmpty() && m_accessType == 2) {
            client->setProxy(modCommon::trimBlanks(m_proxy) + QLatin1Char(':') + modCommon::trimBlanks(m_port));
            if (!m_password.isEmpty() && !m_userName.isEmpty()) {
                client->setProxyPassword(m_password);
                client->setProxyUserName(m_userName);
            }
        }
    }
    return true;
}

frmHTTP::Slot* frmHTTP::slotFor(int Index)
{
    // The test against 1 comes first, since a negative number cast to size_t would turn into a
    // huge one. Before Load there are no slots, so every number gives null.
    if (Index < 1 || size_t(Index) > m_slots.size())
        return nullptr;
    return &m_slots[size_t(Index - 1)];
}

frmHTTP::PoolSlot frmHTTP::slotAt(int Index) const
{
    if (Index < 1 || size_t(Index) > m_slots.size())
        return PoolSlot();
    return m_slots[size_t(Index - 1)].table;
}

HttpClient* frmHTTP::Http1(int Index) const
{
    if (Index < 1 || size_t(Index) > m_slots.size())
        return nullptr;
    return m_slots[size_t(Index - 1)].client.get();
}

QTimer* frmHTTP::tmrHttpTimeout(int Index) const
{
    if (Index < 1 || size_t(Index) > m_slots.size())
        return nullptr;
    return m_slots[size_t(Index - 1)].timer.get();
}

void frmHTTP::ResetSocket(int Index)
{
    // Only the table's reply, post data, state and status are cleared; the transfer, the timer and
    // the time-outs still owed are left alone.
    if (Slot* slot = slotFor(Index)) {
        slot->table.Reply.clear();
        slot->table.PostData.clear();
        slot->table.State = SlotIdle;
        slot->table.ReplyStatus = 0;
    }
}

void frmHTTP::Connect(int Index, const QString& sURL, const QString& sSubmitMethod, const QString& sPostData)
{
    QString url = sURL;
    if (url.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        url = QStringLiteral("http://") + url;

    const auto startFailed = [this, Index](int number, const QString& description, const QString& sLogURL,
                                           const QString& sData) {
        // The query is cut from the logged URL, which keeps the values it carries out of the log.
        modCommon::WriteErrorLog(QStringLiteral("frmHTTP_Connect_Error: ") + QString::number(number) +
                                 QStringLiteral(" - ") + description + QStringLiteral("\r\nURL: ") +
                                 modCommon::urlWithoutQuery(sLogURL));
        // Reported once control is back with the caller, whose bookkeeping for the request is then
        // in place.
        QMetaObject::invokeMethod(
            this, [this, Index, sData] { emit Completed(Index, HttpStatusStartError, sData); }, Qt::QueuedConnection);
    };

    Slot* slot = slotFor(Index);
    // A wrong slot number is reported through Completed as well, so the caller gets an answer for
    // this request too.
    if (!slot)
        return startFailed(subscriptError, subscriptErrorText, url, QString());
    HttpClient& client = *slot->client;

    if (client.Busy()) {
        // The slot's earlier transfer is still going: the new request does not start and is
        // reported as a time-out; a request cut short that was not reported yet is reported first.
        const SlotState state = slot->table.State;
        // Only the first hand-over records the request that was cut short. If B and then C arrive
        // while A runs, A's state is kept, owedTimeouts reaches 2, and reportOwed later sends A's
        // report followed by two time-outs. A slot already in SlotReported records nothing, as its
        // report has gone out.
        if (slot->owedTimeouts == 0 && (state == SlotRunning || state == SlotTimedOut || state == SlotCancelled))
            slot->supersededState = state;
        ++slot->owedTimeouts;
        slot->table.State = SlotTimedOut;
        // The timer is the fallback for a client that does not turn idle. It starts before Abort,
        // because an abort that ends at once stops it in clientStateChanged, and a start after
        // that would leave it ticking.
        if (slot->timer->interval() > 0)
            slot->timer->start();
        client.Abort();
        return;
    }

    ResetSocket(Index);
    slot->table.URL = url;
    slot->table.Method = sSubmitMethod;
    slot->table.PostData = sPostData;
    const int interval = timeoutInterval(m_timeOut);
    slot->timer->setInterval(interval);
    client.setURL(url);
    // The client's own time-out is switched off so that the slot's timer alone decides when a
    // request is late.
    client.setTimeOut(0);
    // State and timer are set before the start, so that a state change signalled from within it
    // already finds the slot running.
    slot->table.State = SlotRunning;
    if (interval > 0)
        slot->timer->start();
    // Any method other than POST, letter case ignored, is sent as a GET.
    const bool started = sSubmitMethod.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0
                             ? client.startPost(slot->table.PostData)
                             : client.startGet();
    if (!started) {
        slot->timer->stop();
        // The failure is reported by startFailed, so an idle signal that still follows must find
        // nothing left to report.
        slot->table.State = SlotReported;
        startFailed(client.LastError(), client.LastErrorText(), slot->table.URL, slot->table.Reply);
    }
}

frmHTTP::Report frmHTTP::reportFor(SlotState state, const PoolSlot& slot, int nStatusCode)
{
    // A reply that holds text wins over the state: a request that timed out halfway through its
    // body is reported with the client's status code and the part received, not as a time-out.
    if (!slot.Reply.isEmpty())
        return Report{nStatusCode, slot.Reply};
    switch (state) {
    case SlotTimedOut:
        return Report{HttpStatusTimeout, timeOutText};
    case SlotCancelled:
        return Report{HttpStatusCancelled, cancelledText};
    default:
        return Report{HttpStatusEmptyData, emptyDataText};
    }
}

void frmHTTP::clientStateChanged(int Index, int nState)
{
    Slot* slot = slotFor(Index);
    if (!slot || nState != HttpClient::StateIdle)
        return;
    slot->timer->stop();
    // Owed reports go first, because the slot's state then belongs to the hand-over in Connect and
    // not to a single request.
    if (slot->owedTimeouts > 0)
        return reportOwed(Index);

    const SlotState state = slot->table.State;
    // A slot that is idle or has reported ends here, which keeps a late idle signal from causing a
    // second Completed.
    if (state != SlotRunning && state != SlotTimedOut && state != SlotCancelled)
        return;
    slot->table.Reply = slot->client->Reply();
    slot->table.ReplyStatus = slot->client->StatusCode();
    const Report report = reportFor(state, slot->table, slot->client->StatusCode());
    // Set before the signal, since a receiver may call Connect on this slot from within it and the
    // new SlotRunning must not be overwritten. A cancelled slot keeps its state until ResetSocket
    // clears it.
    if (state != SlotCancelled)
        slot->table.State = SlotReported;
    emitReports(Index, {report});
}

void frmHTTP::reportOwed(int Index)
{
    Slot* slot = slotFor(Index);
    QList<Report> reports;
    if (slot->supersededState != SlotIdle) {
        // The request that was cut short by the hand-over: a time-out unless it was being cancelled.
        const SlotState state = slot->supersededState == SlotCancelled ? SlotCancelled : SlotTimedOut;
        // When the timer brought us here the client may still be busy; its reply is then
        // unfinished and is left out, which makes the report a plain time-out or cancellation.
        slot->table.Reply = slot->client->Busy() ? QString() : slot->client->Reply();
        reports.append(reportFor(state, slot->table, slot->client->StatusCode()));
    }
    for (int i = 0; i < slot->owedTimeouts; ++i)
        reports.append(Report{HttpStatusTimeout, timeOutText});
    // The reports are complete by now, and the books are cleared before any of them is sent: a
    // receiver that calls Connect starts from a clean slot.
    slot->supersededState = SlotIdle;
    slot->owedTimeouts = 0;
    slot->table.State = SlotReported;
    emitReports(Index, reports);
}

void frmHTTP::emitReports(int Index, const QList<Report>& reports)
{
    // A receiver may delete this object during the signal; the guarded pointer then turns null and
    // the remaining reports are dropped.
    QPointer<frmHTTP> self(this);
    for (const Report& report : reports) {
        emit Completed(Index, report.status, report.data);
        if (!self)
            return;
    }
}

void frmHTTP::timerTick(int Index)
{
    Slot* slot = slotFor(Index);
    if (!slot)
        return;
    // The first tick only marks and aborts, and the timer keeps running. The state changes before
    // Abort because an abort that ends at once would otherwise be reported as empty data instead
    // of a time-out.
    if (slot->table.State == SlotRunning) {
        // The transfer is aborted; its client reports when it is idle, or the next tick does.
        slot->table.State = SlotTimedOut;
        slot->client->Abort();
        return;
    }
    slot->timer->stop();
    if (slot->owedTimeouts > 0)
        return reportOwed(Index);
    // The second tick: the client has not turned idle within another whole interval, so the
    // time-out is reported without it, and its later idle signal is ignored.
    if (slot->table.State == SlotTimedOut) {
        slot->table.State = SlotReported;
        emitReports(Index, {Report{HttpStatusTimeout, timeOutText}});
    }
}

void frmHTTP::Disconnect()
{
    // The new walk number makes a step still queued from an earlier Disconnect return at once, so
    // two walks do not run side by side.
    disconnectFrom(1, ++m_disconnectWalk);
}

void frmHTTP::disconnectFrom(int nFirst, quint64 nWalk)
{
    if (nWalk != m_disconnectWalk)
        return;
    for (int i = nFirst; i <= m_connections; ++i) {
        Slot* slot = slotFor(i);
        if (!slot) {
            modCommon::WriteErrorLog(QStringLiteral("frmHTTP_Disconnect_error: ") + QString::number(subscriptError) +
                                     QStringLiteral(" - ") + subscriptErrorText);
            break;
        }
        // Slots that have timed out are skipped as well, as their transfer has been aborted
        // already.
        if (slot->table.State != SlotRunning)
            continue;
        slot->table.State = SlotCancelled;
        slot->client->Abort();
        // The events that follow the abort run before the next slot is taken.
        QTimer::singleShot(0, this, [this, i, nWalk] { disconnectFrom(i + 1, nWalk); });
        return;
    }
    // Also after an error above: whoever waits for Cancelled gets it.
    m_tmrCancel.start();
}

void frmHTTP::cancelTick()
{
    for (const Slot& slot : m_slots) {
        // One cancelled client that is still busy puts everything off to the next tick, 800 ms
        // later.
        if (slot.table.State == SlotCancelled && slot.client->Busy())
            return;
    }
    // Stopped before the signal, so that a receiver that calls Disconnect again does not have its
    // newly started timer stopped here.
    m_tmrCancel.stop();
    if (m_bUnloadPending) {
        m_bUnloadPending = false;
        deleteLater();
        return;
    }
    emit Cancelled();
}

bool frmHTTP::Unload()
{
    for (const Slot& slot : m_slots) {
        // One running slot is enough to put the deletion off, since Disconnect takes care of the
        // others. False tells the caller that cancelTick will delete the object later, without
        // emitting Cancelled.
        if (slot.table.State == SlotRunning) {
            m_bUnloadPending = true;
            Disconnect();
            return false;
        }
    }
    deleteLater();
    return true;
}
