#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// One keyword of an advertiser's account as a simulated engine holds it.
struct SimKeywordRow
{
    QString keyword;
    QString bid;
    QString url;
    QString listingId;
    QString position;
};

// What a simulated engine is told to get wrong. Transport faults (hang, a dropped connection, a
// reply cut short) are the server's, per route (SimServer::setFault); these are the engine's own.
struct SimEngineFaults
{
    bool refuseLogin = false;
    // Keywords (any letter case) whose bid changes the engine refuses.
    QSet<QString> refusedBids;
    // The page of the keyword list (from 1) that fails; 0 for none.
    int failPage = 0;
    // Routes (as the party names them) that answer a reply the connector cannot read.
    QSet<QString> malformedRoutes;

    bool refusesBid(const QString& keyword) const { return refusedBids.contains(keyword.toCaseFolded()); }
    void refuseBid(const QString& keyword) { refusedBids.insert(keyword.toCaseFolded()); }
};

// The advertiser's account on one simulated engine: the login, the balance, the keywords with
// their bids, URLs, ids and positions, how many keywords a page of the list shows, and the
// sessions the engine has handed out. A change the engine accepts is made in the model, so a
// download after an update sees it.
class SimEngineModel
{
public:
    explicit SimEngineModel(const QString& engineName = QString()) : engineName(engineName) {}

    QString engineName;
    QString userName;
    QString password;
    QString accountId;
    QString balance;
    int pageSize = 100;
    QList<SimKeywordRow> rows;
    SimEngineFaults faults;

    // Adds a keyword row; the listing id and position are numbered when not given.
    SimKeywordRow& addKeyword(const QString& keyword, const QString& bid, const QString& url = QString());
    // The row of a keyword (any letter case), or nullptr.
    SimKeywordRow* row(const QString& keyword);
    const SimKeywordRow* row(const QString& keyword) const;

    // The rows of a page of the keyword list (from 1) and the number of pages (at least 1).
    QList<SimKeywordRow> page(int n) const;
    int pageCount() const;

    // A login with these credentials: a new session, or "" when the engine refuses it (wrong
    // credentials, or faults.refuseLogin).
    QString login(const QString& user, const QString& pass);
    bool hasSession(const QString& session) const { return !session.isEmpty() && m_sessions.contains(session); }
    void endSessions() { m_sessions.clear(); }
    int logins() const { return m_logins; }

    // Sets a keyword's bid: false (nothing changed) for an unknown keyword or a refused one.
    bool setBid(const QString& keyword, const QString& bid);
    // The bid changes accepted so far, "keyword=bid" in order.
    const QStringList& bidChanges() const { return m_bidChanges; }

private:
    QHash<QString, QDateTime> m_sessions;
    int m_logins = 0;
    int m_nextSession = 1;
    QStringList m_bidChanges;
};
