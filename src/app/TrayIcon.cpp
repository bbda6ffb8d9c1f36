/*
 * Wraps a system tray icon that exists only between Add and Delete. The setters just store the
 * picture and tip, which reach the tray when Add or Modify copies them. Activations come back
 * through OnIcon, translated into mouse codes.
 */
#include "TrayIcon.h"

#include <QMenu>

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::shownTip(const QString& sText)
{
    return sText.left(63);
}

bool TrayIcon::Add()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // A second Add reuses the object, so the signal is connected once and one click is not
    // reported twice.
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { emit OnIcon(mouseCode(reason)); });
    }
    m_tray->setIcon(m_Icon);
    m_tray->setToolTip(shownTip(m_ToolTipText));
    m_tray->show();
    return true;
}

void TrayIcon::Modify()
{
    if (!m_tray)
        return;
    m_tray->setIcon(m_Icon);
    m_tray->setToolTip(shownTip(m_ToolTipText));
}

void TrayIcon::Delete()
{
    if (m_tray)
        m_tray->hide();
    m_tray.reset();
}

void TrayIcon::CallPopupMenu(QMenu* PopMenu, const QPoint& pos, QAction* DefMenu)
{
    if (!PopMenu)
        return;
    PopMenu->setDefaultAction(DefMenu);
    // popup returns at once, so the menu must outlive this call.
    PopMenu->popup(pos);
    PopMenu->activateWindow();
}

int TrayIcon::mouseCode(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return LeftDoubleClick;
    case QSystemTrayIcon::Context:
        return RightButtonUp;
    case QSystemTrayIcon::MiddleClick:
        return MiddleButtonUp;
    case QSystemTrayIcon::Trigger:
        return LeftButtonUp;
    default:
        return MouseMove;
    }
}
