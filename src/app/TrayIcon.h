#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;

// The program's icon in the desktop's notification area (system tray), with its tip and the
// mouse actions on it. Where the desktop offers no tray, Add shows nothing and says so.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // The codes of the mouse actions OnIcon reports.
    enum MouseCode : int {
        MouseMove = 0,
        LeftButtonDown = 1,
        LeftButtonUp = 2,
        LeftDoubleClick = 3,
        RightButtonDown = 4,
        RightButtonUp = 5,
        RightDoubleClick = 6,
        MiddleButtonDown = 7,
        MiddleButtonUp = 8,
        MiddleDoubleClick = 9,
    };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    QIcon Icon() const { return m_Icon; }
    void setIcon(const QIcon& icon) { m_Icon = icon; }
    QString ToolTipText() const { return m_ToolTipText; }
    void setToolTipText(const QString& text) { m_ToolTipText = text; }

    // The tip the icon shows: the first 63 characters of the text.
    static QString shownTip(const QString& sText);

    // Shows the icon with its picture and tip. False where the desktop has no tray.
    virtual bool Add();
    // Gives the shown icon its picture and tip again.
    virtual void Modify();
    // Removes the icon.
    virtual void Delete();
    // Shows the menu at the position with the default (bold) item.
    virtual void CallPopupMenu(QMenu* PopMenu, const QPoint& pos, QAction* DefMenu);

    // The mouse code of a tray activation.
    static int mouseCode(QSystemTrayIcon::ActivationReason reason);

signals:
    // A mouse action on the icon (MouseCode).
    void OnIcon(int MouseButton);

private:
    QIcon m_Icon;
    QString m_ToolTipText;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};
