#pragma once

#include "URLsDialog.h"

class CompetitorURLList;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The competitor URL editor (" Competitors URL") of one account. Its list holds the master list of
// competitor addresses (tqxULs.dat in the Windows folder), shared by all accounts; the ticked
// entries are the account's own list (URLs.dat in the account's folder). An address of the account
// that the master list lacks is listed, ticked, when the editor opens, so OK keeps it. Addresses
// typed into the box, one a line, are added and ticked by Add (without everything up to and
// including "://"), or all refused when one line is no address. Nothing is written before OK, which
// writes both lists; Cancel and the close box leave both files as they were.
class frmURLs : public URLsDialog
{
    Q_OBJECT

public:
    explicit frmURLs(QWidget* parent = nullptr);

    void setEngineName(const QString& sEngineName) override { m_sEngineName = sEngineName; }
    QString EngineName() const { return m_sEngineName; }
    void setAccountName(const QString& sAccountName) override { m_sAccountName = sAccountName; }
    QString AccountName() const { return m_sAccountName; }
    bool Cancelled() const override { return m_bCancelled; }
    QStringList URLCollection() const override { return m_colURLs; }

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdDeleteAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The close box and Esc: as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the list from the two files; once, when the dialog is first shown.
    void Form_Load();
    void UpdateButtons();
    bool ValideURLs();
    void AddURLs();
    void SaveForm();

    QString m_sEngineName;
    QString m_sAccountName;
    bool m_bCancelled = true;
    bool m_bLoaded = false;
    // The account's list or the master list could not be read at load: OK leaves it alone.
    bool m_bAccountUnread = false;
    bool m_bMasterUnread = false;
    QStringList m_colURLs;

    CompetitorURLList* lvwURLs = nullptr;
    QLabel* lblEditURLs = nullptr;
    QPlainTextEdit* txtURLs = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDeleteAll = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
