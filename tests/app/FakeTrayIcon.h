#pragma once

#include "TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>

// A tray icon that never touches the desktop: it records what it is asked to do. `trayAvailable`
// says whether the desktop has a tray; `shown` whether the icon is in it now.
class FakeTrayIcon : public TrayIcon
{
    Q_OBJECT

public:
    explicit FakeTrayIcon(bool trayAvailable);

    bool trayAvailable;
    bool shown = false;
    QStringList calls;
    QString shownTipText;
    QPointer<QMenu> popupMenu;
    QPointer<QAction> popupDefault;

    bool Add() override;
    void Modify() override;
    void Delete() override;
    void CallPopupMenu(QMenu* PopMenu, const QPoint& pos, QAction* DefMenu) override;
};
