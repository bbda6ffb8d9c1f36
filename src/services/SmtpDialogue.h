#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One mail's SMTP dialogue, apart from the connection that carries it: what the server sends goes
// in, and what the sender is to do next comes out as steps, in the order they are to be done (a
// command or block to write, a transcript entry for sendmail.log, an error-log line, switching the
// connection to TLS, closing it). It opens no socket and writes no file, so every state and every
// reply can be tried on its own; frmSendMail carries out the steps.
//
// Replies are gathered from the stream line by line; a reply ends with its first line that is not
// "ddd-", so a multi-line reply is answered once, by its first code. A line of more than 4096
// bytes (its end counted), or a reply of 100 lines, is no mail server's: the send ends ("reply is
// too long").
//
// Plain sending greets with HELO; authenticated sending greets with EHLO (a refused EHLO ends the
// send like any error: there is no fall-back to HELO), asks for STARTTLS when the reply offers it
// and the connection is not encrypted yet (not at all when TLS is not available here: the login
// is not sent in the clear to a server that offers encryption), and after the EHLO over TLS, or
// when no STARTTLS is offered, sends AUTH LOGIN if the reply offers it (else the send ends). The
// user name and the password answer only the prompts (334, 432) that follow AUTH LOGIN, each as
// the Base64 form of its UTF-8 bytes; a prompt at any other time ends the send. The transcript
// shows "1: ********" where the password went, and the password (plain, as its UTF-8 bytes read as
// Windows-1252, or in Base64) is "********" in every reply the logs show.
//
// Any reply from 400 to 599 (and a prompt out of turn) is written to the transcript and the error
// log and answered with QUIT; after a refused recipient the log says that the mail went to nobody.
// The server's 221 ends the dialogue: "Send Message Done." only when the server took the mail,
// "Disconnected from mail server after error..." after an error. Received text goes into the
// transcript until 2000 characters of replies (and the verbs the transcript counts with them) have
// been seen in the dialogue object's life; the replies still drive the dialogue after that.
class SmtpDialogue
{
public:
    enum State : int {
        StateGreeting = 0, // EHLO sent, then AUTH LOGIN and its prompts; also idle
        StateHelo = 1,
        StateMailFrom = 2,
        StateRecipients = 3,
        StateData = 4,
        StateMessage = 5,
        StateQuit = 6,
        StateError = 999,
    };

    // What one mail's dialogue needs, taken when it begins.
    struct Setup
    {
        QString host; // the argument of HELO and EHLO
        bool auth = false;
        bool tlsAvailable = true; // TLS can be used on this computer
        QString userName;
        QString password;
        QString fromName;
        QString fromEmail;
        QStringList recipients; // one RCPT TO each, in this order
        QString to;             // the To header
        QString cc;             // the Cc header; none when empty
        QString subject;
        QString message;
    };

    struct Step
    {
        enum Kind {
            Send,       // write bytes to the connection
            Transcript, // append text to sendmail.log
            ErrorLog,   // write text to the error log
            StartTls,   // switch the connection to TLS; encrypted() follows when it is
            Disconnect, // the dialogue is over: close the connection when the server has what was sent
            Abort,      // the dialogue is over: drop the connection
        };
        Kind kind;
        QByteArray bytes; // Send: the bytes as they go on the wire
        QString text;     // Transcript and ErrorLog: the entry
    };
    using Steps = QList<Step>;

    // Starts a mail: nothing is sent until the server's greeting is received.
    void begin(const Setup& setup);
    // The bytes the server sent (any part of one or more replies).
    Steps received(const QByteArray& bytes);
    // The connection is now encrypted (after StartTls): the greeting again.
    Steps encrypted();
    // The server closed the connection.
    Steps closed();
    // Gives the dialogue up (time-out, connection error, cancel); idle until the next begin().
    void end();

    bool inProgress() const { return m_bActive; }
    int state() const { return m_nState; }
    const Setup& setup() const { return m_setup; }

    // A text with its CR and LF removed, so it stays on one line.
    static QString oneLine(const QString& text);

private:
    void answer(const QString& reply);
    void greet();
    void accepted(const QString& text);
    void ehloAccepted(const QString& text);
    void login(int code);
    void refused(int code, const QString& text);
    void serverQuit();
    void replyTooLong();

    void sendCommand(const QString& command);
    void sendEhlo();
    void sendMailFrom();
    void sendRecipient();
    void sendMessage();
    void send(const QByteArray& bytes);
    void transcript(const QString& text);
    void log(const QString& text);
    void finish(Step::Kind kind);
    QString withoutPassword(const QString& text) const;

    Setup m_setup;
    Steps m_steps; // the steps of the call under way

    bool m_bActive = false;
    int m_nState = StateGreeting;
    int m_nNextRecipient = 0;
    bool m_bAllSent = false;
    bool m_bGreeted = false;      // the EHLO reply was answered (STARTTLS or AUTH LOGIN sent)
    int m_nAuthPrompt = 0;        // 1 once the user name was sent
    bool m_bInAuth = false;       // AUTH LOGIN sent: its prompts are answered until 235 or an error
    bool m_bStartTlsSent = false; // STARTTLS sent, its 220 awaited
    bool m_bEncrypted = false;
    qsizetype m_nReplyBufferLength = 0; // the transcript's count of replies, kept for the object's life
    QByteArray m_lineBuffer;
    QByteArray m_reply;
    int m_nReplyLines = 0; // the lines of the reply being gathered
};
