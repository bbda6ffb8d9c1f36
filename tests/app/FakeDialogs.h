#pragma once

#include "AccountDialog.h"
#include "EngineSettingDialog.h"
#include "URLsDialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class ShellWindow;
class clsAccount;

// Fakes of the main window's dialogs: the account dialog, the competitor URL editor, the engine
// check list and the configuration dialog. Each, opened, shows and at once finishes with OK or
// Cancel as scripted in FakeDialogs (its finished signal), and records what it was given and how it
// was shown; on OK it does what the real dialog would, so the main window's follow-up can be checked.
class FakeDialogs
{
public:
    // A showing (open) of a dialog: its owner at the time, whether it was a window of its own (a
    // dialog owned by the owner) rather than a widget placed inside it, and whether it was modal
    // over its owner's window alone.
    struct Showing
    {
        QWidget* owner = nullptr;
        bool window = false;
        bool windowModal = false;
    };

    // The account dialog. On OK it stores the account's settings (a new account gets the name
    // newAccountName, an edited one the user name editedUserName), and for a new account adds its
    // node under its engine and selects it.
    bool accountOK = true;
    QString newAccountName = QStringLiteral("Holiday Deals");
    QString editedUserName = QStringLiteral("edited-user");
    // The account given to each account dialog, as it was when the dialog was shown.
    struct AccountGiven
    {
        QString engine;
        QString name;
        QString userName;
    };
    QList<AccountGiven> accountsGiven;
    QList<Showing> accountShowings;

    // The URL editor: on OK it writes the checked URLs as the account's list.
    bool urlsOK = true;
    QStringList checkedURLs;
    QList<QPair<QString, QString>> urlsGiven; // engine name, account name
    QList<Showing> urlsShowings;

    // The engine check list: on OK it stores every engine of enginesOff as switched off and every
    // other listed engine as switched on.
    bool engineSettingOK = true;
    QStringList enginesListed{QStringLiteral("Overture"), QStringLiteral("Google"), QStringLiteral("Espotting")};
    QStringList enginesOff;
    int engineSettingPrepared = 0;
    QList<Showing> engineSettingShowings;

    QList<Showing> preferenceShowings;

    // Every dialog made, in order (gone once the main window deletes it).
    QList<QPointer<QDialog>> made;

    // Puts the four makers into the window factory.
    void install();
};

class FakeAccountDialog : public AccountDialog
{
public:
    FakeAccountDialog(FakeDialogs& script, ShellWindow* shell) : m_script(script), m_shell(shell) {}

    std::shared_ptr<clsAccount> Account() const override { return m_account; }
    void setAccount(std::shared_ptr<clsAccount> oAccount) override { m_account = std::move(oAccount); }
    bool Cancelled() const override { return m_cancelled; }
    void open() override;

private:
    FakeDialogs& m_script;
    ShellWindow* m_shell;
    std::shared_ptr<clsAccount> m_account;
    bool m_cancelled = true;
};

class FakeURLsDialog : public URLsDialog
{
public:
    explicit FakeURLsDialog(FakeDialogs& script) : m_script(script) {}

    void setEngineName(const QString& sEngineName) override { m_engine = sEngineName; }
    void setAccountName(const QString& sAccountName) override { m_account = sAccountName; }
    bool Cancelled() const override { return m_cancelled; }
    QStringList URLCollection() const override { return m_cancelled ? QStringList() : m_script.checkedURLs; }
    void open() override;

private:
    FakeDialogs& m_script;
    QString m_engine;
    QString m_account;
    bool m_cancelled = true;
};

class FakeEngineSettingDialog : public EngineSettingDialog
{
public:
    explicit FakeEngineSettingDialog(FakeDialogs& script) : m_script(script) {}

    void Prepare() override { ++m_script.engineSettingPrepared; }
    bool Cancelled() const override { return m_cancelled; }
    void open() override;

private:
    FakeDialogs& m_script;
    bool m_cancelled = true;
};

class FakePreferenceDialog : public QDialog
{
public:
    explicit FakePreferenceDialog(FakeDialogs& script) : m_script(script) {}

    void open() override;

private:
    FakeDialogs& m_script;
};
