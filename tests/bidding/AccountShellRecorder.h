#pragma once

#include "AccountShell.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// The main window as an account's run sees it (AccountShell), or, with Base = ShellWindow, as an
// account window sees it: it keeps what it is told (panel texts, the progress bar, the state of
// commands) and holds the accounts of its tree and those a scheduled run holds, as the test says.
template <class Base> class AccountShellRecorder : public Base
{
public:
    QHash<QString, QString> panels;
    QStringList descriptions; // every text but "" the panel "Description" was given, in order
    int value = 0;
    int maximum = 100;
    QStringList commands;      // "mnuRunItems 5 off", "toolbar Save on", "mnuViewItems 1 checked"
    QSet<QString> accounts;    // "<engine>/<name>", any case
    QSet<QString> runAccounts; // "<engine>/<name>" a scheduled run holds, any case

    static QString accountKey(const QString& sEngine, const QString& sName)
    {
        return QString(sEngine + QLatin1Char('/') + sName).toCaseFolded();
    }
    // The account tree holds the account, or no longer does.
    void addToTree(const QString& sEngine, const QString& sName) { accounts.insert(accountKey(sEngine, sName)); }
    void removeAccount(const QString& sEngine, const QString& sName) { accounts.remove(accountKey(sEngine, sName)); }

    bool hasAccount(const QString& sEngine, const QString& sName) const override
    {
        return accounts.contains(accountKey(sEngine, sName));
    }
    bool runHoldsAccount(const QString& sEngine, const QString& sName) const override
    {
        return runAccounts.contains(accountKey(sEngine, sName));
    }
    void setPanelText(const QString& key, const QString& text) override
    {
        panels[key] = text;
        if (key == QLatin1String("Description") && !text.isEmpty())
            descriptions << text;
    }
    void setProgress(int v, int max) override
    {
        value = v;
        maximum = max;
    }
    int progressValue() const override { return value; }
    int progressMaximum() const override { return maximum; }
    void setCommandEnabled(const QString& arrayName, int index, bool enabled) override
    {
        commands << arrayName + QLatin1Char(' ') + QString::number(index) + onOff(enabled);
    }
    void setToolbarButtonEnabled(const QString& key, bool enabled) override
    {
        commands << QStringLiteral("toolbar ") + key + onOff(enabled);
    }

private:
    static QString onOff(bool on) { return on ? QStringLiteral(" on") : QStringLiteral(" off"); }
};

// The main window as a scheduled run made without a window sees it.
using FakeAccountShell = AccountShellRecorder<AccountShell>;
