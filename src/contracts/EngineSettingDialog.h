#pragma once

#include <QDialog>

// The engine check list (frmEnginesetting), one instance kept for the program's life: Prepare
// fills it from the engine data file before each showing; OK stores the checked engines and hides
// it with Cancelled False, Cancel and the close box hide it with Cancelled True.
class EngineSettingDialog : public QDialog
{
public:
    using QDialog::QDialog;

    virtual void Prepare() = 0;
    virtual bool Cancelled() const = 0;
};
