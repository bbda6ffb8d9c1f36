#pragma once

#include "ConnectorRegistry.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "clsAccount.h"
#include "clsKeywords.h"

#include <QObject>
#include <QStringList>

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

    // Listens and writes the engine data file, every "%SIMHOST%" replaced by the server's address.
    bool start(const QByteArray& extraSections = QByteArray());
    // The engine's connector from the registry for an account of the engine; false when the
    // registry has none.
    bool create(const QString& engineName, const QString& userName, const QString& password);
    // Sets the collection (the bench's keywords) and the action, calls Prepare and moves the
    // clock to the start timer's tick.
    void run(const QString& action);
    // Waits (while events are delivered) until a completion event has come; false when none came.
    bool waitForCompletion(int ms = 10000);

    // The recorded events of one kind, without the kind.
    QStringList recorded(const QString& kind) const;
    QStringList completions() const;
    int progressCount() const { return int(events.count(QStringLiteral("Progress"))); }
    // The requests the server received on a path.
    int requestsTo(const QString& path) const;

    // A keyword of the bench's collection (nullptr when missing).
    std::shared_ptr<clsKeyword> keyword(const QString& text) const;
    void addKeyword(const QString& text, const QString& curBid, const QString& newBid = QString());

    // Error.log holds neither the password nor the query of any request the server received.
    bool logIsClean(QString* why) const;
};
