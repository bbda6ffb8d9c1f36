#pragma once

#include <QDialog>
#include <QStringList>

// The competitor URL editor (frmURLs) of one account. On OK it writes every listed URL to the
// master list and the checked ones to the account's list.
class URLsDialog : public QDialog
{
public:
    using QDialog::QDialog;

    virtual void setEngineName(const QString& sEngineName) = 0;
    virtual void setAccountName(const QString& sAccountName) = 0;
    virtual bool Cancelled() const = 0;
    // After OK: the checked URLs in list order.
    virtual QStringList URLCollection() const = 0;
};
