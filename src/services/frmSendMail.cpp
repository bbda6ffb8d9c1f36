#include "frmSendMail.h"

#include "AnsiCodePage.h"
#include "Clock.h"
#include "Folders.h"
#include "Globals.h"
#include "PrivateFiles.h"
#include "ScreenPointer.h"
#include "modBase64Encode.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSslSocket>

#include <cctype>

namespace {

constexpr qint64 transcriptLimit = 32000;
constexpr qsizetype replyBufferLimit = 2000;
// A reply line longer than this, or a reply of more lines, is no mail server's: the send ends.
constexpr qsizetype maxReplyLine = 4096;
constexpr int maxReplyLines = 100;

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
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+"))); // no time zone
    return locale.toString(when.date(), dateFormat) + QLatin1Char(' ') + locale.toString(when.time(), timeFormat);
}

// A header value or command argument on one line: CR and LF removed.
QString oneLine(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// A header text that is not plain ASCII as an encoded word.
QString headerText(const QString& text)
{
    const QString line = oneLine(text);
    if (isAscii(line))
        return line;
    return QStringLiteral("=?utf-8?B?") + QString::fromLatin1(line.toUtf8().toBase64()) + QStringLiteral("?=");
}

// The body with every line end as CR LF and a "." put before each line that begins with ".".
QString transparentBody(const QString& body)
{
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
    }
    return lines.join(QLatin1String("\r\n"));
}

// The reply code of a reply: the number its first line starts with; -1 when there is none.
int replyCode(const QString& reply)
{
    if (reply.size() < 3 || !reply[0].isDigit() || !reply[1].isDigit() || !reply[2].isDigit())
        return -1;
    if (reply.size() > 3 && reply[3] != QLatin1Char(' ') && reply[3] != QLatin1Char('-') &&
        reply[3] != QLatin1Char('\r') && reply[3] != QLatin1Char('\n'))
        return -1;
    return reply.left(3).toInt();
}

// True when a line of an EHLO reply names the extension.
bool offersExtension(const QString& reply, QLatin1String extension)
{
    const QStringList lines = reply.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString keyword = line.mid(4).trimmed().section(QLatin1Char(' '), 0, 0);
        if (keyword.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// True when the EHLO reply offers AUTH with the LOGIN mechanism ("AUTH LOGIN PLAIN", or the older
// "AUTH=LOGIN").
bool offersAuthLogin(const QString& reply)
{
    const QStringList lines = reply.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString keyword = line.mid(4).trimmed();
        if (!keyword.startsWith(QLatin1String("AUTH"), Qt::CaseInsensitive) || keyword.size() < 5 ||
            (keyword[4] != QLatin1Char(' ') && keyword[4] != QLatin1Char('=')))
            continue;
        const QStringList mechanisms = keyword.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (mechanisms.contains(QLatin1String("LOGIN"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The last line of a reply: "ddd" alone or "ddd " and text; "ddd-" lines are followed by more.
bool endsReply(const QByteArray& line)
{
    return !(line.size() >= 4 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
             std::isdigit(uchar(line[2])) && line[3] == '-');
}

} // namespace

frmSendMail::frmSendMail(QObject* parent) : QObject(parent), dsSocket1(new QSslSocket(this))
{
    setObjectName(QStringLiteral("frmSendMail"));
    dsSocket1->setObjectName(QStringLiteral("dsSocket1"));
    m_timeOut.setObjectName(QStringLiteral("timeOut"));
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
    if (transcript.exists() && transcript.size() > transcriptLimit)
        QFile::remove(transcript.filePath());
    WriteMailLog(QStringLiteral("Vantric Quorlen Version ") + Globals::versionText() + QStringLiteral("\r\n Time: ") +
                 generalDateTime(Clock::instance().now()) + QStringLiteral("\r\n") + QString(36, QLatin1Char('-')) +
                 QStringLiteral("\r\nSMTP Host: ") + m_sHost + QStringLiteral("\r\n"));
}

frmSendMail::~frmSendMail()
{
    if (theInstance() == this)
        theInstance() = nullptr;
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
        const QString address = oneLine(entry).trimmed();
        if (!address.isEmpty())
            lstAddressList.append(address);
    }
}

void frmSendMail::SendMail(const QString& sTo, const QString& sSubject, const QString& sMsg, const QString& sCC,
                           const QString& sBCC)
{
    MailLog(QStringLiteral("SendTo: ") + sTo + QStringLiteral(", SMTPServer: ") + m_sHost);
    if (m_bSending) {
        // The mail on its way is left alone; this one is not sent.
        MailLog(QStringLiteral("SendMail_Error: 21056 - The mail sender is still connected to a mail server; "
                               "the mail to ") +
                sTo + QStringLiteral(" is not sent"));
        ScreenPointer::setDefault();
        return;
    }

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

    m_bAllSent = false;
    m_nNextRecipient = 0;
    m_sTo = sTo;
    m_sSubject = sSubject;
    m_sMsg = sMsg;
    m_sCC = sCC;
    m_sBCC = sBCC;
    m_nState = StateGreeting;
    m_bGreeted = false;
    m_nAuthPrompt = 0;
    m_bInAuth = false;
    m_bStartTlsSent = false;
    m_lineBuffer.clear();
    m_reply.clear();
    m_nReplyLines = 0;
    if (m_nPort == 0)
        m_nPort = 25;

    // A connection the server has not closed yet after the last mail ended is dropped.
    if (dsSocket1->state() != QAbstractSocket::UnconnectedState)
        dsSocket1->abort();
    m_bSending = true;
    m_timeOut.start();
    dsSocket1->connectToHost(oneLine(m_sHost), quint16(m_nPort));
}

void frmSendMail::QueueMail(const Mail& mail)
{
    m_queue.append(mail);
    sendQueued();
}

void frmSendMail::sendQueued()
{
    if (m_bSending || m_queue.isEmpty())
        return;
    const Mail mail = m_queue.takeFirst();
    From(mail.fromName, mail.fromEmail);
    setSMTPAuth(mail.auth);
    setSMTPUsername(mail.userName);
    setSMTPPassword(mail.password);
    MailServer(mail.host, mail.port);
    SendMail(mail.to, mail.subject, mail.message, QString(), QString());
    if (!m_bSending) // refused at once (no recipient): the next one's turn
        sendQueued();
}

void frmSendMail::SendCancel()
{
    ScreenPointer::setDefault();
    endDialogue();
    dsSocket1->abort();
}

void frmSendMail::sendCCAddress()
{
    if (m_nNextRecipient < lstAddressList.size()) {
        const QString address = lstAddressList.at(m_nNextRecipient);
        WriteMailLog(QStringLiteral("RCPT TO: ") + address);
        sendCommand(QStringLiteral("RCPT TO: <") + address + QLatin1Char('>'));
        ++m_nNextRecipient;
    }
    if (m_nNextRecipient >= lstAddressList.size())
        m_bAllSent = true;
}

QByteArray frmSendMail::wireBytes(const QString& text) const
{
    return m_bUtf8 ? text.toUtf8() : AnsiCodePage::encode(text);
}

void frmSendMail::SendData(const QString& szData)
{
    // The server has the time-out's length to answer what was sent last.
    m_timeOut.start();
    const QByteArray bytes = wireBytes(szData);
    if (dsSocket1->write(bytes) != bytes.size())
        MailLog(QStringLiteral("SendData Error: ") + dsSocket1->errorString());
}

void frmSendMail::sendCommand(const QString& command)
{
    SendData(oneLine(command) + QStringLiteral("\r\n"));
}

void frmSendMail::sendEhlo()
{
    m_bGreeted = false;
    m_nAuthPrompt = 0;
    m_bInAuth = false;
    m_nReplyBufferLength += 5;
    WriteMailLog(QStringLiteral("EHLO "));
    sendCommand(QStringLiteral("EHLO ") + m_sHost);
}

void frmSendMail::sendMailFrom()
{
    sendCommand(QStringLiteral("MAIL FROM: <") + m_sFromEmail + QLatin1Char('>'));
}

void frmSendMail::sendMessage()
{
    const QString head = m_sMsg.left(300);
    const bool html = head.contains(QLatin1String("<HTML>"), Qt::CaseInsensitive);
    m_bUtf8 = !isAscii(m_sMsg) || !isAscii(m_sTo) || !isAscii(m_sCC) || !isAscii(m_sFromEmail);
    QString contentType;
    if (!isAscii(m_sMsg))
        contentType = html ? QStringLiteral("text/html; Charset=utf-8") : QStringLiteral("text/plain; charset=utf-8");
    else
        contentType =
            html ? QStringLiteral("text/html; Charset=iso-8859-1") : QStringLiteral("text/plain; charset=us-ascii");

    SendData(QStringLiteral("From: ") + headerText(m_sFromName) + QLatin1Char('<') + oneLine(m_sFromEmail) +
             QStringLiteral(">\r\n"));
    SendData(QStringLiteral("To: ") + oneLine(m_sTo) + QStringLiteral("\r\n"));
    if (!m_sCC.isEmpty())
        SendData(QStringLiteral("Cc: ") + oneLine(m_sCC) + QStringLiteral("\r\n"));
    SendData(QStringLiteral("Content-Type: ") + contentType + QStringLiteral("\r\n"));
    SendData(QStringLiteral("Subject: ") + headerText(m_sSubject) + QStringLiteral("\r\n"));
    SendData(QStringLiteral("X-Mailer: Vantric Quorlen\r\n\r\n"));
    SendData(transparentBody(m_sMsg) + QStringLiteral("\r\n"));
    SendData(QStringLiteral(".\r\n"));
    m_bUtf8 = false;
}

// --- the dialogue ---

void frmSendMail::onConnected()
{
    MailLog(QStringLiteral("Connected to mail server...: ") + m_sHost);
}

void frmSendMail::onReceive()
{
    m_lineBuffer += dsSocket1->readAll();
    for (qsizetype end = m_lineBuffer.indexOf('\n'); end >= 0; end = m_lineBuffer.indexOf('\n')) {
        if (end >= maxReplyLine)
            return replyTooLong();
        const QByteArray line = m_lineBuffer.left(end + 1);
        m_lineBuffer.remove(0, end + 1);
        m_reply += line;
        if (!endsReply(line)) {
            if (++m_nReplyLines >= maxReplyLines)
                return replyTooLong();
            continue;
        }
        const QString reply = AnsiCodePage::decode(m_reply);
        m_reply.clear();
        m_nReplyLines = 0;
        dispatch(reply);
        if (!m_bSending)
            break;
    }
    if (m_lineBuffer.size() > maxReplyLine)
        replyTooLong();
}

void frmSendMail::replyTooLong()
{
    m_lineBuffer.clear();
    m_reply.clear();
    m_nReplyLines = 0;
    if (!m_bSending)
        return;
    MailLog(QStringLiteral("Error sending mail: the mail server's reply is too long"));
    endDialogue();
    dsSocket1->abort();
}

void frmSendMail::dispatch(const QString& reply)
{
    if (!m_bSending)
        return;
    if (m_nReplyBufferLength < replyBufferLimit) {
        m_nReplyBufferLength += reply.size();
        WriteMailLog(withoutPassword(reply));
    }
    const int code = replyCode(reply);
    if (code < 0)
        return;

    QString text = reply;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);

    if (m_bStartTlsSent && code == 220) {
        m_bStartTlsSent = false;
        m_lineBuffer.clear();
        m_reply.clear();
        dsSocket1->startClientEncryption();
        return;
    }
    m_bStartTlsSent = false;

    switch (code) {
    case 220:
        if (m_bAuth) {
            sendEhlo();
            m_nState = StateGreeting;
        } else {
            m_nReplyBufferLength += 5;
            sendCommand(QStringLiteral("HELO ") + m_sHost);
            m_nState = StateHelo;
        }
        return;
    case 250:
        switch (m_nState) {
        case StateGreeting:
            if (!m_bGreeted) {
                m_bGreeted = true;
                if (offersExtension(text, QLatin1String("STARTTLS")) && !dsSocket1->isEncrypted()) {
                    if (!QSslSocket::supportsSsl()) {
                        // The login is not sent in the clear to a server that offers encryption.
                        MailLog(QStringLiteral("Error sending mail: the mail server offers STARTTLS, but TLS is "
                                               "not available on this computer"));
                        sendCommand(QStringLiteral("QUIT"));
                        m_nState = StateError;
                        return;
                    }
                    WriteMailLog(QStringLiteral("STARTTLS "));
                    sendCommand(QStringLiteral("STARTTLS"));
                    m_bStartTlsSent = true;
                } else if (!offersAuthLogin(text)) {
                    // The login goes only to a server that asks for it in this way.
                    MailLog(QStringLiteral("Error sending mail: the mail server does not offer AUTH LOGIN"));
                    sendCommand(QStringLiteral("QUIT"));
                    m_nState = StateError;
                } else {
                    m_nReplyBufferLength += 11;
                    WriteMailLog(QStringLiteral("AUTH LOGIN "));
                    sendCommand(QStringLiteral("AUTH LOGIN"));
                    m_bInAuth = true;
                }
            }
            return;
        case StateHelo:
            m_nReplyBufferLength += 11;
            WriteMailLog(QStringLiteral("MAIL FROM: "));
            sendMailFrom();
            m_nState = StateMailFrom;
            return;
        case StateMailFrom:
            sendCCAddress();
            m_nState = StateRecipients;
            return;
        case StateRecipients:
            if (m_bAllSent) {
                WriteMailLog(QStringLiteral("DATA "));
                sendCommand(QStringLiteral("DATA"));
                m_nState = StateData;
            } else {
                sendCCAddress();
            }
            return;
        case StateMessage:
            sendCommand(QStringLiteral("QUIT"));
            m_nState = StateQuit;
            return;
        default:
            return;
        }
    case 334:
    case 432:
        // The user name and the password are sent only as the answers to AUTH LOGIN.
        if (!m_bInAuth)
            break;
        if (code == 432) {
            sendCommand(modBase64Encode::Base64EncodeUtf8(m_sPassword));
        } else if (m_nAuthPrompt == 0) {
            m_nAuthPrompt = 1;
            const QString user = modBase64Encode::Base64EncodeUtf8(m_sUsername);
            WriteMailLog(QStringLiteral("0: ") + user);
            sendCommand(user);
        } else {
            WriteMailLog(QStringLiteral("1: ********"));
            sendCommand(modBase64Encode::Base64EncodeUtf8(m_sPassword));
        }
        return;
    case 235:
        m_bInAuth = false;
        sendMailFrom();
        m_nState = StateMailFrom;
        return;
    case 354:
        sendMessage();
        m_nState = StateMessage;
        return;
    case 221:
        // Done only when the server took the mail (its 250 after the message led to QUIT).
        if (m_nState == StateError)
            MailLog(QStringLiteral("Disconnected from mail server after error..."));
        else if (m_nState == StateQuit)
            MailLog(QStringLiteral("Send Message Done."));
        else
            MailLog(QStringLiteral("Error sending mail: the mail server closed the connection before the mail was "
                                   "sent"));
        endDialogue();
        dsSocket1->disconnectFromHost();
        return;
    default:
        break;
    }
    if (code == 334 || code == 432 || (code >= 400 && code <= 599)) {
        m_bInAuth = false;
        WriteMailLog(QString::number(code) + QStringLiteral(" - ") + withoutPassword(text));
        MailLog(
            QStringLiteral("Error sending mail: ") + QString::number(code) + QStringLiteral(" - ") +
            modCommon::logExcerpt(withoutPassword(text)) +
            (code == 334 || code == 432 ? QStringLiteral(" (a login prompt out of turn: no login sent)") : QString()));
        // The dialogue ends before DATA: the recipients the server took get nothing either.
        if (code >= 400 && m_nState == StateRecipients && m_nNextRecipient > 0)
            MailLog(QStringLiteral("Error sending mail: the mail server refused the recipient ") +
                    lstAddressList.at(m_nNextRecipient - 1) + QStringLiteral("; the mail went to nobody"));
        if (m_nState != StateError) {
            sendCommand(QStringLiteral("QUIT"));
            m_nState = StateError;
        }
    }
}

QString frmSendMail::withoutPassword(const QString& text) const
{
    if (m_sPassword.isEmpty())
        return text;
    QString shown = text;
    shown.replace(modBase64Encode::Base64EncodeUtf8(m_sPassword), QStringLiteral("********"));
    // Replies are read as Windows-1252: a password repeated as the UTF-8 bytes it was sent in reads
    // as those bytes' characters.
    shown.replace(AnsiCodePage::decode(m_sPassword.toUtf8()), QStringLiteral("********"));
    shown.replace(m_sPassword, QStringLiteral("********"));
    return shown;
}

void frmSendMail::onEncrypted()
{
    // A new greeting over the encrypted connection; its reply leads to AUTH LOGIN.
    m_timeOut.start();
    sendEhlo();
}

void frmSendMail::onClosed()
{
    ScreenPointer::setDefault();
    if (!m_bSending)
        return;
    if (m_nState == StateQuit)
        MailLog(QStringLiteral("Send Message Done."));
    else if (m_nState != StateError)
        MailLog(QStringLiteral("Error sending mail: the mail server closed the connection before the mail was sent"));
    endDialogue();
}

void frmSendMail::onError()
{
    const QAbstractSocket::SocketError error = dsSocket1->error();
    if (error == QAbstractSocket::RemoteHostClosedError)
        return; // the closing is handled by onClosed
    // The line names the mail that is lost, so that a report that never came can be found.
    const QString lost = m_bSending ? QStringLiteral(": the mail \"") + m_sSubject + QStringLiteral("\" to ") + m_sTo +
                                          QStringLiteral(" through ") + m_sHost + QLatin1Char(':') +
                                          QString::number(m_nPort) + QStringLiteral(" is not sent")
                                    : QString();
    MailLog(QStringLiteral("Error: ") + QString::number(int(error)) + QStringLiteral(" - ") + dsSocket1->errorString() +
            lost);
    if (m_bSending) {
        endDialogue();
        dsSocket1->abort();
    }
}

void frmSendMail::onTimeOut()
{
    if (!m_bSending)
        return;
    MailLog(QStringLiteral("Error sending mail: no reply from the mail server within %1 seconds").arg(timeOutSeconds));
    endDialogue();
    dsSocket1->abort();
}

void frmSendMail::endDialogue()
{
    m_bSending = false;
    m_nState = StateGreeting;
    m_bStartTlsSent = false;
    m_bInAuth = false;
    m_nReplyLines = 0;
    m_timeOut.stop();
    m_lineBuffer.clear();
    m_reply.clear();
    ScreenPointer::setDefault();
    // The next queued mail starts from the event loop, once the socket's handler has returned.
    if (!m_queue.isEmpty())
        QMetaObject::invokeMethod(this, &frmSendMail::sendQueued, Qt::QueuedConnection);
}

// --- logs ---

void frmSendMail::WriteMailLog(const QString& szData)
{
    QFile file(transcriptPath());
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (created)
        PrivateFiles::restrictNewFile(file, file.fileName());
    QByteArray bytes = AnsiCodePage::encode(szData);
    bytes.append("\r\n", 2);
    file.write(bytes);
}

void frmSendMail::MailLog(const QString& sMsg)
{
    modCommon::WriteErrorLog(sMsg);
}
