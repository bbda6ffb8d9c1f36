#include "SmtpDialogue.h"

#include "AnsiCodePage.h"
#include "modBase64Encode.h"
#include "modCommon.h"

#include <cctype>
#include <utility>

namespace {

constexpr qsizetype replyBufferLimit = 2000;
// A reply line longer than this, or a reply of more lines, is no mail server's: the send ends.
constexpr qsizetype maxReplyLine = 4096;
constexpr int maxReplyLines = 100;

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
    const QString line = SmtpDialogue::oneLine(text);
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

QString SmtpDialogue::oneLine(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

// --- the dialogue's course ---

void SmtpDialogue::begin(const Setup& setup)
{
    end();
    m_setup = setup;
    m_steps.clear();
    m_bActive = true;
    m_nNextRecipient = 0;
    m_bAllSent = false;
    m_bGreeted = false;
    m_nAuthPrompt = 0;
    m_bEncrypted = false;
}

void SmtpDialogue::end()
{
    m_bActive = false;
    m_nState = StateGreeting;
    m_bStartTlsSent = false;
    m_bInAuth = false;
    m_nReplyLines = 0;
    m_lineBuffer.clear();
    m_reply.clear();
}

SmtpDialogue::Steps SmtpDialogue::received(const QByteArray& bytes)
{
    if (!m_bActive)
        return {};
    m_lineBuffer += bytes;
    for (qsizetype end = m_lineBuffer.indexOf('\n'); end >= 0 && m_bActive; end = m_lineBuffer.indexOf('\n')) {
        if (end >= maxReplyLine) {
            replyTooLong();
            return std::exchange(m_steps, {});
        }
        const QByteArray line = m_lineBuffer.left(end + 1);
        m_lineBuffer.remove(0, end + 1);
        m_reply += line;
        if (!endsReply(line)) {
            if (++m_nReplyLines >= maxReplyLines) {
                replyTooLong();
                return std::exchange(m_steps, {});
            }
            continue;
        }
        const QString reply = AnsiCodePage::decode(m_reply);
        m_reply.clear();
        m_nReplyLines = 0;
        answer(reply);
    }
    if (m_bActive && m_lineBuffer.size() > maxReplyLine)
        replyTooLong();
    return std::exchange(m_steps, {});
}

SmtpDialogue::Steps SmtpDialogue::encrypted()
{
    if (!m_bActive)
        return {};
    m_bEncrypted = true;
    // A new greeting over the encrypted connection; its reply leads to AUTH LOGIN.
    sendEhlo();
    return std::exchange(m_steps, {});
}

SmtpDialogue::Steps SmtpDialogue::closed()
{
    if (!m_bActive)
        return {};
    if (m_nState == StateQuit)
        log(QStringLiteral("Send Message Done."));
    else if (m_nState != StateError)
        log(QStringLiteral("Error sending mail: the mail server closed the connection before the mail was sent"));
    end();
    return std::exchange(m_steps, {});
}

void SmtpDialogue::replyTooLong()
{
    log(QStringLiteral("Error sending mail: the mail server's reply is too long"));
    finish(Step::Abort);
}

// --- one reply ---

void SmtpDialogue::answer(const QString& reply)
{
    if (m_nReplyBufferLength < replyBufferLimit) {
        m_nReplyBufferLength += reply.size();
        transcript(withoutPassword(reply));
    }
    const int code = replyCode(reply);
    if (code < 0)
        return;

    QString text = reply;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);

    if (m_bStartTlsSent && code == 220) {
        // What came after the server's go-ahead, before the encryption, is not read.
        m_bStartTlsSent = false;
        m_lineBuffer.clear();
        m_reply.clear();
        m_steps.append({Step::StartTls, {}, {}});
        return;
    }
    m_bStartTlsSent = false;

    switch (code) {
    case 220:
        return greet();
    case 250:
        return accepted(text);
    case 334:
    case 432:
        // The user name and the password are sent only as the answers to AUTH LOGIN.
        if (m_bInAuth)
            return login(code);
        return refused(code, text);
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
        return serverQuit();
    default:
        if (code >= 400 && code <= 599)
            refused(code, text);
        return;
    }
}

void SmtpDialogue::greet()
{
    if (m_setup.auth) {
        sendEhlo();
        m_nState = StateGreeting;
    } else {
        m_nReplyBufferLength += 5;
        sendCommand(QStringLiteral("HELO ") + m_setup.host);
        m_nState = StateHelo;
    }
}

void SmtpDialogue::accepted(const QString& text)
{
    switch (m_nState) {
    case StateGreeting:
        if (!m_bGreeted)
            ehloAccepted(text);
        return;
    case StateHelo:
        m_nReplyBufferLength += 11;
        transcript(QStringLiteral("MAIL FROM: "));
        sendMailFrom();
        m_nState = StateMailFrom;
        return;
    case StateMailFrom:
        sendRecipient();
        m_nState = StateRecipients;
        return;
    case StateRecipients:
        if (m_bAllSent) {
            transcript(QStringLiteral("DATA "));
            sendCommand(QStringLiteral("DATA"));
            m_nState = StateData;
        } else {
            sendRecipient();
        }
        return;
    case StateMessage:
        sendCommand(QStringLiteral("QUIT"));
        m_nState = StateQuit;
        return;
    default: // DATA's, QUIT's or the error QUIT's answer awaited: nothing to do
        return;
    }
}

// The first 250 to EHLO (later ones are not answered).
void SmtpDialogue::ehloAccepted(const QString& text)
{
    m_bGreeted = true;
    if (offersExtension(text, QLatin1String("STARTTLS")) && !m_bEncrypted) {
        if (!m_setup.tlsAvailable) {
            // The login is not sent in the clear to a server that offers encryption.
            log(QStringLiteral("Error sending mail: the mail server offers STARTTLS, but TLS is not available on "
                               "this computer"));
            sendCommand(QStringLiteral("QUIT"));
            m_nState = StateError;
            return;
        }
        transcript(QStringLiteral("STARTTLS "));
        sendCommand(QStringLiteral("STARTTLS"));
        m_bStartTlsSent = true;
    } else if (!offersAuthLogin(text)) {
        // The login goes only to a server that asks for it in this way.
        log(QStringLiteral("Error sending mail: the mail server does not offer AUTH LOGIN"));
        sendCommand(QStringLiteral("QUIT"));
        m_nState = StateError;
    } else {
        m_nReplyBufferLength += 11;
        transcript(QStringLiteral("AUTH LOGIN "));
        sendCommand(QStringLiteral("AUTH LOGIN"));
        m_bInAuth = true;
    }
}

// A prompt of AUTH LOGIN: the user name first, the password to every later one (and to 432).
void SmtpDialogue::login(int code)
{
    if (code == 432) {
        sendCommand(modBase64Encode::Base64EncodeUtf8(m_setup.password));
    } else if (m_nAuthPrompt == 0) {
        m_nAuthPrompt = 1;
        const QString user = modBase64Encode::Base64EncodeUtf8(m_setup.userName);
        transcript(QStringLiteral("0: ") + user);
        sendCommand(user);
    } else {
        transcript(QStringLiteral("1: ********"));
        sendCommand(modBase64Encode::Base64EncodeUtf8(m_setup.password));
    }
}

// An error reply, or a login prompt out of turn: the dialogue ends with QUIT.
void SmtpDialogue::refused(int code, const QString& text)
{
    const bool prompt = code == 334 || code == 432;
    m_bInAuth = false;
    transcript(QString::number(code) + QStringLiteral(" - ") + withoutPassword(text));
    log(QStringLiteral("Error sending mail: ") + QString::number(code) + QStringLiteral(" - ") +
        modCommon::logExcerpt(withoutPassword(text)) +
        (prompt ? QStringLiteral(" (a login prompt out of turn: no login sent)") : QString()));
    // The dialogue ends before DATA: the recipients the server took get nothing either.
    if (code >= 400 && m_nState == StateRecipients && m_nNextRecipient > 0)
        log(QStringLiteral("Error sending mail: the mail server refused the recipient ") +
            m_setup.recipients.at(m_nNextRecipient - 1) + QStringLiteral("; the mail went to nobody"));
    if (m_nState != StateError) {
        sendCommand(QStringLiteral("QUIT"));
        m_nState = StateError;
    }
}

void SmtpDialogue::serverQuit()
{
    // Done only when the server took the mail (its 250 after the message led to QUIT).
    if (m_nState == StateError)
        log(QStringLiteral("Disconnected from mail server after error..."));
    else if (m_nState == StateQuit)
        log(QStringLiteral("Send Message Done."));
    else
        log(QStringLiteral("Error sending mail: the mail server closed the connection before the mail was sent"));
    finish(Step::Disconnect);
}

// --- what goes out ---

void SmtpDialogue::sendEhlo()
{
    m_bGreeted = false;
    m_nAuthPrompt = 0;
    m_bInAuth = false;
    m_nReplyBufferLength += 5;
    transcript(QStringLiteral("EHLO "));
    sendCommand(QStringLiteral("EHLO ") + m_setup.host);
}

void SmtpDialogue::sendMailFrom()
{
    sendCommand(QStringLiteral("MAIL FROM: <") + m_setup.fromEmail + QLatin1Char('>'));
}

void SmtpDialogue::sendRecipient()
{
    if (m_nNextRecipient < m_setup.recipients.size()) {
        const QString address = m_setup.recipients.at(m_nNextRecipient);
        transcript(QStringLiteral("RCPT TO: ") + address);
        sendCommand(QStringLiteral("RCPT TO: <") + address + QLatin1Char('>'));
        ++m_nNextRecipient;
    }
    if (m_nNextRecipient >= m_setup.recipients.size())
        m_bAllSent = true;
}

// The headers and the body, each its own write; all of it as UTF-8 when the body, the addresses or
// the To and Cc texts are not plain ASCII, else in Windows-1252.
void SmtpDialogue::sendMessage()
{
    const QString& body = m_setup.message;
    const bool html = body.left(300).contains(QLatin1String("<HTML>"), Qt::CaseInsensitive);
    const bool utf8 = !isAscii(body) || !isAscii(m_setup.to) || !isAscii(m_setup.cc) || !isAscii(m_setup.fromEmail);
    QString contentType;
    if (!isAscii(body))
        contentType = html ? QStringLiteral("text/html; Charset=utf-8") : QStringLiteral("text/plain; charset=utf-8");
    else
        contentType =
            html ? QStringLiteral("text/html; Charset=iso-8859-1") : QStringLiteral("text/plain; charset=us-ascii");

    const auto block = [&](const QString& text) { send(utf8 ? text.toUtf8() : AnsiCodePage::encode(text)); };
    block(QStringLiteral("From: ") + headerText(m_setup.fromName) + QLatin1Char('<') + oneLine(m_setup.fromEmail) +
          QStringLiteral(">\r\n"));
    block(QStringLiteral("To: ") + oneLine(m_setup.to) + QStringLiteral("\r\n"));
    if (!m_setup.cc.isEmpty())
        block(QStringLiteral("Cc: ") + oneLine(m_setup.cc) + QStringLiteral("\r\n"));
    block(QStringLiteral("Content-Type: ") + contentType + QStringLiteral("\r\n"));
    block(QStringLiteral("Subject: ") + headerText(m_setup.subject) + QStringLiteral("\r\n"));
    block(QStringLiteral("X-Mailer: Vantric Quorlen\r\n\r\n"));
    block(transparentBody(body) + QStringLiteral("\r\n"));
    block(QStringLiteral(".\r\n"));
}

void SmtpDialogue::sendCommand(const QString& command)
{
    const QString line = oneLine(command) + QStringLiteral("\r\n");
    send(AnsiCodePage::encode(line));
}

void SmtpDialogue::send(const QByteArray& bytes)
{
    m_steps.append({Step::Send, bytes, {}});
}

void SmtpDialogue::transcript(const QString& text)
{
    m_steps.append({Step::Transcript, {}, text});
}

void SmtpDialogue::log(const QString& text)
{
    m_steps.append({Step::ErrorLog, {}, text});
}

void SmtpDialogue::finish(Step::Kind kind)
{
    end();
    m_steps.append({kind, {}, {}});
}

QString SmtpDialogue::withoutPassword(const QString& text) const
{
    const QString& password = m_setup.password;
    if (password.isEmpty())
        return text;
    QString shown = text;
    shown.replace(modBase64Encode::Base64EncodeUtf8(password), QStringLiteral("********"));
    // Replies are read as Windows-1252: a password repeated as the UTF-8 bytes it was sent in reads
    // as those bytes' characters.
    shown.replace(AnsiCodePage::decode(password.toUtf8()), QStringLiteral("********"));
    shown.replace(password, QStringLiteral("********"));
    return shown;
}
