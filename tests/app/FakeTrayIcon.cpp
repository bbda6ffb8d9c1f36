/*
 * Notes tray calls and the resulting state without showing an icon or menu.
 */
#include "FakeTrayIcon.h"

#include <QAction>
#include <QMenu>

FakeTrayIcon::FakeTrayIcon(bool available) : trayAvailable(available) {}

bool FakeTrayIcon::Add()
{
    calls.append(QStringLiteral("Add"));
    // Without a tray the icon stays hidden and Add returns false, yet the call and tip are still
    // noted.
    shown = trayAvailable;
    shownTipText = shownTip(ToolTipText());
    return trayAvailable;
}

void FakeTrayIcon::Modify()
{
    calls.append(QStringLiteral("Modify"));
    shownTipText = shownTip(ToolTipText());
}

void FakeTrayIcon::Delete()
{
    calls.append(QStringLiteral("Delete"));
    shown = false;
}

void FakeTrayIcon::CallPopupMenu(QMenu* PopMenu, const QPoint&, QAction* DefMenu)
{
    calls.append(QStringLiteral("CallPopupMenu"));
    popupMenu = PopMenu;
    popupDefault = DefMenu;
}
