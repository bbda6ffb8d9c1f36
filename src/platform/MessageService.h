#pragma once

#include <QString>

// Message boxes and questions. Every box the user is asked goes through MsgBox: the desktop shows a
// real box (WidgetMessageService) and tests script the answers. An object that may work for a hidden
// scheduled run asks through the MessageSink it was given instead (MessageSink.h), which may be
// silent.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

class MessageService
{
public:
    virtual ~MessageService();

    // Shows the box and returns the button the user chose.
    virtual int show(const QString& prompt, int buttons, const QString& title) = 0;

    // The service in use; without one, boxes are not shown (notShown).
    static MessageService* instance();
    static void setInstance(MessageService* service);

    // The title of a box that names none (the application title).
    static QString defaultTitle();
    static void setDefaultTitle(const QString& title);

    // The answer of the default button of a box with these buttons.
    static int defaultAnswer(int buttons);

    // A box that is not shown: written to the diagnostics, answered with its default button.
    static int notShown(const QString& prompt, int buttons, const QString& title);

    // How many boxes MsgBox shows at this moment: each waits for its answer while the events go on,
    // and the code that showed it goes on once it is answered.
    static int boxesShown();
};

int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
