/*
 * Keeps a grid's column order as comma-joined text in the registry and turns it back into a list
 * of indices. Reading passes the stored text through a strict parse that gives either a full
 * permutation of 0 to nColumns - 1 or the default order, so a damaged or missing value never
 * reaches the grid. Writing stores the map as given, so a bad one is only caught at the next read.
 */
#include "ColumnOrder.h"

#include "Globals.h"
#include "RegistryAPI.h"

#include <algorithm>

namespace {

const QString valueName = QStringLiteral("ColumOrder");

} // namespace

namespace ColumnOrder {

QList<int> DefaultOrder(int nColumns)
{
    QList<int> order;
    order.reserve(nColumns);
    for (int i = 0; i < nColumns; ++i)
        order << i;
    return order;
}

QList<int> Parse(const QString& sText, int nColumns)
{
    const QStringList items = sText.split(QLatin1Char(','));
    if (sText.isEmpty() || items.size() != nColumns)
        return DefaultOrder(nColumns);
    QList<int> order;
    QList<bool> taken(nColumns, false);
    for (const QString& item : items) {
        const QString digits = item.trimmed();
        // The digit test keeps out signed texts such as "+3" or "-1", which toInt would take.
        // toInt then clears ok for a number too large for an int.
        bool ok = !digits.isEmpty() &&
                  std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int index = ok ? digits.toInt(&ok) : -1;
        // With exactly nColumns items, refusing repeats is enough to make a permutation: "0,2,2"
        // for three columns fails at the second 2 and gives 0, 1, 2. The range test must come
        // before taken[index] is read.
        if (!ok || index >= nColumns || taken[index])
            return DefaultOrder(nColumns);
        taken[index] = true;
        order << index;
    }
    return order;
}

QString Format(const QList<int>& columnMap)
{
    QStringList items;
    items.reserve(columnMap.size());
    for (int index : columnMap)
        items << QString::number(index);
    return items.join(QLatin1Char(','));
}

QList<int> Read(int nColumns)
{
    const QString stored = RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, valueName,
                                                         RegistryAPI::REG_SZ, QString())
                               .toString();
    return Parse(stored, nColumns);
}

void Write(const QList<int>& columnMap)
{
    RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference);
    RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, valueName, RegistryAPI::REG_SZ,
                                  Format(columnMap));
}

} // namespace ColumnOrder
