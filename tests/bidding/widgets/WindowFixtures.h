#pragma once

#include "AccountShellRecorder.h"
#include "FakeConnector.h"
#include "ShellWindow.h"

#include <QWidget>

// The main window as an account window sees it: what the recorder keeps (panel texts, the progress
// bar, the state of commands, the accounts of its tree), and the calls of the main window's own.
class FakeShell : public AccountShellRecorder<ShellWindow>
{
public:
    QWidget window;
    int updates = 0;

    void addAccount(const QString& sEngine, const QString& sName) override { addToTree(sEngine, sName); }
    bool releaseAccount(const QString&, const QString&) override { return true; }
    void renameAccount(const QString&, const QString&, const QString&) override {}

    QWidget* widget() override { return &window; }
    void UpdateUI() override { ++updates; }
    QString panelText(const QString& key) const override { return panels.value(key); }
    void hideProgress() override { value = 0; }
    std::shared_ptr<StatusSink> statusSink() const override;
    void setCommandChecked(const QString& arrayName, int index, bool checked) override;
    void showKeywordsMenu(const QPoint&) override { commands << QStringLiteral("mnuKeywords shown"); }
};

class FlexGrid;

// Opens the editor of a grid cell as a key press would and types a text into it: the editor (a
// combo box for a cell with a list), or nullptr when the cell was not opened.
QWidget* openCellEditor(FlexGrid& g, int row, int col, const QString& text);
