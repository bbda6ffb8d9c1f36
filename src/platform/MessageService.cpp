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

int& silentDepth()
{
    static int depth = 0;
    return depth;
}

} // namespace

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
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK},
        {vbOK, vbCancel, vbCancel},
        {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel},
        {vbYes, vbNo, vbNo},
        {vbRetry, vbCancel, vbCancel},
    };
    const int set = buttons & 7;
    const int which = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    return set < 6 ? answers[set][which] : vbOK;
}

SilentMessages::SilentMessages()
{
    ++silentDepth();
}

SilentMessages::~SilentMessages()
{
    --silentDepth();
}

bool SilentMessages::active()
{
    return silentDepth() > 0;
}

int MsgBox(const QString& prompt, int buttons, const QString& boxTitle)
{
    const QString t = boxTitle.isEmpty() ? MessageService::defaultTitle() : boxTitle;
    MessageService* service = MessageService::instance();
    if (!service || SilentMessages::active()) {
        Diagnostics::write(QStringLiteral("Message not shown (") + t + QStringLiteral("): ") + prompt);
        return MessageService::defaultAnswer(buttons);
    }
    return service->show(prompt, buttons, t);
}
