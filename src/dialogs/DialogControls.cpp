/*
 * Builds controls the dialogs share; a given parent owns and deletes them, while with a null
 * parent the caller must.
 */
#include "DialogControls.h"

#include <QLabel>
#include <QLineEdit>

namespace DialogControls {

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel* wrappedLabel(const QString& sText, QWidget* parent)
{
    auto* label = new QLabel(sText, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace DialogControls
