#pragma once

#include <QDialog>

#include <memory>

class clsEngine;

// The keyword builder (frmKeywordBuilder): given the engine definitions and prepared, it is shown
// modally and then unloaded; nothing is read back.
class KeywordBuilderWindow : public QDialog
{
public:
    using QDialog::QDialog;

    virtual void setEngineObject(std::shared_ptr<clsEngine> oEngine) = 0;
    // Fills the engine list, the cached keywords and the cached results.
    virtual void Prepare() = 0;
};
