/*
 * Shows the program's preferences on four tabs and writes them back on OK. The constructor builds
 * the tabs and then loads one clsPreference object, which serves as the working copy while the
 * dialog lives. Some boxes belong to the dialog itself; the proxy, SMTP, login and profile parts
 * load and store their own share of that object. OK runs storeBoxes, which copies the boxes into
 * the object and stops at the first refusal, and SaveSettings is called only when nothing was
 * refused. Cancel drops the object with its edits.
 */
#include "frmPreference.h"

#include "DialogControls.h"
#include "MessageService.h"
#include "NumberText.h"
#include "ProxyLoginFrame.h"
#include "ProxyServerFrame.h"
#include "ReportProfileTab.h"
#include "SmtpServerFrame.h"
#include "clsPreference.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString boxTitle = QStringLiteral("Preference");

} // namespace

// Builds the widgets first and calls Form_Load last, because loading writes into boxes on all four
// tabs and would meet null pointers if it ran earlier.
frmPreference::frmPreference(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmPreference"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(true);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* server = new QWidget;
    m_httpServer = new ProxyServerFrame(QStringLiteral("Port"), server);
    m_smtpServer = new SmtpServerFrame(server);
    auto* serverLayout = new QVBoxLayout(server);
    serverLayout->addWidget(m_httpServer);
    serverLayout->addWidget(m_smtpServer);
    serverLayout->addStretch();
    SSTab1->addTab(server, QStringLiteral("Server"));
    SSTab1->addTab(makeConnectionsTab(), QStringLiteral("Connections"));
    // Made without a parent, like the other tab pages; addTab hands the page to the tab widget,
    // which deletes it.
    m_profile = new ReportProfileTab;
    SSTab1->addTab(m_profile, QStringLiteral("Profile"));
    SSTab1->addTab(makeOptionTab(), QStringLiteral("Option"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmPreference::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPreference::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

// Defined here and not in the header because the unique_ptr member needs the complete
// clsPreference type to delete it, and the header only forward-declares that class.
frmPreference::~frmPreference() = default;

// Returns a page without a parent; the caller must pass it to addTab. It also sets txtTimeOut,
// m_proxyLogin and chkConfirmConnection, which Form_Load and storeBoxes use without a null check.
QWidget* frmPreference::makeConnectionsTab()
{
    auto* tab = new QWidget;
    auto* timeOut = new QGroupBox(QStringLiteral("Time Out"), tab);
    txtTimeOut = DialogControls::lineEdit("txtTimeOut", timeOut);
    txtTimeOut->setMaximumWidth(60);
    auto* timeOutRow = new QHBoxLayout(timeOut);
    timeOutRow->addWidget(new QLabel(QStringLiteral("Waiting time for a server to respond: "), timeOut));
    timeOutRow->addWidget(txtTimeOut);
    timeOutRow->addWidget(new QLabel(QStringLiteral("Seconds"), timeOut));
    timeOutRow->addStretch();

    m_proxyLogin = new ProxyLoginFrame(tab);
    chkConfirmConnection = new QCheckBox(QStringLiteral("Confirm connection before searching"), tab);
    chkConfirmConnection->setObjectName(QStringLiteral("chkConfirmConnection"));

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(timeOut);
    layout->addWidget(m_proxyLogin);
    layout->addWidget(chkConfirmConnection);
    layout->addStretch();
    return tab;
}

QWidget* frmPreference::makeOptionTab()
{
    auto* tab = new QWidget;
    chkUpdateEngineData =
        new QCheckBox(QStringLiteral("Check for new Engine Data update every time you re-start the program"), tab);
    chkUpdateEngineData->setObjectName(QStringLiteral("chkUpdateEngineData"));
    txtMaxListing = DialogControls::lineEdit("txtMaxListing", tab);
    txtMaxListing->setMaximumWidth(60);
    chkLookUpXML = new QCheckBox(QStringLiteral("Perform Keyword LookUp via Get Current Bid Tool interface"), tab);
    chkLookUpXML->setObjectName(QStringLiteral("chkLookUpXML"));
    lblLookUPXML =
        new QLabel(QStringLiteral("(Please choose this option only if you have problem with keyword look up)"), tab);
    lblLookUPXML->setObjectName(QStringLiteral("lblLookUPXML"));
    QPalette blue = lblLookUPXML->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblLookUPXML->setPalette(blue);

    auto* perPage = new QHBoxLayout;
    perPage->addWidget(new QLabel(QStringLiteral("Number of keywords per page while update bids:"), tab));
    perPage->addWidget(txtMaxListing);
    perPage->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(chkUpdateEngineData);
    layout->addLayout(perPage);
    layout->addWidget(chkLookUpXML);
    layout->addWidget(lblLookUPXML);
    layout->addStretch();
    return tab;
}

// Reads the settings into a new clsPreference and then copies them to the boxes. GetSettings must
// come before the load calls, which take their values from that object.
void frmPreference::Form_Load()
{
    // The look-up choice is hidden but still loaded and stored below, so OK writes back the
    // setting it found instead of a default.
    chkLookUpXML->setVisible(false);
    lblLookUPXML->setVisible(false);
    m_oPreference = std::make_unique<clsPreference>();
    m_oPreference->GetSettings(RunContext::user());
    SSTab1->setCurrentIndex(0);

    m_httpServer->load(*m_oPreference);
    m_smtpServer->load(*m_oPreference);
    txtTimeOut->setText(m_oPreference->TimeOut());
    m_proxyLogin->load(*m_oPreference);
    // The setting is text: "1" or " 1 " ticks the box, while "0", an empty text or one that is no
    // number gives 0 and leaves it clear.
    chkConfirmConnection->setChecked(m_oPreference->ConfirmConnection().trimmed().toInt() != 0);
    m_profile->load(*m_oPreference);
    chkUpdateEngineData->setChecked(m_oPreference->UpdateEngineData() != 0);
    txtMaxListing->setText(m_oPreference->MaxListing());
    // The box has the reverse sense of the setting: 0 ticks it, any other value clears it.
    // storeBoxes turns it back the same way, so 0 stays 0 and 1 stays 1.
    chkLookUpXML->setChecked(m_oPreference->LookUpXML() == 0);
}

// A refusal halfway leaves the earlier values already set in m_oPreference. That does not reach
// the saved settings, and the next OK copies the boxes again from the start.
std::optional<FieldRefusal> frmPreference::storeBoxes()
{
    clsPreference& pref = *m_oPreference;
    if (std::optional<FieldRefusal> refused = m_httpServer->store(pref))
        return refused;
    if (std::optional<FieldRefusal> refused = m_smtpServer->store(pref))
        return refused;
    // Checked before setTimeOut, so a text that is not numeric never enters the object; the
    // refusal carries the box it concerns.
    if (!NumberText::isNumeric(txtTimeOut->text()))
        return FieldRefusal{QStringLiteral("Invaid Time out value."), txtTimeOut};
    pref.setTimeOut(txtTimeOut->text());
    m_proxyLogin->store(pref);
    pref.setConfirmConnection(chkConfirmConnection->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_profile->store(pref);
    pref.setUpdateEngineData(chkUpdateEngineData->isChecked() ? 1 : 0);
    pref.setMaxListing(txtMaxListing->text());
    // Ticked is stored as 0 and clear as 1, the reverse of the update check box above; Form_Load
    // depends on this.
    pref.setLookUpXML(chkLookUpXML->isChecked() ? 0 : 1);
    return std::nullopt;
}

void frmPreference::cmdOK_Click()
{
    if (const std::optional<FieldRefusal> refused = storeBoxes()) {
        showRefusal(*refused, boxTitle);
        return;
    }
    QString message;
    // A message box appears only when saving fails and gives a reason.
    if (!m_oPreference->SaveSettings(&message) && !message.isEmpty())
        MsgBox(message, vbOKOnly, QStringLiteral("SaveSetting Preference"));
    accept();
}

void frmPreference::cmdCancel_Click()
{
    reject();
}
