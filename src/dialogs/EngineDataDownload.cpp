/*
 * Runs one engine data download at a time behind a single button whose caption goes along with the
 * state. A click starts or stops the transfer, the pool's Completed signal brings the reply, and
 * the reply is either saved or answered with the failure message. Success and failure both pass
 * through ResetDownloadButtons, which tells the wizard that its buttons may come back. The
 * progress value goes from 1 at the start to 2 while saving and 3 once saved, then back to 0.
 */
#include "EngineDataDownload.h"

#include "EngineDataUpdate.h"
#include "MessageService.h"
#include "ScreenPointer.h"
#include "frmHTTP.h"
#include "modCommon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// cmdStart_Click compares the button's text with these two captions, so the button must get its
// text from them and nowhere else.
const QString downloadCaption = QStringLiteral("&Download");
const QString stopCaption = QStringLiteral("&Stop");
const QString boxTitle = QStringLiteral("Initialize Setting Wizard");

} // namespace

EngineDataDownload::EngineDataDownload(QWidget* parent) : QWidget(parent)
{
    m_lblMsg = new QLabel(QStringLiteral("This will download the current Engine Data from our web site. Please ensure "
                                         "your PC is connected to the Internet and then press the 'Download' button. "
                                         "This will take a few seconds depending on Internet connection."),
                          this);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setWordWrap(true);
    m_cmdStart = new QPushButton(downloadCaption, this);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    connect(m_cmdStart, &QPushButton::clicked, this, &EngineDataDownload::cmdStart_Click);
    m_lblConnectStatus = new QLabel(this);
    m_lblConnectStatus->setObjectName(QStringLiteral("lblConnectStatus"));
    m_lblConnectStatus->setVisible(false);

    auto* row = new QHBoxLayout;
    row->addWidget(m_cmdStart);
    row->addWidget(m_lblConnectStatus);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblMsg);
    layout->addLayout(row);
    layout->addStretch();
}

EngineDataDownload::~EngineDataDownload()
{
    // The pool is made without a parent, so destroying this widget would not end it or its running
    // request.
    EngineDataUpdate::releasePool(m_frmHTTP, this);
}

void EngineDataDownload::cmdStart_Click()
{
    // Caption and flag must agree before anything happens; a click that finds them at odds is
    // ignored.
    if (m_cmdStart->text() == stopCaption && m_bDownloading)
        StopDownload();
    else if (m_cmdStart->text() == downloadCaption && !m_bDownloading)
        StartDownload();
}

void EngineDataDownload::StartDownload()
{
    // The running state is set before the pool is loaded, because a failed load goes through
    // DownloadFailed, which takes that state back.
    m_bDownloading = true;
    m_bDownloaded = false;
    m_cmdStart->setText(stopCaption);
    emit progressChanged(1);
    m_lblMsg->setText(QStringLiteral("Please wait while updating your Engine Data file. It will take a few minutes "
                                     "depending on your Internet connection ......."));
    m_lblConnectStatus->setText(QStringLiteral("Connecting to web server ....."));
    m_lblConnectStatus->setVisible(true);
    emit downloadingChanged(true);

    // The pool of an earlier attempt is dropped before a new one is made, so a late signal from it
    // cannot be taken for the reply to this download.
    EngineDataUpdate::releasePool(m_frmHTTP, this);
    QString error;
    // A new pool reads the connection settings again, so a proxy address corrected after a failure
    // counts for the next try.
    m_frmHTTP = EngineDataUpdate::loadPool(&error);
    if (!m_frmHTTP) {
        modCommon::WriteErrorLog(QStringLiteral("frmWizard_StartDownload error: ") + error);
        DownloadFailed();
        emit progressChanged(0);
        return;
    }
    connect(m_frmHTTP, &frmHTTP::Completed, this, &EngineDataDownload::m_frmHTTP_Completed);
    m_frmHTTP->Connect(1, EngineDataUpdate::fileUrl(), QStringLiteral("Get"));
}

void EngineDataDownload::StopDownload()
{
    // Flag and caption are left as they are here; they go back to idle in ResetDownloadButtons.
    ScreenPointer::setHourglass();
    if (m_frmHTTP)
        m_frmHTTP->Disconnect();
}

bool EngineDataDownload::SaveEngineDataFile(const QString& sText)
{
    emit progressChanged(2);
    QString reason;
    if (EngineDataUpdate::saveEngineFile(sText, &reason))
        return true;
    // The exact reason goes to the log only; the user gets the general message of DownloadFailed.
    modCommon::WriteErrorLog(QStringLiteral("frmWizard_SaveEngineDataFile: ") + reason);
    return false;
}

void EngineDataDownload::m_frmHTTP_Completed(int, int Status, const QString& sData)
{
    // Only a whole reply with status 200 is the file; a redirect's body is not.
    if (Status == 200 && !sData.isEmpty() && SaveEngineDataFile(sData)) {
        emit progressChanged(3);
        m_lblMsg->setText(QStringLiteral("Engine Data file has been updated successfully. Please click the 'Next' "
                                         "button to continue ..."));
        // Set before the reset, which emits downloadingChanged: a receiver that asks Downloaded()
        // in its slot must already get true.
        m_bDownloaded = true;
        ResetDownloadButtons();
        m_cmdStart->setEnabled(false);
    } else {
        DownloadFailed();
    }
    emit progressChanged(0);
    ScreenPointer::setDefault();
}

void EngineDataDownload::DownloadFailed()
{
    // The page is idle again before the message box opens, so the wizard's buttons do not wait for
    // the box to be closed.
    ResetDownloadButtons();
    const QString message = QStringLiteral("Error occur when updating the Engine Data. If you are connected to the "
                                           "internet through a proxy server, please click the 'Back' button. Then "
                                           "enter your correct 'Proxy Server' address and try again. ") +
                            QStringLiteral("\r\n\r\n");
    m_lblMsg->setText(message);
    MsgBox(message, vbCritical, boxTitle);
    ScreenPointer::setDefault();
}

void EngineDataDownload::ResetDownloadButtons()
{
    m_bDownloading = false;
    m_cmdStart->setText(downloadCaption);
    m_lblConnectStatus->setVisible(false);
    emit downloadingChanged(false);
}
