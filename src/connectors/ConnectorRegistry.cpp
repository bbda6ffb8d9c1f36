#include "ConnectorRegistry.h"

#include <QHash>

namespace {

QHash<QString, ConnectorRegistry::Factory>& table()
{
    static QHash<QString, ConnectorRegistry::Factory> factories;
    return factories;
}

QString keyOf(const QString& sEngineName)
{
    return sEngineName.toCaseFolded();
}

} // namespace

ConnectorPtr ConnectorRegistry::create(const QString& sEngineName)
{
    installBuiltIn();
    const Factory factory = table().value(keyOf(sEngineName));
    return ConnectorPtr(factory ? factory() : nullptr);
}

bool ConnectorRegistry::hasConnector(const QString& sEngineName)
{
    installBuiltIn();
    return table().contains(keyOf(sEngineName));
}

void ConnectorRegistry::add(const QStringList& engineNames, Factory factory)
{
    installBuiltIn();
    for (const QString& name : engineNames)
        table().insert(keyOf(name), factory);
}

void ConnectorRegistry::remove(const QStringList& engineNames)
{
    installBuiltIn();
    for (const QString& name : engineNames)
        table().remove(keyOf(name));
}
