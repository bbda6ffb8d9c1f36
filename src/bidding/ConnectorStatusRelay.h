#pragma once

#include <QString>

class AccountShell;
class clsAccount;

// What an account window shows of the work of its connector and its lookups: the connector's State
// reports (ConnectorStateProtocol) on the main window's status panel "Description" and progress bar,
// its Progress steps and the lookups' steps on that bar, and a reported balance, which is stored in
// the account and as the one key "Balance" of its settings file (clsAccount::SaveBalance: never the
// whole account, which a dialog may have changed since the run read it, never a password) and shown
// in the panel "Balance".
//
// Only interactive windows show any of it: a hidden scheduled run's state texts and steps would
// stand under the account the user sees (a scheduled run still stores the balance). Failures are
// logged under the window's label ("frmAutoBid": "frmAutoBid_State error: ...").
class ConnectorStatusRelay
{
public:
    ConnectorStatusRelay(AccountShell* shell, const QString& sWindowLabel);

    void setScheduled(bool bScheduled) { m_bScheduled = bScheduled; }

    void State(const QString& sMsg, const QString& sProgress, const QString& sMax);
    // One step of the bar while a transfer goes on.
    void Progress();
    // One step of a lookup: the status says that results are being retrieved.
    void rankingProgress();
    // Stores and shows the balance; an empty or non-numeric text changes nothing.
    void ShowBalance(clsAccount& oAccount, const QString& sBal);

    // An interactive window's Stop: the main window's Run item 5 and toolbar button "Stop" disabled.
    void disableStop();

    // "Balance: " and the amount with two or three decimals; "" when sBal is no number.
    static QString balanceText(const QString& sBal);

private:
    // One step when the bar is below its maximum; false when it is full.
    bool step();

    AccountShell* m_shell;
    QString m_sLabel;
    bool m_bScheduled = false;
};
