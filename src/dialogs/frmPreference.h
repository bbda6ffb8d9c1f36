#pragma once

#include "FieldRefusal.h"

#include <QDialog>

#include <memory>
#include <optional>

class ProxyLoginFrame;
class ProxyServerFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReportProfileTab;
class SmtpServerFrame;
class clsPreference;

// The configuration dialog ("Configuration"): the program's preferences on four tabs (Server,
// Connections, Profile, Option). It reads the preferences when it is made and writes them all when
// OK finds every box acceptable; Cancel, Esc and the close box write nothing. It takes no inputs and
// gives nothing back: the readers of the preferences read them afresh for their next work.
class frmPreference : public QDialog
{
    Q_OBJECT

public:
    explicit frmPreference(QWidget* parent = nullptr);
    ~frmPreference() override;

    // Checks the boxes in order and stops at the first refused one (its message, its tab, the focus
    // in it; nothing saved); otherwise saves every preference and closes the dialog.
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    QWidget* makeConnectionsTab();
    QWidget* makeOptionTab();
    // Puts every box into m_oPreference; the first refused box, when there is one.
    std::optional<FieldRefusal> storeBoxes();

    std::unique_ptr<clsPreference> m_oPreference;
    QTabWidget* SSTab1 = nullptr;
    ProxyServerFrame* m_httpServer = nullptr;
    SmtpServerFrame* m_smtpServer = nullptr;
    ProxyLoginFrame* m_proxyLogin = nullptr;
    ReportProfileTab* m_profile = nullptr;
    QLineEdit* txtTimeOut = nullptr;
    QCheckBox* chkConfirmConnection = nullptr;
    QCheckBox* chkUpdateEngineData = nullptr;
    QLineEdit* txtMaxListing = nullptr;
    QCheckBox* chkLookUpXML = nullptr;
    QLabel* lblLookUPXML = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
