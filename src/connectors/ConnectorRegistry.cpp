/*
 * Resolves engine names to factories held in two function-local statics, one a hash and one an
 * ordered list. Each public method runs installBuiltIn() before touching them, and both create()
 * and hasConnector() decide through factoryOf(), so they agree.
 */
#include "ConnectorRegistry.h"

#include <QHash>

namespace {

QHash<QString, ConnectorRegistry::Factory>& table()
{
    static QHash<QString, ConnectorRegistry::Factory> factories;
    return factories;
}

struct Rule
{
    ConnectorRegistry::NameRule takes;
    ConnectorRegistry::Factory factory;
};

QList<Rule>& rules()
{
    static QList<Rule> list;
    return list;
}

QString keyOf(const QString& sEngineName)
{
    // Folded on entry, lookup and removal alike, so "ABC" and "abc" share one entry.
    return sEngineName.toCaseFolded();
}

ConnectorRegistry::Factory factoryOf(const QString& sEngineName)
{
    const auto named = table().constFind(keyOf(sEngineName));
    if (named != table().cend())
        return *named;
    for (const Rule& rule : std::as_const(rules())) {
        // Rules get the name as passed, not case-folded.
        if (rule.takes(sEngineName))
            return rule.factory;
    }
    return nullptr;
}

} // namespace

ConnectorPtr ConnectorRegistry::create(const QString& sEngineName)
{
    installBuiltIn();
    const Factory factory = factoryOf(sEngineName);
    // Calling an empty std::function would throw, hence the test.
    return ConnectorPtr(factory ? factory() : nullptr);
}

bool ConnectorRegistry::hasConnector(const QString& sEngineName)
{
    installBuiltIn();
    return bool(factoryOf(sEngineName));
}

void ConnectorRegistry::add(const QStringList& engineNames, Factory factory)
{
    // Built-ins go in first, so the caller's insert replaces theirs.
    installBuiltIn();
    for (const QString& name : engineNames)
        table().insert(keyOf(name), factory);
}

void ConnectorRegistry::addRule(NameRule rule, Factory factory)
{
    installBuiltIn();
    rules().append(Rule{std::move(rule), std::move(factory)});
}

void ConnectorRegistry::remove(const QStringList& engineNames)
{
    installBuiltIn();
    for (const QString& name : engineNames)
        table().remove(keyOf(name));
}
