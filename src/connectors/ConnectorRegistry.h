#pragma once

#include "EngineConnector.h"

#include <QString>
#include <QStringList>

#include <functional>

// Which connector serves which engine: a table of engine names (compared whole, ignoring letter
// case) and the functions that make a new connector, and beside it rules that take a whole family of
// names (every Google edition, also one a downloaded engine data file adds); a name in the table
// wins over the rules, an earlier rule over a later one. The account window asks it for the connector
// of its account's engine; an engine without a connector (Overture, the Nordic Espotting editions)
// gets none. The program's connectors are entered by installBuiltIn() the first time the table is
// used.
class ConnectorRegistry
{
public:
    using Factory = std::function<EngineConnector*()>;
    using NameRule = std::function<bool(const QString&)>;

    // A new connector for the engine, or none.
    static ConnectorPtr create(const QString& sEngineName);
    static bool hasConnector(const QString& sEngineName);

    // Enters a factory for the engine names; a name entered again gets the later factory.
    static void add(const QStringList& engineNames, Factory factory);
    static void remove(const QStringList& engineNames);
    // Enters a factory for every engine name the rule takes.
    static void addRule(NameRule rule, Factory factory);

private:
    // The program's connectors, one line each (EngineConnectors.cpp).
    static void installBuiltIn();
};
