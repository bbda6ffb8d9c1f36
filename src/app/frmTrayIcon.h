#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TrayIcon;

// The owner of the program's tray icon and its menu (Open, About, Exit); never shown. A double
// click on the icon opens the main window, releasing the right button over it shows the menu.
class frmTrayIcon : public QObject
{
    Q_OBJECT

public:
    // The main window is the one Open shows again and Exit closes.
    explicit frmTrayIcon(QWidget* mainWindow);
    ~frmTrayIcon() override;

    // Puts the icon, with the program's icon and the application title as tip, in the tray.
    void Form_Load();
    // Removes the icon and asks the main window to close (no effect while it is closing).
    void Form_Unload();

    // Whether the icon is in the tray: only then may the minimised main window leave the screen.
    bool iconShown() const { return m_bIconShown; }

    // The menu's items: 1 Open, 2 About, 3 separator, 4 Exit.
    void mnuPopupItem_Click(int Index);

    // Brings a window back: shown in its normal state, in front, active.
    static void OpenWindow(QWidget* window);

    // Makes the icon object (tests give a fake); an empty maker restores the desktop's.
    static void setTrayIconMaker(std::function<TrayIcon*()> maker);

    TrayIcon* cTray = nullptr;
    QMenu* mnuPopup;
    QMap<int, QAction*> mnuPopupItem;

private:
    void cTray_OnIcon(int MouseButton);

    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<QMenu> m_menu;
    bool m_bIconShown = false;
};
