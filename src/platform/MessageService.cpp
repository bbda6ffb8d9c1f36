/*
 * Sends each message box to the installed service, or answers it without the user when none is
 * installed. MsgBox fills in the default title and counts the box while the service shows it;
 * otherwise notShown writes it to the diagnostics and defaultAnswer picks the reply.
 */
#include "MessageService.h"

#include "Diagnostics.h"

namespace {

MessageService*& current()
{
    static MessageService* service = nullptr;
    return service;
}

QString& title()
{
    static QString t = QStringLiteral("Quorlen Pelmar");
    return t;
}

int& shownNow()
{
    static int n = 0;
    return n;
}

// Counts a box while it is up.
struct BoxShown
{
    BoxShown() { ++shownNow(); }
    ~BoxShown() { --shownNow(); }
    BoxShown(const BoxShown&) = delete;
    BoxShown& operator=(const BoxShown&) = delete;
};

} // namespace

// A service that was already replaced leaves its successor installed.
MessageService::~MessageService()
{
    if (current() == this)
        current() = nullptr;
}

MessageService* MessageService::instance()
{
    return current();
}

void MessageService::setInstance(MessageService* service)
{
    current() = service;
}

QString MessageService::defaultTitle()
{
    return title();
}

void MessageService::setDefaultTitle(const QString& t)
{
    title() = t;
}

int MessageService::defaultAnswer(int buttons)
{
    // One row per button set, one column per default button; a set with fewer than three buttons
    // repeats its last one.
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK},      {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel},
    };
    const int set = buttons & 7;
    // Example: vbYesNo + vbQuestion + vbDefaultButton2 is 292; 292 & 7 gives row 4, bit 256 gives
    // column 1, so vbNo.
    const int which = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    return set < 6 ? answers[set][which] : vbOK;
}

int MessageService::notShown(const QString& prompt, int buttons, const QString& boxTitle)
{
    const QString t = boxTitle.isEmpty() ? defaultTitle() : boxTitle;
    Diagnostics::write(QStringLiteral("Message not shown (") + t + QStringLiteral("): ") + prompt);
    return defaultAnswer(buttons);
}

int MessageService::boxesShown()
{
    return shownNow();
}

int MsgBox(const QString& prompt, int buttons, const QString& boxTitle)
{
    MessageService* service = MessageService::instance();
    if (!service)
        return MessageService::notShown(prompt, buttons, boxTitle);
    // Lowers the count on leaving the scope, even if show() throws.
    const BoxShown shown;
    return service->show(prompt, buttons, boxTitle.isEmpty() ? MessageService::defaultTitle() : boxTitle);
}
