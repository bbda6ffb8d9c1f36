#pragma once

#include "AccountDialog.h"
#include "RoiTable.h"

#include <QString>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class ShellWindow;

// The account dialog: creates an account on an engine (an account given with only its Engine set)
// or edits one (its settings read), in five tabs: the login, the default bids and URL, the
// scheduler with the e-mailed report, the return-on-investment record and the run options. The
// dialog loads when it is first shown. OK checks every field in a fixed order; a refused field shows
// its message, switches to its tab and takes the focus, and nothing is saved. A passed OK copies
// the fields into the account, saves its settings file and keeps the main window's account tree in
// step through the shell: a new account gets its node; a renamed account takes its folder (keyword
// files, campaigns, competitor list, everything in it) along to the new name and gets its node
// renamed. An OK whose save fails (the password or the settings file cannot be kept) says what and
// where in a box and changes nothing: the settings file, the password, the folders, the tree and
// the account stay as they were, and the dialog keeps what the user typed. Cancel, Esc and the
// close box hide the dialog with Cancelled true and write nothing.
//
// Account names name the account's folder and settings file: a name that cannot (AccountFolder::
// nameProblem) is refused on the first tab, and a rename onto a folder that exists is refused.
class frmAccount : public AccountDialog
{
    Q_OBJECT

public:
    explicit frmAccount(ShellWindow* shell, QWidget* parent = nullptr);
    ~frmAccount() override;

    std::shared_ptr<clsAccount> Account() const override { return m_Account; }
    void setAccount(std::shared_ptr<clsAccount> oAccount) override { m_Account = std::move(oAccount); }
    bool Cancelled() const override { return m_bCancelled; }

    // The return-on-investment record the ROI tab shows (the grid grdROI is its view); it holds
    // the grid's texts as of the last committed edit.
    const RoiTable& roiTable() const { return m_roi; }
    // The ROI grid's events: an edit about to start (refused in the month and computed columns), a
    // typed text about to be committed (a refused text shows its message and keeps the editor
    // open; an accepted one may be normalised in the editor), and an edit committed (the row's
    // computed cells).
    void grdROI_BeforeEdit(int Row, int Col, bool& Cancel) const;
    void grdROI_ValidateEdit(int Row, int Col, bool& Cancel) const;
    void grdROI_AfterEdit(int Row, int Col);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAccountTab();
    void buildBidTab();
    void buildSchedulerTab();
    void buildROITab();
    void buildOptionsTab();
    // A fixed size, at least the designed one, in which every text shows.
    void fitSize();
    // The ROI grid (frmAccount_roi.cpp): its size, column widths and row heights; the record read
    // from the account and shown; its headers, month names, alignment and shading; the record's
    // cells shown in the grid and read back from it.
    void setUpGrid();
    void PopulateGrid();
    void FormatGrid();
    void showRoiRow(int row);
    void readRoiRow(int row);

    void Form_Load();
    void EnableSchedulerControls();
    void cmdOK_Click();
    void CancelForm();
    void lblSignup_Click();

    // The OK paths and their checks (frmAccount_ok.cpp).
    bool NewAccount();
    bool EditAccount();
    bool ValidForm();
    // The checks of the account name on tab 0: not empty, a folder name, not in the tree (with
    // the message of its path); false after a refusal.
    bool acceptsName(const QString& sName, const QString& sTakenMessage);
    // Moves the account's folder to the new name and saves it there; false, with the folder and
    // the account as they were where possible, when that failed.
    bool renameTo(const QString& sNewName);
    // Whether a folder of the name is among the engine's account folders (an account no tree names
    // left it): the user is told, and the name is refused.
    bool folderTaken(const QString& sName);
    void FormToAccount(const QString& sName);
    // Copies the fields into the account under the name (FormToAccount) and saves its settings; a
    // save that fails leaves the account as it was and is shown (title "Account").
    bool saveAccount(const QString& sName);
    bool NodeExists(const QString& sName) const;
    // A refused field: its tab shown and the focus in it (its text selected when asked).
    void showField(QWidget* field, bool bSelect = false);
    // The interval's value: the number in the user's format, else its leading number.
    float intervalValue() const;

    ShellWindow* const m_shell;
    std::shared_ptr<clsAccount> m_Account;
    bool m_bNewAccount = false;
    bool m_bCancelled = false;
    bool m_bLoaded = false;
    QString m_sEngineMinBid;
    QString m_sDesignedCaption;
    RoiTable m_roi;

    QTabWidget* SSTab1;
    // Tab 0
    QLabel* lblStatment;
    QLineEdit* txtAccountName;
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QLineEdit* txtAccountID;
    QLabel* lblSignup;
    // Tab 1
    QLineEdit* txtMaxBid;
    QLineEdit* txtMinBid;
    QLineEdit* txtURL;
    // Tab 2
    QLabel* lblIntro;
    QCheckBox* chkSchedulerEnable;
    QComboBox* cboHours;
    QCheckBox* chkSentReport;
    QRadioButton* optReportFormat[2];
    QLineEdit* txtSendTo;
    // Tab 3
    QFrame* fraROI;
    FlexGrid* grdROI;
    // Tab 4
    QCheckBox* chkGetbidbeforeAutobid;
    QLabel* lblGetbidFirst;
    QCheckBox* chkLookUpAfterAutoUpdate;
    QLabel* Label5;
    QCheckBox* chkURLSetting;
    QLabel* Label1;

    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
