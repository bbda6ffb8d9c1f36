#pragma once

#include <QString>

// Message boxes and questions. Every box of the program goes through MsgBox: the desktop shows a
// real box (WidgetMessageService), tests script the answers, and a silent scope (a hidden scheduled
// run) shows nothing: the box is written to the diagnostics and its default button is the answer.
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

    // The service in use; without one, boxes are silent.
    static MessageService* instance();
    static void setInstance(MessageService* service);

    // The title of a box that names none (the application title).
    static QString defaultTitle();
    static void setDefaultTitle(const QString& title);

    // The answer of the default button of a box with these buttons.
    static int defaultAnswer(int buttons);
};

// While one of these lives, no box is shown (a hidden scheduled run).
class SilentMessages
{
public:
    SilentMessages();
    ~SilentMessages();
    SilentMessages(const SilentMessages&) = delete;
    SilentMessages& operator=(const SilentMessages&) = delete;

    static bool active();
};

int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());
