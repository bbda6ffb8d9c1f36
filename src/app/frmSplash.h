#pragma once

#include <QPointer>
#include <QWidget>

class MessageSink;
class QLabel;
class QTimer;

// The window that covers the screen's centre while the main window loads: borderless, always on
// top, shown without taking the focus. The picture is built in; splash.bmp in the program folder
// replaces it. There is one at a time: the main window's load shows it and closes it at its end;
// it closes itself after ten seconds at the latest.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    // Starts drawing the built-in picture on a thread of its own, for the next splash window to
    // show, unless splash.bmp replaces it. The window waits for the picture when it is made; one
    // for another size (the screen changed meanwhile) is drawn again.
    static void prepare();
    // Shows the splash window (when none is showing) and delivers the pending events.
    static void Load();
    // Closes the splash window, if one is showing.
    static void Unload();
    // The splash window showing now, or nullptr.
    static frmSplash* instance();
    // The message sink of what loads while the splash may show: it closes the splash, then asks
    // the user.
    static MessageSink& messages();

    // The designed size, in twips.
    static constexpr int designWidth = 6000;
    static constexpr int designHeight = 4515;

private:
    frmSplash();
    void Timer1_Timer();

    QLabel* picture;
    QTimer* Timer1;

    static QPointer<frmSplash> s_instance;
};
