#include "EngineConnector.h"

#include "HttpTransfer.h"

// The requests of a run: one at a time through HttpAutoBid, each awaited, each asked once more
// after a failure or an empty reply unless the run has been cancelled meanwhile. The client follows
// the engine's redirections (to the request's host or the connector's other hosts, never from HTTPS
// to HTTP, at most ten steps); a reply whose final status is not 2xx is a failed request, never a
// page to read. A redirection that cannot be followed, and a 3xx answer without a place to go, are
// not asked again: the engine has answered, and a repeated POST would send its body twice. So is a
// POST the engine answered with a redirection whose page then failed: the engine took the body. A
// connector that reads pages gets each reply read by the charset the page declares, and its forms
// go back in that charset (clsConnect::ReadPage).

QCoro::Task<bool> EngineConnector::GetPage(QString& sReply, QStringList* headers, QString sURL)
{
    sReply.clear();
    if (m_cancelled)
        co_return false;
    const QString url = scraper().FormatURL(sURL, HttpAutoBid.URL());
    scraper().SetHttpProperties(HttpAutoBid, url);
    if (headers)
        headers->clear();
    QString reply;
    const QString noBody;
    bool ok = co_await request(false, noBody, headers, reply);
    if (needsRetry(ok, reply) && !m_cancelled && !m_answered) {
        if (HttpAutoBid.State() != HttpClient::StateIdle)
            HttpAutoBid.Abort();
        scraper().SetHttpProperties(HttpAutoBid, url);
        ok = co_await request(false, noBody, headers, reply);
    }
    noteUpdateRequest(ok);
    if (!ok) {
        logError(m_profile.labels.GetPage, m_failure);
        co_return false;
    }
    sReply = reply;
    co_return true;
}

QCoro::Task<QString> EngineConnector::PostToServer(QString sURL, QString sBody, QStringList headers)
{
    if (m_cancelled)
        co_return QString();
    const QString url = scraper().FormatURL(sURL, HttpAutoBid.URL());
    if (HttpAutoBid.State() != HttpClient::StateIdle)
        HttpAutoBid.Abort();
    scraper().SetHttpProperties(HttpAutoBid, url);
    QString reply;
    bool ok = co_await request(true, sBody, &headers, reply);
    if ((!ok || reply.isEmpty()) && !m_cancelled && !m_answered) {
        if (HttpAutoBid.State() != HttpClient::StateIdle)
            HttpAutoBid.Abort();
        scraper().SetHttpProperties(HttpAutoBid, url);
        ok = co_await request(true, sBody, &headers, reply);
    }
    noteUpdateRequest(ok);
    if (!ok) {
        logError(m_profile.labels.PostToServer, m_failure);
        co_return QString();
    }
    co_return reply;
}

QCoro::Task<bool> EngineConnector::request(bool bPost, QString sBody, QStringList* headers, QString& sReply)
{
    sReply.clear();
    m_failure.clear();
    m_answered = false;
    const QStringList sent = bPost && headers ? *headers : QStringList();
    bool ok = false;
    if (bPost) {
        ok = co_await HttpTransfer::post(HttpAutoBid, sBody, sent);
    } else {
        ok = co_await HttpTransfer::get(HttpAutoBid, sent);
    }
    // A POST answered by a redirection that was followed has reached the engine, whatever its page.
    const bool postTaken = bPost && HttpAutoBid.RedirectsFollowed() > 0;
    if (!ok) {
        m_failure = HttpAutoBid.LastErrorText();
        m_answered = HttpAutoBid.LastError() == HttpClient::ErrorRedirect || postTaken;
        co_return false;
    }
    const int status = HttpAutoBid.StatusCode();
    if (!HttpAutoBid.IsSuccessStatus()) {
        m_failure = QStringLiteral("The server answered with the status ") + QString::number(status);
        m_answered = (status >= 300 && status <= 399) || postTaken;
        co_return false;
    }
    sReply = m_profile.readsPages ? scraper().ReadPage(HttpAutoBid.Reply(), HttpAutoBid.ReplyHeaders())
                                  : HttpAutoBid.Reply();
    if (headers && !bPost)
        *headers = HttpAutoBid.ReplyHeaders();
    co_return true;
}

bool EngineConnector::needsRetry(bool bOk, const QString& sReply) const
{
    if (!bOk || sReply.isEmpty())
        return true;
    for (const QString& marker : m_profile.retryMarkers) {
        if (!marker.isEmpty() && sReply.contains(marker, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
