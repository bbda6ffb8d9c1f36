#pragma once

#include "FakeConnector.h"
#include "ShellWindow.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

// The main window as an account window sees it: it keeps what it is told (panel texts, the progress
// bar, the state of commands) and holds the accounts of its tree.
class FakeShell : public ShellWindow
{
public:
    QWidget window;
    QHash<QString, QString> panels;
    QStringList descriptions; // every text but "" the panel "Description" was given, in order
    int value = 0;
    int maximum = 100;
    int updates = 0;
    QStringList commands;   // "mnuRunItems 5 off", "toolbar Save on", "mnuViewItems 1 checked"
    QSet<QString> accounts; // "<engine>/<name>", any case

    void addAccount(const QString& sEngine, const QString& sName) override;
    bool hasAccount(const QString& sEngine, const QString& sName) const override;
    void removeAccount(const QString& sEngine, const QString& sName);
    bool releaseAccount(const QString&, const QString&) override { return true; }
    void renameAccount(const QString&, const QString&, const QString&) override {}
    QSet<QString> runAccounts; // "<engine>/<name>" a scheduled run holds, any case
    bool runHoldsAccount(const QString& sEngine, const QString& sName) const override;

    QWidget* widget() override { return &window; }
    void UpdateUI() override { ++updates; }
    void setPanelText(const QString& key, const QString& text) override
    {
        panels[key] = text;
        if (key == QLatin1String("Description") && !text.isEmpty())
            descriptions << text;
    }
    QString panelText(const QString& key) const override { return panels.value(key); }
    void setProgress(int v, int max) override
    {
        value = v;
        maximum = max;
    }
    void hideProgress() override { value = 0; }
    int progressValue() const override { return value; }
    int progressMaximum() const override { return maximum; }
    std::shared_ptr<StatusSink> statusSink() const override;
    void setCommandEnabled(const QString& arrayName, int index, bool enabled) override;
    void setCommandChecked(const QString& arrayName, int index, bool checked) override;
    void setToolbarButtonEnabled(const QString& key, bool enabled) override;
    void showKeywordsMenu(const QPoint&) override { commands << QStringLiteral("mnuKeywords shown"); }
};

class FlexGrid;

// Opens the editor of a grid cell as a key press would and types a text into it: the editor (a
// combo box for a cell with a list), or nullptr when the cell was not opened.
QWidget* openCellEditor(FlexGrid& g, int row, int col, const QString& text);
