#pragma once

#include "ShellWindow.h"
#include "WindowFactory.h"

#include <QWidget>

#include <memory>

// A dialog from its window-factory maker, owned by the main window so that it shows as the main
// window's modal dialog; nullptr when the dialog is not part of this build or could not be made.
template <typename T> std::unique_ptr<T> makeOwnedDialog(const WindowFactory::Maker<T>& maker, ShellWindow* shell)
{
    if (!maker)
        return nullptr;
    std::unique_ptr<T> dialog(maker(shell));
    if (dialog)
        dialog->setParent(shell->widget(), Qt::Dialog);
    return dialog;
}
