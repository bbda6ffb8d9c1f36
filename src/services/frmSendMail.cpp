/*
 * Sends mail over SMTP one message at a time, driven by the signals of a QSslSocket. SendMail
 * hands the settings and recipients to the SmtpDialogue and starts the connection. Received bytes,
 * the start of encryption and the closing then go to the dialogue, and carryOut performs the steps
 * it returns. A single-shot timer limits the wait for the server. When a mail ends, endDialogue
 * stops the timer and posts the next one from the queue.
 */
#include "frmSendMail.h"

#include "AnsiCodePage.h"
#include "Clock.h"
#include "Folders.h"
#include "Globals.h"
#include "PrivateFiles.h"
#include "ScreenPointer.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSslSocket>

namespace {

// In bytes. The size is checked only when the sender is constructed, so the transcript can grow
// past this while the program runs.
constexpr qint64 transcriptLimit = 32000;

// Returns the pointer by reference, so that instance() can fill it and the destructor can clear
// it.
frmSendMail*& theInstance()
{
    static frmSendMail* sender = nullptr;
    return sender;
}

// The user's general date and time: the short date (with a four-digit year) and the long time.
QString generalDateTime(const QDateTime& when)
{
    const QLocale locale;
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // The test matters because replacing "yy" inside "yyyy" would give eight letters. "M/d/yy"
    // becomes "M/d/yyyy".
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+"))); // no time zone
    return locale.toString(when.date(), dateFormat) + QLatin1Char(' ') + locale.toString(when.time(), timeFormat);
}

} // namespace

frmSendMail::frmSendMail(QObject* parent) : QObject(parent), dsSocket1(new QSslSocket(this))
{
    setObjectName(QStringLiteral("frmSendMail"));
    dsSocket1->setObjectName(QStringLiteral("dsSocket1"));
    m_timeOut.setObjectName(QStringLiteral("timeOut"));
    // The timer is a member that also has a parent. Members are destroyed before the QObject base,
    // and the timer then leaves the child list, so it is not deleted a second time.
    m_timeOut.setParent(this);
    m_timeOut.setSingleShot(true);
    m_timeOut.setInterval(timeOutSeconds * 1000);

    connect(dsSocket1, &QSslSocket::connected, this, &frmSendMail::onConnected);
    connect(dsSocket1, &QSslSocket::readyRead, this, &frmSendMail::onReceive);
    connect(dsSocket1, &QSslSocket::disconnected, this, &frmSendMail::onClosed);
    connect(dsSocket1, &QSslSocket::errorOccurred, this, &frmSendMail::onError);
    connect(dsSocket1, &QSslSocket::encrypted, this, &frmSendMail::onEncrypted);
    connect(&m_timeOut, &QTimer::timeout, this, &frmSendMail::onTimeOut);

    const QFileInfo transcript(transcriptPath());
    // A transcript that is too long is removed whole, and the heading written next starts a new
    // one.
    if (transcript.exists() && transcript.size() > transcriptLimit)
        QFile::remove(transcript.filePath());
    WriteMailLog(QStringLiteral("Vantric Quorlen Version ") + Globals::versionText() + QStringLiteral("\r\n Time: ") +
                 generalDateTime(Clock::instance().now()) + QStringLiteral("\r\n") + QString(36, QLatin1Char('-')) +
                 QStringLiteral("\r\nSMTP Host: ") + m_sHost + QStringLiteral("\r\n"));
}

frmSendMail::~frmSendMail()
{
    // Clearing the pointer lets a later instance() build a new sender and not return a deleted
    // one.
    if (theInstance() == this)
        theInstance() = nullptr;
    // Disconnected first, because abort() can emit disconnected and would call onClosed on an
    // object that is being destroyed.
    dsSocket1->disconnect(this);
    dsSocket1->abort();
}

frmSendMail* frmSendMail::instance()
{
    if (!theInstance())
        theInstance() = new frmSendMail();
    return theInstance();
}

void frmSendMail::releaseInstance()
{
    // Deleting a null pointer does nothing, so this may be called when no sender was created.
    delete theInstance();
}

QString frmSendMail::transcriptPath()
{
    return Folders::programPath(QStringLiteral("sendmail.log"));
}

// --- settings ---

void frmSendMail::From(const QString& sName, const QString& sEmail)
{
    m_sFromName = sName;
    m_sFromEmail = sEmail;
}

void frmSendMail::MailServer(const QString& sHost, int nPort)
{
    m_sHost = sHost;
    m_nPort = nPort;
}

void frmSendMail::setSMTPPort(int vNewValue)
{
    m_nPort = vNewValue;
}

void frmSendMail::setSMTPAuth(int vNewValue)
{
    // Any value but 0 switches authentication on, so both 1 and -1 mean yes.
    m_bAuth = vNewValue != 0;
}

void frmSendMail::setSMTPUsername(const QString& vNewValue)
{
    m_sUsername = vNewValue;
}

void frmSendMail::setSMTPPassword(const QString& vNewValue)
{
    m_sPassword = vNewValue;
}

// --- sending ---

void frmSendMail::setAddressList(const QString& sAddress)
{
    // Empty entries (",," or a trailing comma) name no one and are left out.
    const QStringList entries = sAddress.split(QLatin1Char(','));
    for (const QString& entry : entries) {
        const QString address = SmtpDialogue::oneLine(entry).trimmed();
        if (!address.isEmpty())
            lstAddressList.append(address);
    }
}

void frmSendMail::SendMail(const QString& sTo, const QString& sSubject, const QString& sMsg, const QString& sCC,
                           const QString& sBCC)
{
    MailLog(QStringLiteral("SendTo: ") + sTo + QStringLiteral(", SMTPServer: ") + m_sHost);
    if (isSending()) {
        // The mail on its way is left alone; this one is not sent.
        MailLog(QStringLiteral("SendMail_Error: 21056 - The mail sender is still connected to a mail server; "
                               "the mail to ") +
                sTo + QStringLiteral(" is not sent"));
        ScreenPointer::setDefault();
        return;
    }

    // setAddressList only appends, so the list is emptied once here and then collects To, CC and
    // BCC. Without this the last mail's recipients would get this one too.
    lstAddressList.clear();
    setAddressList(sTo);
    if (!sCC.isEmpty())
        setAddressList(sCC);
    if (!sBCC.isEmpty())
        setAddressList(sBCC);
    if (lstAddressList.isEmpty()) {
        MailLog(QStringLiteral("SendMail_Error: 0 - The mail has no recipient; it is not sent"));
        ScreenPointer::setDefault();
        return;
    }

    // 25 is the standard SMTP port. It is stored in the member, so the line onError writes shows
    // the port really used.
    if (m_nPort == 0)
        m_nPort = 25;
    // A connection the server has not closed yet after the last mail ended is dropped (before the
    // new dialogue begins: its closing is the old one's).
    if (dsSocket1->state() != QAbstractSocket::UnconnectedState)
        dsSocket1->abort();
    // The To and CC texts are passed on separately, but the BCC addresses go in only as part of
    // the recipient list. The dialogue begins before the connection, so it is ready for the
    // server's first bytes.
    m_dialogue.begin({m_sHost, m_bAuth, QSslSocket::supportsSsl(), m_sUsername, m_sPassword, m_sFromName, m_sFromEmail,
                      lstAddressList, sTo, sCC, sSubject, sMsg});
    // Started before connecting, so the time-out covers a server that cannot be reached as well.
    m_timeOut.start();
    dsSocket1->connectToHost(SmtpDialogue::oneLine(m_sHost), quint16(m_nPort));
}

void frmSendMail::QueueMail(const Mail& mail)
{
    m_queue.append(mail);
    sendQueued();
}

void frmSendMail::sendQueued()
{
    // While a mail is on its way nothing is taken; endDialogue posts this call again when that
    // mail ends.
    if (isSending() || m_queue.isEmpty())
        return;
    // The mail leaves the queue before it is sent, so one that fails is not tried again.
    const Mail mail = m_queue.takeFirst();
    // These overwrite the sender's own settings and must come before SendMail, which reads them.
    // They stay in force for a later direct SendMail.
    From(mail.fromName, mail.fromEmail);
    setSMTPAuth(mail.auth);
    setSMTPUsername(mail.userName);
    setSMTPPassword(mail.password);
    MailServer(mail.host, mail.port);
    SendMail(mail.to, mail.subject, mail.message, QString(), QString());
    // A mail refused inside SendMail does not pass through endDialogue, so without this call the
    // rest of the queue would wait.
    if (!isSending()) // refused at once (no recipient): the next one's turn
        sendQueued();
}

void frmSendMail::SendCancel()
{
    ScreenPointer::setDefault();
    // Ended before the abort, so that onClosed does not treat the closing as a lost mail. Only the
    // current mail is cancelled: endDialogue posts the next queued one.
    endDialogue();
    dsSocket1->abort();
}

void frmSendMail::SendData(const QByteArray& data)
{
    // The server has the time-out's length to answer what was sent last.
    m_timeOut.start();
    // A failed or short write is only logged here; the mail is ended by a socket error or the
    // time-out.
    if (dsSocket1->write(data) != data.size())
        MailLog(QStringLiteral("SendData Error: ") + dsSocket1->errorString());
}

void frmSendMail::carryOut(const SmtpDialogue::Steps& steps)
{
    for (const SmtpDialogue::Step& step : steps) {
        switch (step.kind) {
        case SmtpDialogue::Step::Send:
            SendData(step.bytes);
            break;
        case SmtpDialogue::Step::Transcript:
            WriteMailLog(step.text);
            break;
        case SmtpDialogue::Step::ErrorLog:
            MailLog(step.text);
            break;
        // The handshake runs in the background, and the dialogue goes on from onEncrypted when it
        // is done.
        case SmtpDialogue::Step::StartTls:
            dsSocket1->startClientEncryption();
            break;
        // disconnectFromHost() first sends what is still waiting to be written, while the abort
        // below drops it.
        case SmtpDialogue::Step::Disconnect:
            endDialogue();
            dsSocket1->disconnectFromHost();
            break;
        case SmtpDialogue::Step::Abort:
            endDialogue();
            dsSocket1->abort();
            break;
        }
    }
}

// --- the socket's events ---

void frmSendMail::onConnected()
{
    MailLog(QStringLiteral("Connected to mail server...: ") + m_sHost);
}

void frmSendMail::onReceive()
{
    // Bytes arrive as the network delivers them, perhaps half a reply or several at once, so they
    // are passed on unparsed.
    carryOut(m_dialogue.received(dsSocket1->readAll()));
}

void frmSendMail::onEncrypted()
{
    carryOut(m_dialogue.encrypted());
}

void frmSendMail::onClosed()
{
    ScreenPointer::setDefault();
    if (!isSending())
        return;
    // The dialogue gives its last steps before it is ended, while the mail they concern is still
    // set up.
    carryOut(m_dialogue.closed());
    endDialogue();
}

void frmSendMail::onError()
{
    const QAbstractSocket::SocketError error = dsSocket1->error();
    if (error == QAbstractSocket::RemoteHostClosedError)
        return; // the closing is handled by onClosed
    // The line names the mail that is lost, so that a report that never came can be found.
    const SmtpDialogue::Setup& mail = m_dialogue.setup();
    // The text is put together before endDialogue, while the mail's details still belong to the
    // running dialogue. With no mail on its way, only the socket's error is logged.
    const QString lost = isSending() ? QStringLiteral(": the mail \"") + mail.subject + QStringLiteral("\" to ") +
                                           mail.to + QStringLiteral(" through ") + m_sHost + QLatin1Char(':') +
                                           QString::number(m_nPort) + QStringLiteral(" is not sent")
                                     : QString();
    MailLog(QStringLiteral("Error: ") + QString::number(int(error)) + QStringLiteral(" - ") + dsSocket1->errorString() +
            lost);
    if (isSending()) {
        endDialogue();
        dsSocket1->abort();
    }
}

void frmSendMail::onTimeOut()
{
    if (!isSending())
        return;
    // The timer is restarted by sending, not by receiving, so the wait counts from the last data
    // sent or from the connection attempt.
    MailLog(QStringLiteral("Error sending mail: no reply from the mail server within %1 seconds").arg(timeOutSeconds));
    endDialogue();
    dsSocket1->abort();
}

void frmSendMail::endDialogue()
{
    m_dialogue.end();
    m_timeOut.stop();
    ScreenPointer::setDefault();
    // The next queued mail starts from the event loop, once the socket's handler has returned.
    if (!m_queue.isEmpty())
        QMetaObject::invokeMethod(this, &frmSendMail::sendQueued, Qt::QueuedConnection);
}

// --- logs ---

void frmSendMail::WriteMailLog(const QString& szData)
{
    QFile file(transcriptPath());
    // Asked before open(), because opening for append creates the file and the answer would then
    // be yes every time.
    const bool created = !file.exists();
    // A transcript that cannot be opened is passed over silently, so logging does not stop a mail.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // A new file is restricted before the first bytes are written to it.
    if (created)
        PrivateFiles::restrictNewFile(file, file.fileName());
    QByteArray bytes = AnsiCodePage::encode(szData);
    // The file is not opened in text mode, so the line end is written out in full.
    bytes.append("\r\n", 2);
    file.write(bytes);
}

void frmSendMail::MailLog(const QString& sMsg)
{
    modCommon::WriteErrorLog(sMsg);
}
