#pragma once

#include <QDialog>

#include <memory>

class clsAccount;

// The account dialog (frmAccount): creates an account (only its Engine set) or edits one (its
// settings read). On OK it checks the name against the main window's tree, writes the account
// settings file and adds or renames the account's node; the caller reads Cancelled and unloads it.
class AccountDialog : public QDialog
{
public:
    using QDialog::QDialog;

    virtual std::shared_ptr<clsAccount> Account() const = 0;
    virtual void setAccount(std::shared_ptr<clsAccount> oAccount) = 0;
    // True when the dialog was closed without OK.
    virtual bool Cancelled() const = 0;
};
