#pragma once

#include "MessageService.h"

// Message boxes on the desktop (QMessageBox), with the buttons and icon of the box style.
class WidgetMessageService : public MessageService
{
public:
    int show(const QString& prompt, int buttons, const QString& title) override;
};
