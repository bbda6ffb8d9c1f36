/*
 * Keeps an icon in the tray and turns clicks on it into commands for the main window. Icon events
 * arrive in cTray_OnIcon, which runs item 1 directly or pops up the menu; a chosen item comes back
 * by its number through mnuPopupItem_Click. The icon object is made in Form_Load, and a null cTray
 * marks the time before that and after Form_Unload.
 */
#include "frmTrayIcon.h"

#include "AppImages.h"
#include "Globals.h"
#include "ScreenPointer.h"
#include "TrayIcon.h"
#include "frmAbout.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace {

std::function<TrayIcon*()>& trayIconMaker()
{
    static std::function<TrayIcon*()> maker;
    return maker;
}

} // namespace

frmTrayIcon::frmTrayIcon(QWidget* mainWindow) : m_mainWindow(mainWindow), m_menu(std::make_unique<QMenu>())
{
    setObjectName(QStringLiteral("frmTrayIcon"));
    mnuPopup = m_menu.get();
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    const char* captions[] = {"O&pen", "&About Vantric Tessarn", "-", "&Exit"};
    // Items are numbered from 1 and captions from 0, so item 4 takes captions[3], "&Exit". Item 3
    // becomes the separator.
    for (int i = 1; i <= 4; ++i) {
        QAction* item = mnuPopup->addAction(QLatin1String(captions[i - 1]));
        item->setObjectName(QStringLiteral("mnuPopupItem_") + QString::number(i));
        item->setSeparator(i == 3);
        connect(item, &QAction::triggered, this, [this, i] { mnuPopupItem_Click(i); });
        mnuPopupItem.insert(i, item);
    }
}

frmTrayIcon::~frmTrayIcon()
{
    // Takes the icon out of the tray; the object itself is a child of this one and is freed with
    // it.
    if (cTray)
        cTray->Delete();
}

void frmTrayIcon::setTrayIconMaker(std::function<TrayIcon*()> maker)
{
    trayIconMaker() = std::move(maker);
}

void frmTrayIcon::Form_Load()
{
    if (cTray)
        return;
    cTray = trayIconMaker() ? trayIconMaker()() : new TrayIcon;
    cTray->setParent(this);
    connect(cTray, &TrayIcon::OnIcon, this, &frmTrayIcon::cTray_OnIcon);
    cTray->setIcon(AppImages::programIcon());
    cTray->setToolTipText(Globals::applicationTitle());
    m_bIconShown = cTray->Add();
    QCoreApplication::processEvents();
}

void frmTrayIcon::Form_Unload()
{
    if (cTray) {
        cTray->Delete();
        // Deferred to the event loop, so an unload reached from one of the icon's own signals does
        // not destroy the sender.
        cTray->deleteLater();
        cTray = nullptr;
    }
    m_bIconShown = false;
    if (m_mainWindow)
        m_mainWindow->close();
}

void frmTrayIcon::cTray_OnIcon(int MouseButton)
{
    ScreenPointer::setDefault();
    switch (MouseButton) {
    case TrayIcon::LeftDoubleClick:
        mnuPopupItem_Click(1);
        break;
    case TrayIcon::RightButtonUp:
        cTray->CallPopupMenu(mnuPopup, QCursor::pos(), mnuPopupItem.value(2));
        break;
    default:
        break;
    }
}

void frmTrayIcon::mnuPopupItem_Click(int Index)
{
    switch (Index) {
    case 1:
        // A window already on screen is left alone, as OpenWindow would take a maximised one back
        // to normal size.
        if (m_mainWindow && (m_mainWindow->isMinimized() || m_mainWindow->isHidden()))
            OpenWindow(m_mainWindow);
        break;
    case 2:
        frmAbout::showModal(m_mainWindow);
        break;
    case 4:
        if (m_mainWindow)
            m_mainWindow->close();
        break;
    default:
        break;
    }
}

void frmTrayIcon::OpenWindow(QWidget* window)
{
    if (!window)
        return;
    window->showNormal();
    window->raise();
    window->activateWindow();
    QCoreApplication::processEvents();
    window->raise();
}
