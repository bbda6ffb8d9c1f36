// The account dialog's OK: the new-account and edit paths, the checks of the fields in their
// order, and the copy of the fields into the account.
#include "frmAccount.h"

#include "AccountChange.h"
#include "AccountFolder.h"
#include "Clock.h"
#include "DurableSteps.h"
#include "EngineName.h"
#include "MessageService.h"
#include "NumberText.h"
#include "ShellWindow.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QString crlf = QStringLiteral("\r\n");

// The text opens with two line breaks, so callers append it straight to the sentence naming the
// refused bid and it shows as a paragraph of its own.
QString bidTip()
{
    return crlf + crlf +
           QStringLiteral("Tips: Please use the same decimal point symbol(for example either '.' or ',') as you "
                          "specify under the 'Regional and Language Option Setting' of the Windows 'Control Panel'.");
}

} // namespace

// The tab is found by asking each page whether it contains the field, so callers name only the
// field, and a field moved to another tab needs no change here. A field on none of the pages
// leaves the current tab as it is.
void frmAccount::showField(QWidget* field, bool bSelect)
{
    for (int tab = 0; tab < SSTab1->count(); ++tab) {
        if (SSTab1->widget(tab)->isAncestorOf(field))
            SSTab1->setCurrentIndex(tab);
    }
    field->setFocus(Qt::OtherFocusReason);
    // Only a line edit gets its text selected. For the combo box cboHours the cast gives null and
    // bSelect has no effect.
    if (auto* box = qobject_cast<QLineEdit*>(field); box && bSelect)
        box->selectAll();
}

// Without a shell there is no tree to ask, and no name counts as taken. The search is bound to the
// account's engine, so m_Account must be set by then.
bool frmAccount::NodeExists(const QString& sName) const
{
    return m_shell && m_shell->hasAccount(m_Account->Engine(), sName);
}

// Expects a name the caller has already trimmed, so that a name of blanks arrives empty and gets
// the first message. The new-account and rename paths share these checks and differ only in the
// text for a taken name.
bool frmAccount::acceptsName(const QString& sName, const QString& sTakenMessage)
{
    if (sName.isEmpty()) {
        MsgBox(QStringLiteral("Please enter an Account Name."), vbInformation, QStringLiteral("Account"));
        showField(txtAccountName);
        return false;
    }
    // The result is the reason as text, empty for a usable name. It is placed in the middle of the
    // sentence shown, which adds its own full stop.
    const QString problem = AccountFolder::nameProblem(sName);
    if (!problem.isEmpty()) {
        MsgBox(QStringLiteral("This Account Name can not be used as a folder name: ") + problem +
                   QStringLiteral(". Please specify a different Account name."),
               vbOKOnly, windowTitle());
        showField(txtAccountName);
        return false;
    }
    if (NodeExists(sName)) {
        MsgBox(sTakenMessage, vbOKOnly, windowTitle());
        showField(txtAccountName);
        return false;
    }
    return true;
}

bool frmAccount::saveAccount(const QString& sName)
{
    // The account is written into only by an OK that saves it: a save that fails leaves it as it
    // was, and the dialog keeps what the user typed.
    const clsAccount before = *m_Account;
    // This overwrites the account object, its name included, so the copy taken above must come
    // first: it is what a failed save puts back.
    FormToAccount(sName);
    QString message;
    if (m_Account->SaveSettings(&message))
        return true;
    *m_Account = before;
    // The box appears only when the save gave a text for it. The log entry is left to the callers,
    // which know whether the account was new, edited or renamed.
    if (!message.isEmpty())
        MsgBox(message, vbOKOnly + vbExclamation, QStringLiteral("Account"));
    return false;
}

// Up to the begin call the steps only read and ask, so a refusal there has nothing to undo. Once
// begin has succeeded, the failing and the passing path both close the change with end.
bool frmAccount::NewAccount()
{
    const QString name = modCommon::trimBlanks(txtAccountName->text());
    if (!acceptsName(name, QStringLiteral("This Account Name is already exist in your Account list. Please specify "
                                          "a different Account name.")))
        return false;
    if (!ValidForm())
        return false;
    // A new account starts on files it writes itself, never on a folder some other account left.
    const QString engine = m_Account->Engine();
    // The folder check must come before the change is noted and the settings saved. The failure
    // path below removes the folder of this name, which is right only because none existed when
    // the save began.
    if (folderTaken(name) || !AccountChange::begin(AccountChange::Kind::New, engine, name))
        return false;
    DurableSteps::passed(QStringLiteral("account change noted"));
    if (!saveAccount(name)) {
        modCommon::WriteErrorLog(QStringLiteral("NewAccount error: the settings of the account ") + name +
                                 QStringLiteral(" could not be saved"));
        // A failed save may have left a folder or a stored password, so both are dropped before
        // the change is closed. The account object was already put back by saveAccount.
        AccountFolder::remove(engine, name);
        clsAccount::forgetPassword(engine, name);
        AccountChange::end();
        return false;
    }
    DurableSteps::passed(QStringLiteral("account settings saved"));
    // The node is added only after the settings are saved, so the tree gets no entry for an
    // account whose save failed.
    if (m_shell)
        m_shell->addAccount(engine, name);
    AccountChange::end();
    return true;
}

// Asks the disk, where NodeExists asks the tree; a name has to pass both. Only a directory counts,
// not a plain file of the same name.
bool frmAccount::folderTaken(const QString& sName)
{
    if (!QFileInfo(AccountFolder::path(m_Account->Engine(), sName)).isDir())
        return false;
    MsgBox(QStringLiteral("A folder of the name ") + sName + QStringLiteral(" is already among the ") +
               m_Account->Engine() + QStringLiteral(" accounts' folders. Please specify a different Account name."),
           vbOKOnly, windowTitle());
    showField(txtAccountName);
    return true;
}

bool frmAccount::EditAccount()
{
    // Asked before any field is looked at, because both the plain save and the rename below would
    // change an account the run is working on.
    if (m_shell && m_shell->runHoldsAccount(m_Account->Engine(), m_Account->name())) {
        MsgBox(QStringLiteral("The account can not be changed while a scheduled run works on it. Please try again "
                              "when the run has completed."),
               vbInformation, windowTitle());
        return false;
    }
    const QString name = modCommon::trimBlanks(txtAccountName->text());
    // With an account "Shop", typing "SHOP" compares as 0 and saves under "Shop", while "Shop2"
    // goes on to the name checks and the rename.
    if (name.compare(m_Account->name(), Qt::CaseInsensitive) == 0) {
        // Another letter case alone renames nothing: the folder and the node keep the name.
        if (!ValidForm())
            return false;
        if (!saveAccount(m_Account->name())) {
            modCommon::WriteErrorLog(QStringLiteral("EditAccount error: the settings of the account ") +
                                     m_Account->name() + QStringLiteral(" could not be saved"));
            return false;
        }
        return true;
    }
    if (!acceptsName(name, QStringLiteral("This Account is already exist in your Account list.")))
        return false;
    // All fields are checked before renameTo starts, so a refused bid or URL can not leave a
    // folder half moved.
    if (!ValidForm())
        return false;
    return renameTo(name);
}

// Until the settings are saved under the new name, a failure returns false and the account keeps
// its old name. After that the new name stands, and the remaining steps only clear away what
// belonged to the old one.
bool frmAccount::renameTo(const QString& sNewName)
{
    const QString engine = m_Account->Engine();
    // Kept as a copy because saveAccount below puts the new name into m_Account, while the old one
    // is still needed for its settings file, node, password and folder.
    const QString oldName = m_Account->name();
    if (folderTaken(sNewName))
        return false;
    // The shell has to let go of the account before its folder is copied and removed. A refusal
    // here comes before the change is noted, so there is nothing to undo.
    if (m_shell && !m_shell->releaseAccount(engine, oldName)) {
        MsgBox(QStringLiteral("The account can not be renamed while a run works on it or the scheduler is "
                              "running. Please try again when the runs have completed."),
               vbInformation, windowTitle());
        return false;
    }
    // In an order that leaves, wherever the program ends, a tree that names a whole folder: the
    // folder is copied under the new name and the settings saved there before the tree names it,
    // and the old folder goes only once the tree is saved. The change is noted first, so that the
    // next start finishes or undoes what a program that ended left of it.
    if (!AccountChange::begin(AccountChange::Kind::Rename, engine, oldName, sNewName))
        return false;
    DurableSteps::passed(QStringLiteral("account change noted"));
    QString problem;
    if (!AccountFolder::copy(engine, oldName, sNewName, &problem)) {
        modCommon::WriteErrorLog(QStringLiteral("EditAccount error: ") + problem);
        AccountChange::end();
        MsgBox(problem + QStringLiteral("."), vbCritical, windowTitle());
        return false;
    }
    DurableSteps::passed(QStringLiteral("account folder copied"));
    // The save goes to the new name while the old folder is still untouched. Undoing it therefore
    // takes no more than dropping the new password and the copied folder.
    if (!saveAccount(sNewName)) {
        modCommon::WriteErrorLog(QStringLiteral("EditAccount error: the settings of the account ") + sNewName +
                                 QStringLiteral(" could not be saved; the account keeps the name ") + oldName);
        clsAccount::forgetPassword(engine, sNewName);
        AccountFolder::remove(engine, sNewName);
        AccountChange::end();
        return false;
    }
    // The old settings file came along in the copy; the password is stored under the new name.
    QFile::remove(AccountFolder::filePath(engine, sNewName, oldName + QStringLiteral(".dat")));
    DurableSteps::passed(QStringLiteral("account settings saved"));
    if (m_shell)
        m_shell->renameAccount(engine, oldName, sNewName);
    // The password before the folder: a program that ends between the two leaves the folder, by
    // which the next start finds what is left to do.
    clsAccount::forgetPassword(engine, oldName);
    DurableSteps::passed(QStringLiteral("old password forgotten"));
    // An old folder that can not be removed is logged and does not fail the rename, since the
    // account is already saved under its new name.
    if (!AccountFolder::remove(engine, oldName, &problem))
        modCommon::WriteErrorLog(QStringLiteral("EditAccount error: ") + problem);
    DurableSteps::passed(QStringLiteral("old account folder removed"));
    AccountChange::end();
    return true;
}

// Stops at the first refusal, so the user sees one message at a time. Later checks lean on earlier
// ones: the bids are compared only after typedAmount has accepted both texts, and the interval's
// range only after the text proved numeric.
bool frmAccount::ValidForm()
{
    if (txtUserID->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter your User name."), vbInformation, windowTitle());
        showField(txtUserID);
        return false;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter your password."), vbInformation, windowTitle());
        showField(txtPassword);
        return false;
    }
    if (!modCommon::typedAmount(txtMaxBid->text())) {
        MsgBox(QStringLiteral("Invalid 'Maximum Bid' bid Value. Please specify a valid 'Maximum Bid' bid amount.") +
                   bidTip(),
               vbCritical, windowTitle());
        // The whole text is selected so that the next key typed replaces the refused amount.
        showField(txtMaxBid, true);
        return false;
    }
    if (!modCommon::typedAmount(txtMinBid->text())) {
        MsgBox(QStringLiteral("Invalid 'Minimum Bid' bid Value. Please specify a valid 'Minimum Bid' bid amount.") +
                   bidTip(),
               vbCritical, windowTitle());
        showField(txtMinBid, true);
        return false;
    }
    // A question rather than a refusal: Yes carries on to the remaining checks with the low bid.
    // With an engine minimum of 0.10, a typed 0.05 asks and 0.10 does not. The field is shown
    // before the box, so No has only to return.
    if (modCommon::ParseAmount(m_sEngineMinBid) > modCommon::ParseAmount(txtMinBid->text())) {
        showField(txtMinBid, true);
        const QString minimum = modCommon::FormatAmount(m_sEngineMinBid, QStringLiteral("#0.00"));
        if (MsgBox(QStringLiteral("The 'Minimum Bid' value you have entered is smaller than the engine required for ") +
                       minimum + QStringLiteral("Your bid will not be updated if it is smaller than ") + minimum +
                       QStringLiteral(".") + crlf + crlf +
                       QStringLiteral("Are you sure you want to set to this amount?"),
                   vbCritical + vbYesNo, windowTitle()) == vbNo)
            return false;
    }
    // Equal bids pass. A minimum of 0.20 against a maximum of 0.10 is refused, and the focus goes
    // to the maximum.
    if (modCommon::ParseAmount(txtMinBid->text()) > modCommon::ParseAmount(txtMaxBid->text())) {
        MsgBox(QStringLiteral("The 'Maximum Bid' Bid can not be smaller than 'Minimum Bid' Bid."), vbCritical,
               windowTitle());
        showField(txtMaxBid, true);
        return false;
    }
    if (!modCommon::IsValidURL(txtURL->text())) {
        MsgBox(QStringLiteral("Please enter a valid URL."), vbInformation, windowTitle());
        showField(txtURL);
        return false;
    }
    // With the scheduler off, the interval and the report address are not checked, though
    // FormToAccount still copies them as they stand.
    if (!chkSchedulerEnable->isChecked())
        return true;

    // Returns false in every case, so that each refusal below is a single return statement.
    auto refuseInterval = [this](const QString& message) {
        MsgBox(message, vbInformation, windowTitle());
        showField(cboHours);
        return false;
    };
    // This has to come before intervalValue, which returns a number for whatever text it is given
    // and so can not report a bad one.
    if (!NumberText::isNumeric(cboHours->currentText()))
        return refuseInterval(QStringLiteral("Invalid value. Please enter a valid time value."));
    const float hours = intervalValue();
    // 24 passes and 0 does not. The engine's own limit then raises the lower end: 0.5 is refused
    // for the Espotting family, where 1 is the least, and accepted for the others.
    if (hours <= 0 || hours > 24)
        return refuseInterval(QStringLiteral("The time duration must be between 0 - 24."));
    if (EngineName::isEspottingFamily(m_Account->Engine())) {
        if (hours < 1)
            return refuseInterval(QStringLiteral("Espotting limits 1 time per hour for scheduler function. Please "
                                                 "enter or select a time interval greater than one hour."));
    } else if (hours < 0.5f) {
        return refuseInterval(QStringLiteral("The search engine limits 1 time per half hour for scheduler function. "
                                             "Please enter or select a time more then 0.5 hour."));
    }
    // The address is needed only when a report is to be sent, and this point is reached only with
    // the scheduler on.
    if (!chkSentReport->isChecked())
        return true;
    if (txtSendTo->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter the email address you want the report to send to."), vbOKOnly);
        showField(txtSendTo);
        return false;
    }
    QString reason;
    if (!modCommon::ValidateEmail(txtSendTo->text(), reason)) {
        MsgBox(QStringLiteral("Please enter a valid email address."), vbExclamation, QStringLiteral("Account Setup"));
        showField(txtSendTo);
        return false;
    }
    return true;
}

// Serves both the check and the copy into the account, so the value stored is the value that was
// checked. A text like "2 hours", which can get here unchecked while the scheduler is off, falls
// through to its leading number, 2.
float frmAccount::intervalValue() const
{
    const QString text = cboHours->currentText();
    if (const std::optional<float> value = NumberText::localeValue(text))
        return *value;
    return float(NumberText::leadingValue(text));
}

// Does no checking of its own and relies on ValidForm having passed. It changes only the object in
// memory; saveAccount writes the file afterwards.
void frmAccount::FormToAccount(const QString& sName)
{
    m_Account->setname(sName);
    m_Account->setUserName(modCommon::trimBlanks(txtUserID->text()));
    m_Account->setPassword(modCommon::trimBlanks(txtPassword->text()));
    m_Account->setAccountID(modCommon::trimBlanks(txtAccountID->text()));
    m_Account->setMaxBid(modCommon::ParseAmount(txtMaxBid->text()));
    m_Account->setMinBid(modCommon::ParseAmount(txtMinBid->text()));
    m_Account->setURL(txtURL->text());
    m_Account->setSchedulerEnable(chkSchedulerEnable->isChecked());
    m_Account->setHours(intervalValue());
    m_Account->setSentReport(chkSentReport->isChecked());
    // Only the second button is asked, so HTML is also the result when neither button is checked.
    m_Account->setReportFormat(optReportFormat[1]->isChecked() ? clsAccount::PlainText : clsAccount::HTML);
    m_Account->setMailTO(txtSendTo->text());
    // Rows 1 to 12 are the months, below the header row 0. The grid is read back into m_roi first
    // because the record, not the grid, is what gets copied into the account.
    for (int month = 1; month <= 12; ++month)
        readRoiRow(month);
    m_roi.FormToAccount(*m_Account);
    m_Account->setGetBidBeforeUpdate(chkGetbidbeforeAutobid->isChecked() ? 1 : 0);
    m_Account->setLookupAfterUpdate(chkLookUpAfterAutoUpdate->isChecked() ? 1 : 0);
    // The box and the stored value run opposite ways: checked stores 0, unchecked stores 1.
    m_Account->setURLFromServer(chkURLSetting->isChecked() ? 0 : 1);
    // Each save stamps the current time, for an edited account as well as for a new one.
    m_Account->setLastLookup(Clock::instance().now());
}
