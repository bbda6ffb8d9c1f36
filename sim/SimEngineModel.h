#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// One keyword of an advertiser's account as a simulated engine holds it.
struct SimKeywordRow
{
    QString keyword;
    QString bid;
    QString url;
    QString listingId;
    QString position;
    QString status{}; // an engine that shows a keyword's status: "" for an active one
    // The engine's web site (listing) of the keyword, where the engine has several; "" for the
    // account's first.
    QString webSite = QString();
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
    // When set, the login form of a page-reading engine posts to this site ("http://host:port")
    // in place of its own (a page gone wrong, or one that was tampered with).
    QString loginFormSite;

    // Keywords (any letter case) whose bid change the engine takes with another bid than the one
    // posted, which it then confirms.
    QHash<QString, QString> takenBids;

    bool refusesBid(const QString& keyword) const { return refusedBids.contains(keyword.toCaseFolded()); }
    void refuseBid(const QString& keyword) { refusedBids.insert(keyword.toCaseFolded()); }
    void takeBidAs(const QString& keyword, const QString& bid) { takenBids.insert(keyword.toCaseFolded(), bid); }
    // The bid the engine takes when this one is posted.
    QString bidTaken(const QString& keyword, const QString& posted) const
    {
        return takenBids.value(keyword.toCaseFolded(), posted);
    }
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

    // Further logins to the same account (user name -> password), as an account with several
    // users has them.
    QHash<QString, QString> otherLogins;

    // A login with these credentials (the account's or another login's): a new session, or "" when
    // the engine refuses it (wrong credentials, or faults.refuseLogin).
    QString login(const QString& user, const QString& pass);
    bool hasSession(const QString& session) const { return !session.isEmpty() && m_sessions.contains(session); }
    // The user name a session was opened with; "" for no session.
    QString userOf(const QString& session) const { return m_sessionUsers.value(session); }
    void endSessions()
    {
        m_sessions.clear();
        m_sessionUsers.clear();
    }
    int logins() const { return m_logins; }

    // Sets a keyword's bid: false (nothing changed) for an unknown keyword or a refused one.
    bool setBid(const QString& keyword, const QString& bid);
    // Sets the bid of one row of the model (an engine that holds a text in several places finds the
    // row by its ids): false (nothing changed) for a refused keyword.
    bool setBid(SimKeywordRow& row, const QString& bid);
    // The bid changes accepted so far, "keyword=bid" in order.
    const QStringList& bidChanges() const { return m_bidChanges; }
    // How many bids have changed so far: a market that follows the bids knows when to look again.
    quint64 bidsChanged() const { return m_bidsChanged; }

    // The value of a bid as an engine reads one posted to it and one it holds: an optional "$",
    // digits (grouped in threes by "," or not), an optional "." and digits; nothing for any other
    // text ("1250,00" is no bid to these engines).
    static std::optional<double> bidValue(const QString& text);
    // A bid as the engines' pages show it: two decimals, thousands grouped by "," ("1,250.00").
    static QString shownBid(double value);
    // A count as a page states it, its thousands grouped by the mark ("1,100", "1.100", "1 100"); ""
    // for none ("1100").
    static QString shownCount(qint64 value, const QString& mark);
    // A bid the engine took by other means than setBid (a page that replaces a list).
    void noteBidChanged() { ++m_bidsChanged; }
    // Brings the rows' positions up to date with a market that follows the bids, before a page
    // shows them; none: the positions stand as they are.
    std::function<void()> positionsDue;

private:
    // The position of each keyword's row (folded text), made again when the rows have changed.
    void reindex() const;

    mutable QHash<QString, qsizetype> m_index;
    QHash<QString, QDateTime> m_sessions;
    QHash<QString, QString> m_sessionUsers;
    int m_logins = 0;
    int m_nextSession = 1;
    QStringList m_bidChanges;
    quint64 m_bidsChanged = 0;
};
