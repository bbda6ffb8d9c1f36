/*
 * Tells the user why a value was refused, then climbs from the field through its parents so that
 * each tab control around it shows the right page before the field takes the focus.
 */
#include "FieldRefusal.h"

#include "MessageService.h"

#include <QTabWidget>
#include <QWidget>

void showRefusal(const FieldRefusal& refusal, const QString& sTitle)
{
    MsgBox(refusal.message, vbCritical, sTitle);
    if (!refusal.field)
        return;
    // A tab's page is a child of the tab control's page stack.
    for (QWidget* page = refusal.field; page; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
            if (tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
        }
    }
    refusal.field->setFocus(Qt::OtherFocusReason);
}
