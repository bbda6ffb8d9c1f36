#include "frmWizard.h"

#include "DialogControls.h"
#include "EngineCheckList.h"
#include "EngineDataDownload.h"
#include "MessageService.h"
#include "ProxyLoginFrame.h"
#include "ProxyServerFrame.h"
#include "TreeNodes.h"
#include "WizardHeader.h"
#include "clsPreference.h"
#include "modCommon.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString wizardTitle = QStringLiteral("Initialize Setting Wizard");
const QString nextCaption = QStringLiteral("&Next >");
const QString finishCaption = QStringLiteral("Finish");
const char tagProperty[] = "Tag";

enum Frame { Introduction = 1, Connection, Download, Engines, Import, Finish };

QString frameTitle(int frame)
{
    switch (frame) {
    case Introduction:
        return QStringLiteral("Intruction");
    case Connection:
        return QStringLiteral("Set up your Internet Connection");
    case Download:
        return QStringLiteral("Download engine file");
    case Engines:
        return QStringLiteral("Select the engines you want to use");
    case Import:
        return QStringLiteral("Import Previous account setting");
    default:
        return QStringLiteral("Finish");
    }
}

// A frame holding the given widgets from the top down.
QWidget* frameOf(std::initializer_list<QWidget*> widgets)
{
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    for (QWidget* widget : widgets) {
        widget->setParent(frame);
        layout->addWidget(widget);
    }
    layout->addStretch();
    return frame;
}

} // namespace

using DialogControls::wrappedLabel;

frmWizard::frmWizard(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWizard"));
    setModal(true);

    m_header = new WizardHeader(this);
    m_frames = new QStackedWidget(this);
    m_download = new EngineDataDownload;
    const QList<QWidget*> frames{makeIntroductionFrame(), makeConnectionFrame(), m_download,
                                 makeEnginesFrame(),      makeImportFrame(),     makeFinishFrame()};
    for (int i = 0; i < frames.size(); ++i) {
        frames[i]->setObjectName(QStringLiteral("fraStep_") + QString::number(i + 1));
        m_frames->addWidget(frames[i]);
    }
    connect(m_download, &EngineDataDownload::downloadingChanged, this,
            [this](bool bDownloading) { setNavigationEnabled(!bDownloading); });

    pbrEngineData = new QProgressBar(this);
    pbrEngineData->setObjectName(QStringLiteral("pbrEngineData"));
    pbrEngineData->setTextVisible(false);
    connect(m_download, &EngineDataDownload::progressChanged, pbrEngineData, &QProgressBar::setValue);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdBack = new QPushButton(QStringLiteral("< &Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdNext = new QPushButton(nextCaption, this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setProperty(tagProperty, QStringLiteral("Next"));
    cmdNext->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWizard::cmdCancel_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmWizard::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmWizard::cmdNext_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addWidget(m_frames, 1);
    layout->addWidget(pbrEngineData);
    layout->addLayout(buttons);
    setMinimumSize(520, 420);

    Form_Load();
}

frmWizard::~frmWizard() = default;

QWidget* frmWizard::makeIntroductionFrame()
{
    return frameOf({wrappedLabel(QStringLiteral("This Wizard will help you to Initialize setting. Please click the "
                                                "'Next' button to continue ...."),
                                 nullptr)});
}

QWidget* frmWizard::makeConnectionFrame()
{
    m_httpServer = new ProxyServerFrame(QStringLiteral("Port:"));
    m_proxyLogin = new ProxyLoginFrame;
    return frameOf({m_httpServer, m_proxyLogin});
}

QWidget* frmWizard::makeEnginesFrame()
{
    lvwEngine = new QTreeWidget;
    lvwEngine->setObjectName(QStringLiteral("lvwEngine"));
    lvwEngine->setColumnCount(1);
    lvwEngine->setHeaderHidden(true);
    lvwEngine->setRootIsDecorated(false);
    lvwEngine->header()->setStretchLastSection(true);
    TreeNodes::setCheckboxes(lvwEngine, true);
    return frameOf({lvwEngine});
}

QWidget* frmWizard::makeImportFrame()
{
    cmdImport = new QPushButton(QStringLiteral("Import"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    connect(cmdImport, &QPushButton::clicked, this, &frmWizard::cmdImport_Click);
    return frameOf(
        {wrappedLabel(QStringLiteral("Quorlen has detected that you have an older version of this software has "
                                     "installed in your computer. Do you want to transfer the project file and account "
                                     "settings from the old version to this program?"),
                      nullptr),
         wrappedLabel(QStringLiteral("Click the 'Import' button to import the account setting file, or click the "
                                     "'Next' button to skip this step. You can import account settings later by "
                                     "clicking the ") +
                          QStringLiteral("\"File/Import Account Settins\"") +
                          QStringLiteral(" menu item from the menu bar."),
                      nullptr),
         cmdImport});
}

QWidget* frmWizard::makeFinishFrame()
{
    return frameOf({wrappedLabel(QStringLiteral("Initialize setting Wizard has completed successfully. To start the "
                                                "program, please click the 'Finish' button."),
                                 nullptr)});
}

void frmWizard::Form_Load()
{
    m_oPreference = std::make_unique<clsPreference>();
    m_oPreference->GetSettings(RunContext::user());
    m_httpServer->load(*m_oPreference);
    m_proxyLogin->load(*m_oPreference);
    pbrEngineData->setRange(0, 3);
    pbrEngineData->setValue(0);
    m_iStep = 1;
    CreateFrameOrderList();
    SetStep(1);
}

void frmWizard::CreateFrameOrderList()
{
    m_colSteps = {Introduction, Connection, Download, Engines};
    if (!modCommon::EarlierVersionFolder().isEmpty())
        m_colSteps.append(Import);
    m_colSteps.append(Finish);
    m_header->setStepCount(int(m_colSteps.size()));
}

void frmWizard::SetStep(int n)
{
    const int count = int(m_colSteps.size());
    cmdCancel->setEnabled(true);
    if (n == 1) {
        cmdBack->setEnabled(false);
    } else if (n == count - 1) {
        cmdNext->setText(nextCaption);
        cmdNext->setProperty(tagProperty, QStringLiteral("Next"));
        cmdBack->setEnabled(true);
    } else {
        cmdBack->setEnabled(true);
        if (n == count) {
            cmdNext->setText(finishCaption);
            cmdNext->setProperty(tagProperty, QStringLiteral("Finish"));
        }
    }
    SwicthStepInterface(n);
}

void frmWizard::SwicthStepInterface(int n)
{
    const int frame = m_colSteps.value(n - 1);
    m_frames->setCurrentIndex(frame - 1);
    setWindowTitle(wizardTitle + QStringLiteral(" - Step ") + QString::number(n));
    m_header->markStep(n);
    m_header->setTitle(frameTitle(frame));
    m_iFrame = frame;
    m_iStep = n;
}

void frmWizard::cmdNext_Click()
{
    if (cmdNext->property(tagProperty).toString() == finishCaption)
        accept();
    else
        NextStep();
}

void frmWizard::NextStep()
{
    switch (m_iFrame) {
    case Connection:
        if (!SaveHTTPData())
            return;
        break;
    case Download:
        if (!m_download->Downloaded()) {
            MsgBox(QStringLiteral("Please click ") + QStringLiteral("\"Download\"") +
                       QStringLiteral(" button to down load the engine data file."),
                   vbInformation);
            return;
        }
        EngineCheckList::PopulateAllEngine(lvwEngine);
        break;
    case Engines: {
        bool anyChecked = false;
        for (int i = 0; i < lvwEngine->topLevelItemCount() && !anyChecked; ++i)
            anyChecked = TreeNodes::checked(lvwEngine->topLevelItem(i));
        if (!anyChecked) {
            MsgBox(QStringLiteral("Please check the box beside the engines you what to use"), vbOKOnly);
            return;
        }
        EngineCheckList::Savesetting(lvwEngine);
        break;
    }
    case Finish:
        return;
    default:
        break;
    }
    SetStep(m_iStep + 1);
}

bool frmWizard::SaveHTTPData()
{
    if (const std::optional<FieldRefusal> refused = m_httpServer->store(*m_oPreference)) {
        showRefusal(*refused, wizardTitle);
        return false;
    }
    m_proxyLogin->store(*m_oPreference);
    QString message;
    if (m_oPreference->SaveSettings(&message))
        return true;
    if (!message.isEmpty())
        MsgBox(message, vbOKOnly, QStringLiteral("SaveSetting Preference"));
    // The proxy login stays out of the log.
    modCommon::WriteErrorLog(QStringLiteral("frmWizard_SaveHTTPData: the connection settings were not saved") +
                             QStringLiteral("\r\n") + QStringLiteral("Proxy= ") +
                             modCommon::logExcerpt(m_oPreference->Proxy()) + QStringLiteral("  End"));
    return false;
}

void frmWizard::cmdBack_Click()
{
    if (m_iStep > 1)
        SetStep(m_iStep - 1);
}

void frmWizard::cmdCancel_Click()
{
    CancelWizard();
}

void frmWizard::reject()
{
    if (cmdCancel->isEnabled())
        CancelWizard();
}

void frmWizard::CancelWizard()
{
    if (!m_download->Downloaded() &&
        MsgBox(QStringLiteral("The Engine Data has not been updated yet. Do you still want to exit the wizard? "),
               vbYesNo | vbQuestion, wizardTitle) != vbYes)
        return;
    QDialog::reject();
}

void frmWizard::cmdImport_Click()
{
    pbrEngineData->setRange(0, 2);
    pbrEngineData->setValue(1);
    QString missing;
    modCommon::ConvertSettingFiles(&missing);
    if (!missing.isEmpty())
        MsgBox(missing, vbCritical);
    pbrEngineData->setValue(0);
    cmdImport->setEnabled(false);
}

void frmWizard::setDisconnected(bool bDisconnected)
{
    m_bDisconnected = bDisconnected;
    if (bDisconnected)
        m_download->ResetDownloadButtons();
}

void frmWizard::setNavigationEnabled(bool bEnabled)
{
    cmdCancel->setEnabled(bEnabled);
    cmdBack->setEnabled(bEnabled);
    cmdNext->setEnabled(bEnabled);
}
