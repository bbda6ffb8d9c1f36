#pragma once

#include "ConnectorRegistry.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "clsAccount.h"
#include "clsKeywords.h"

#include <QObject>
#include <QStringList>
#include <QUrlQuery>

#include <memory>

// The bench a connector is tried on: its own program and Windows folders, the simulator with the
// simulated engines, the shipped engine data file pointed at the simulator (and extra sections a
// test adds), and one account with its keywords. It makes the connector through the registry, as
// the account window does, runs it and records every event in order:
//   "State|<msg>|<progress>|<max>", "Progress", "ShowBalance|<balance>",
//   "GetBidsCompleted|<code>|<text>", "UpdateBidsCompleted|<code>|<text>".
class ConnectorBench : public QObject
{
    Q_OBJECT

public:
    ConnectorBench();
    ~ConnectorBench() override;

    TestEnvironment env;
    SimServer server;
    SimEngines engines;
    clsAccount account;
    clsKeywords keywords;
    ConnectorPtr connector;
    QStringList events;
    // The requests the server had received before the step a test looks at (see getBids).
    qsizetype seen = 0;

    // The engine data file the program ships.
    static QString dataFile();
    // Serves the engine through a Party(model, dataFile()) whose account has the login and the
    // balance given; the party.
    template <class Party>
    Party* installParty(const QString& engineName, const QString& userName, const QString& password,
                        const QString& balance)
    {
        Party* made = nullptr;
        engines.install(server, engineName, [&made](SimEngineModel& m) {
            auto p = std::make_unique<Party>(m, dataFile());
            made = p.get();
            return p;
        });
        SimEngineModel& m = engines.model(engineName);
        m.userName = userName;
        m.password = password;
        m.balance = balance;
        return made;
    }
    // Serves a page-reading engine ("7Search", "Sprinks.com", "Xuppa(Bay9)", "Lycos" or "Google")
    // through its own party, as installParty does.
    void installPageParty(const QString& engineName, const QString& userName, const QString& password,
                          const QString& balance);
    // Writes a key of the account's engine section of the engine data file.
    void setEngineKey(const QString& key, const QString& value);

    // Listens and writes the engine data file, every "%SIMHOST%" replaced by the server's address.
    // False at once, with a message saying why, when the shipped file is not there (a test binary
    // started outside ctest): no connector then ever leaves loopback.
    bool start(const QByteArray& extraSections = QByteArray());
    // The engine's connector from the registry for an account of the engine; false when the
    // registry has none.
    bool create(const QString& engineName, const QString& userName, const QString& password);
    // Sets the collection (the bench's keywords) and the action, calls Prepare and moves the
    // clock to the start timer's tick.
    void run(const QString& action);
    // Waits (while events are delivered) until a completion event has come; false when none came.
    bool waitForCompletion(int ms = 10000);

    // Runs the action from an empty record, the requests so far seen, and waits for its completion.
    void runToEnd(const QString& action, int ms = 10000);
    // A download that must succeed (runToEnd); then the record is emptied again and the requests so
    // far are seen.
    void getBids();

    // The recorded events of one kind, without the kind.
    QStringList recorded(const QString& kind) const;
    QStringList completions() const;
    int progressCount() const { return int(events.count(QStringLiteral("Progress"))); }
    // The requests the server received on a path.
    int requestsTo(const QString& path) const;

    // The requests received on a path since `seen`, of one method ("" for every method).
    QList<SimRequest> requestsSince(const QString& path, const QString& method = QString()) const;
    // The form bodies posted to a path since `seen` (a "+" read as a blank).
    QList<QUrlQuery> formsPostedTo(const QString& path) const;

    // A keyword of the bench's collection (nullptr when missing).
    std::shared_ptr<clsKeyword> keyword(const QString& text) const;
    void addKeyword(const QString& text, const QString& curBid, const QString& newBid = QString());
    // n keywords "keyword 1" to "keyword n", each with the bid as CurBid and NewBid.
    void addKeywords(int n, const QString& bid);
    // An update of n unchanged keywords: when it fits the engine's limit, it sends its requests and
    // ends with 0 and the success text; when not, it ends with 200300 "Error occured while update
    // bids" before any request, with the label and "Overflow" logged.
    void checkUpdateSize(int n, bool fits, const QString& successText, const QByteArray& label);
    // A download that fails with the completion given while the model's page failPage fails, then,
    // the fault gone, an update of a keyword's new bid: the update logs in and reads the whole list
    // again first (the rows the failed download had read are not posted alone), and the engine
    // takes the bid.
    void checkUpdateAfterFailedDownload(SimEngineModel& model, int failPage, const QString& failure,
                                        const QString& keyword, const QString& curBid, const QString& newBid);
    // The bench's keywords as "text|CurBid|NewBid|source|URL", in order.
    QStringList snapshot() const;
    // What the account's keyword files hold once the bench's keywords are saved to them: the
    // keywords a window loads from them (nothing when the files could not be written).
    std::unique_ptr<clsKeywords> savedAndLoaded();
    // The same as "text|CurBid" (the bid read as the program reads its files, written "0.00"; ""
    // for none), in order.
    QStringList filesHold();

    // Error.log holds neither the password nor the query of any request the server received.
    bool logIsClean(QString* why) const;

    // The end of a test: the bench goes; the log read before must be clean (logIsClean) and hold
    // none of the texts given (failing with sWhat).
    static void close(std::unique_ptr<ConnectorBench>& bench, const QList<QByteArray>& absent = {},
                      const char* sWhat = "");

signals:
    void completed();
};
