#pragma once

#include "ReportListView.h"

#include <QStringList>

// The list of the competitor URL editor: one column "URLs", every entry with a check box and keyed
// by its address (keyOf; keys matched without regard to case), always sorted by address, ascending;
// several entries may be selected.
class CompetitorURLList : public ReportListView
{
    Q_OBJECT

public:
    explicit CompetitorURLList(QWidget* parent = nullptr);

    // Adds an unticked entry; false when the key is taken.
    bool addItem(const QString& key, const QString& text) override;

    // Ticks the entry of the address, adding it first when it is not listed.
    void tick(const QString& sAddress);
    // Ticks every entry whose address equals one of the addresses, without regard to case.
    void tickAll(const QStringList& addresses);

    // The addresses of the entries in list order (empty ones left out), all or only the ticked.
    QStringList addresses(bool bTickedOnly) const;

    // The key of an address's entry, as clsURL::AddURLList keys the entries it adds.
    static QString keyOf(const QString& sAddress) { return QStringLiteral("Key") + sAddress; }
};
