#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The controls the dialogs make again and again.
namespace DialogControls {

// A text box named as its control.
QLineEdit* lineEdit(const char* name, QWidget* parent);
// A label whose text wraps at the width it is given.
QLabel* wrappedLabel(const QString& sText, QWidget* parent);

} // namespace DialogControls
