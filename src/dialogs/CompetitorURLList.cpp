/*
 * Keeps a sorted list of addresses with check boxes, in which the key and not the row identifies
 * an entry. Entries come in unticked through addItem, tick and tickAll set marks but never clear
 * one, and addresses reads the outcome back in the order shown.
 */
#include "CompetitorURLList.h"

#include <QHeaderView>

CompetitorURLList::CompetitorURLList(QWidget* parent) : ReportListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    // A click on the column header sorts again, always ascending.
    connect(header(), &QHeaderView::sectionClicked, this, [this] { sortByColumn(0, Qt::AscendingOrder); });
}

bool CompetitorURLList::addItem(const QString& key, const QString& text)
{
    if (!ReportListView::addItem(key, text))
        return false;
    // Giving the item a check state is what makes Qt draw a check box for it.
    if (QTreeWidgetItem* added = itemByKey(key))
        added->setCheckState(0, Qt::Unchecked);
    return true;
}

void CompetitorURLList::tick(const QString& sAddress)
{
    // A false return does no harm here: the key is then taken, and the lookup below finds the
    // existing entry.
    addItem(keyOf(sAddress), sAddress);
    if (QTreeWidgetItem* entry = itemByKey(keyOf(sAddress)))
        entry->setCheckState(0, Qt::Checked);
}

void CompetitorURLList::tickAll(const QStringList& addresses)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = topLevelItem(i);
        if (addresses.contains(entry->text(0), Qt::CaseInsensitive))
            entry->setCheckState(0, Qt::Checked);
    }
}

QStringList CompetitorURLList::addresses(bool bTickedOnly) const
{
    QStringList listed;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* entry = topLevelItem(i);
        if (entry->text(0).isEmpty() || (bTickedOnly && entry->checkState(0) != Qt::Checked))
            continue;
        listed.append(entry->text(0));
    }
    return listed;
}
