/*
 * Downloads the engine data file and saves it, either at the user's click or unattended through
 * AutoUpdate. GetFile loads a connection pool, connects its signals and starts the request; the
 * pool answers through the Progress, Completed and Cancelled handlers. A manual run shows its
 * result in the dialog, while an automatic one also emits Completed once and deletes the dialog a
 * second later. m_bOnline marks a running download and blocks closing, so each way a run can end
 * must clear it. The other flags tell a cancel, a success and an already reported end apart.
 */
#include "frmUpdateEngines.h"

#include "Clock.h"
#include "DateText.h"
#include "EngineDataUpdate.h"
#include "Globals.h"
#include "PublisherSettings.h"
#include "RegistryAPI.h"
#include "frmHTTP.h"
#include "modCommon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString startMode = QStringLiteral("&Start");
const QString cancelMode = QStringLiteral("&Cancel");
const QString closeMode = QStringLiteral("&Close");
// Name of the button property that holds its current mode; the click handler decides by it.
const char tagProperty[] = "Tag";

// Built at each call, so the text carries the support address as it is at that moment.
QString contactText()
{
    return QStringLiteral("please contact '") + PublisherSettings::supportEmail() + QStringLiteral("' for help.");
}

QString stillHavingProblem()
{
    return crlf + crlf + QStringLiteral("If you are still having problem to update the engine data, ") + contactText();
}

QString startFailedMessage()
{
    return QStringLiteral("An Error occur while updating the engine data.") + stillHavingProblem();
}

QString downloadFailedMessage()
{
    return QStringLiteral("An Error occur while updating the engine data. If you are connected to the internet "
                          "through a proxy server, please enter your correct 'Proxy Server' address in the "
                          "'File/Configuration' window then try again. ") +
           stillHavingProblem();
}

QString notSavedMessage()
{
    return QStringLiteral("An Error occur while save your engine data file. ") + contactText();
}

QString successMessage()
{
    return QStringLiteral("Engine files have been successfully updated.") + crlf + crlf +
           QStringLiteral("We recommend that you update your Engine Data at least once per month to keep the Engine "
                          "Data fresh.");
}

const QString cancelledMessage = QStringLiteral("Update engine data file cancelled");

} // namespace

frmUpdateEngines::frmUpdateEngines(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUpdateEngines"));
    setWindowTitle(QStringLiteral("Update Engine Data"));
    setModal(true);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picUpdate"));
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    m_picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_lblTitle = new QLabel(QStringLiteral("This will update your current engine data from our web site. Please "
                                           "ensure you are connected to the Internet and then press the 'Start' "
                                           "button. This will take a few minutes depending on Internet connection."),
                            this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setWordWrap(true);
    QFont titleFont = m_lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->setMinimumWidth(360);

    m_lblProgress = new QLabel(this);
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));

    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setRange(0, 100);
    m_ProgressBar1->setValue(0);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeparator"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Button 1 is Start or Cancel and button 0 is Close. Button 1 is created first because Qt's
    // tab order follows creation order.
    for (int index : {1, 0}) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdUpdateEngine_") + QString::number(index));
        // Without this, Enter would press whichever button has the focus; now it goes to the
        // default button set below.
        button->setAutoDefault(false);
        m_cmdUpdateEngine[index] = button;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdUpdateEngine_Click(index); });
    }
    setButton(1, startMode, true);
    setButton(0, closeMode, true);
    m_cmdUpdateEngine[1]->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(m_lblTitle);
    text->addStretch();
    text->addWidget(m_lblProgress);
    text->addWidget(m_ProgressBar1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_picture);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdUpdateEngine[1]);
    buttons->addWidget(m_cmdUpdateEngine[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // The dialog follows its layout, so it grows or shrinks as messages of different length
    // replace each other and the progress bar is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_tmrAutoUnload.setObjectName(QStringLiteral("tmrAutoUnload"));
    m_tmrAutoUnload.setInterval(1000);
    // One shot, started by reportEnd, gives an automatic dialog one more second after it has
    // reported.
    m_tmrAutoUnload.setSingleShot(true);
    connect(&m_tmrAutoUnload, &QTimer::timeout, this, &frmUpdateEngines::tmrAutoUnload_Timer);
}

// Releases the pool so that it does not go on with a dialog that no longer exists.
frmUpdateEngines::~frmUpdateEngines()
{
    unloadPool();
}

// Any index other than 0 or 1 gives null instead of reading beyond the array.
QPushButton* frmUpdateEngines::cmdUpdateEngine(int Index) const
{
    return (Index == 0 || Index == 1) ? m_cmdUpdateEngine[Index] : nullptr;
}

// Starts a run without a click. The dialog must have been created with new, because
// tmrAutoUnload_Timer ends it with deleteLater; the caller learns the result from the Completed
// signal.
void frmUpdateEngines::AutoUpdate()
{
    m_bAutomatic = true;
    GetFile();
}

// Only asks the pool to stop; the run ends when the pool's signals arrive. Without a pool or a
// running download it does nothing.
void frmUpdateEngines::Disconnect()
{
    if (!m_frmHTTP || !m_bOnline)
        return;
    m_bOnline = true;
    // Set before the call, so that a Completed with the cancelled status is recognised as the
    // user's cancel and not reported as a failed download.
    m_bCancelling = true;
    m_frmHTTP->Disconnect();
}

void frmUpdateEngines::cmdUpdateEngine_Click(int Index)
{
    if (Index == 0) {
        reject();
    } else if (Index == 1) {
        // The same button starts and cancels, and its tag tells which applies. GetFile sets it to
        // Cancel, and ResetUI and ShowUpdateSuccess set it back to Start.
        if (m_cmdUpdateEngine[1]->property(tagProperty).toString() == cancelMode)
            Disconnect();
        else
            GetFile();
    }
}

void frmUpdateEngines::reject()
{
    // The dialog stays while its download runs; the Cancel button ends that first.
    if (m_bOnline)
        return;
    unloadPool();
    QDialog::reject();
}

void frmUpdateEngines::closeEvent(QCloseEvent* event)
{
    // The close box follows the same rule as reject: the event is refused while a download runs.
    if (m_bOnline) {
        event->ignore();
        return;
    }
    unloadPool();
    QDialog::closeEvent(event);
}

// Puts the dialog into its running state, drops the pool of an earlier run and starts a new
// request. It can be called again after a failure or a cancel, since it resets the flags of the
// previous run.
void frmUpdateEngines::GetFile()
{
    setTitle(QStringLiteral("Please wait while your engine data file is updating. It will take a few minutes "
                            "depending on your Internet connection ......."),
             Qt::black);
    m_lblProgress->setText(QStringLiteral("Retrieving engine data from the server..."));
    m_lblProgress->setVisible(true);
    setButton(1, cancelMode, true);
    m_cmdUpdateEngine[0]->setEnabled(false);
    m_ProgressBar1->setRange(0, 100);
    m_ProgressBar1->setValue(0);
    m_ProgressBar1->setVisible(true);

    // The old pool goes before the new one is loaded, so m_frmHTTP never stands for two runs.
    unloadPool();
    m_bCancelling = false;
    m_bReported = false;
    m_bSucceeded = false;

    QString error;
    m_frmHTTP = EngineDataUpdate::loadPool(&error);
    // No pool means no signal will ever come, so the end must be handled here: reported in an
    // automatic run, shown in red with both buttons enabled in a manual one.
    if (!m_frmHTTP) {
        modCommon::WriteErrorLog(QStringLiteral("GetFile_Error: ") + error);
        m_bOnline = false;
        if (m_bAutomatic) {
            reportEnd(UpdateStartFailed, startFailedMessage());
        } else {
            ResetUI(startFailedMessage());
        }
        return;
    }
    connect(m_frmHTTP, &frmHTTP::Progress, this, &frmUpdateEngines::m_frmHTTP_Progress);
    connect(m_frmHTTP, &frmHTTP::Completed, this, &frmUpdateEngines::m_frmHTTP_Completed);
    connect(m_frmHTTP, &frmHTTP::Cancelled, this, &frmUpdateEngines::m_frmHTTP_Cancelled);
    // Set before Connect, with the signals already connected. If an answer came during the call,
    // setting it afterwards would mark a finished run as running and the dialog could not be
    // closed.
    m_bOnline = true;
    m_frmHTTP->Connect(1, EngineDataUpdate::fileUrl(), QStringLiteral("Get"));
}

// Returns false after logging the reason; the user sees only the general message chosen by the
// caller.
bool frmUpdateEngines::SaveEngineFile(const QString& sText)
{
    QString reason;
    if (EngineDataUpdate::saveEngineFile(sText, &reason))
        return true;
    modCommon::WriteErrorLog(QStringLiteral("SaveEngineFile: ") + reason);
    return false;
}

void frmUpdateEngines::ShowUpdateSuccess()
{
    // Tells m_frmHTTP_Cancelled that the file is already saved, so a late cancel does not replace
    // the success with a cancelled message.
    m_bSucceeded = true;
    RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, QStringLiteral("LastUpdate"),
                                  RegistryAPI::REG_SZ, DateText::shortDate(Clock::instance().now().date()));
    const QString message = successMessage();
    if (m_bAutomatic) {
        reportEnd(UpdateSucceeded, message);
        return;
    }
    QApplication::beep();
    setTitle(message, Qt::black);
    setButton(0, closeMode, true);
    // Start is shown but disabled after a success, which leaves Close as the only choice.
    setButton(1, startMode, false);
    m_lblProgress->clear();
    m_lblProgress->setVisible(false);
    m_ProgressBar1->setVisible(false);
}

// Ends a failed or cancelled run in the dialog: the reason in red, and Start enabled for another
// try.
void frmUpdateEngines::ResetUI(const QString& sMsg)
{
    setTitle(sMsg, Qt::red);
    setButton(0, closeMode, true);
    setButton(1, startMode, true);
}

void frmUpdateEngines::m_frmHTTP_Progress(int, qint64 Count, qint64 Size)
{
    // A total of zero or less is unknown and cannot scale the bar. The last notice, with Count
    // equal to Size, is skipped too.
    if (Size > 0 && Count < Size) {
        // The bar counts in whole units; a file beyond its range is shown in kilobytes.
        const int shift = Size > std::numeric_limits<int>::max() ? 10 : 0;
        // The maximum is set first because QProgressBar ignores a value outside its range. With
        // 1,500,000,000 of 3,000,000,000 bytes both are shifted by 10, giving 1,464,843 of
        // 2,929,687, so the proportion holds.
        m_ProgressBar1->setMaximum(int(Size >> shift));
        m_ProgressBar1->setValue(int(Count >> shift));
    }
}

// Ends the run whatever the status. Only 200 leads to saving, and a file that cannot be saved is
// reported apart from a failed download.
void frmUpdateEngines::m_frmHTTP_Completed(int, int Status, const QString& sData)
{
    m_bOnline = false;
    if (Status == 200) {
        if (SaveEngineFile(sData)) {
            modCommon::WriteErrorLog(QStringLiteral("EngineFileSaved: 0"));
            ShowUpdateSuccess();
        } else {
            modCommon::WriteErrorLog(QStringLiteral("SaveEngineFileError: Error occur while save Engine Data file."));
            if (m_bAutomatic)
                reportEnd(UpdateNotSaved, notSavedMessage());
            else
                ResetUI(notSavedMessage());
        }
        return;
    }
    // After a cancel this text stands only until m_frmHTTP_Cancelled replaces it with the
    // cancelled message.
    ResetUI(downloadFailedMessage());
    // A cancel is reported when the pool has finished it.
    if (m_bAutomatic && !(m_bCancelling && Status == frmHTTP::HttpStatusCancelled))
        reportEnd(UpdateDownloadFailed, downloadFailedMessage());
}

// Follows a cancel request once the pool has stopped. If another failure was already reported for
// this run, reportEnd drops the second report.
void frmUpdateEngines::m_frmHTTP_Cancelled()
{
    m_bOnline = false;
    m_bCancelling = false;
    if (m_bSucceeded)
        return; // the whole file had arrived before the cancel
    modCommon::WriteErrorLog(QStringLiteral("UpdateEngine Cancel."));
    ResetUI(cancelledMessage);
    if (m_bAutomatic)
        reportEnd(UpdateCancelled, cancelledMessage);
}

// Releases the pool, then leaves the deletion to the event loop, so the dialog is not destroyed
// inside its own timer handler.
void frmUpdateEngines::tmrAutoUnload_Timer()
{
    m_tmrAutoUnload.stop();
    if (m_bAutomatic) {
        unloadPool();
        deleteLater();
    }
}

// The flag is set before the signal goes out, so a run reports one end only, even if a receiver
// causes another call. GetFile clears it for the next run.
void frmUpdateEngines::reportEnd(qint16 Err, const QString& ErrDesc)
{
    if (m_bReported)
        return;
    m_bReported = true;
    m_tmrAutoUnload.start();
    emit Completed(Err, ErrDesc);
}

// Caption and tag must change together: the user reads one and cmdUpdateEngine_Click compares the
// other.
void frmUpdateEngines::setButton(int Index, const QString& sMode, bool bEnabled)
{
    QPushButton* button = m_cmdUpdateEngine[Index];
    button->setText(sMode);
    button->setProperty(tagProperty, sMode);
    button->setEnabled(bEnabled);
}

void frmUpdateEngines::setTitle(const QString& sText, const QColor& color)
{
    QPalette palette = m_lblTitle->palette();
    palette.setColor(QPalette::WindowText, color);
    m_lblTitle->setPalette(palette);
    m_lblTitle->setText(sText);
}

// Does nothing without a pool, so it can be called before the first run. Clearing m_bOnline
// afterwards allows the dialog to close, as no answer from that pool is awaited.
void frmUpdateEngines::unloadPool()
{
    if (!m_frmHTTP)
        return;
    EngineDataUpdate::releasePool(m_frmHTTP, this);
    m_bOnline = false;
}
