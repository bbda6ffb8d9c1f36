#pragma once

#include <QString>

class QWidget;

// A field that OK or Next refuses: the message of the refusal and the control that holds the value.
struct FieldRefusal
{
    QString message;
    QWidget* field = nullptr;
};

// Shows the refusal in a stop-icon box with the title, brings forward the tab that holds the field
// (when it lies on a tab) and puts the focus into the field.
void showRefusal(const FieldRefusal& refusal, const QString& sTitle);
