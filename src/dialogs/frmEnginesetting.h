#pragma once

#include "EngineSettingDialog.h"

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

// The engine check list "Engine Setting": one line with a check box per engine of the engine data
// file ("Ah-ha" shown as "Enhance"), checked when the engine is in use. Prepare fills it anew before
// every showing; OK stores every line's flag ("1"/"0", under the engine's name in the registry key
// Engine) and hides it with Cancelled false; Cancel, Esc and the close box hide it with Cancelled
// true and store nothing. The caller keeps the one instance for the program's life.
class frmEnginesetting : public EngineSettingDialog
{
    Q_OBJECT

public:
    explicit frmEnginesetting(QWidget* parent = nullptr);
    ~frmEnginesetting() override;

    void Prepare() override;
    bool Cancelled() const override { return m_bCancelled; }

public slots:
    void reject() override;

private:
    // The first use of the list: its one column without caption, in report view.
    void Form_Load();
    void cmdOK_Click();
    void CancelForm();

    bool m_bCancelled = false;
    bool m_bLoaded = false;

    QLabel* lblEngineTitle;
    QTreeWidget* lvwEngine;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
