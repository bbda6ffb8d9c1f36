#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QSslSocket;

// Sends one e-mail at a time to an SMTP server and keeps a transcript of the dialogue in
// sendmail.log in the program folder. The program keeps one sender (instance()); the caller sets
// the sender, the server and the login, then calls SendMail, which returns at once: the dialogue
// runs on the socket's signals on the GUI thread and its outcome goes only to the error log and
// the transcript.
//
// Plain sending greets with HELO; authenticated sending greets with EHLO, switches to TLS with
// STARTTLS when the server offers it (the server's certificate is checked), and logs in with
// AUTH LOGIN when the server offers it (a server that does not ends the send). The user name and
// the password answer only the prompts (334, 432) that follow AUTH LOGIN, each as the Base64 form
// of its UTF-8 bytes (the form mail servers compare, whatever letters the login holds); a prompt
// at any other time, or with authenticated sending off, ends the send. The password is kept in
// memory only and never written anywhere: the transcript shows "1: ********" where it was sent.
// The sender never shows a box: what goes wrong is in the error log and the transcript.
//
// The server has timeOutSeconds to answer each command; a reply line without end or a reply of
// endless lines ends the send. "Send Message Done." is logged only once the server took the mail.
class frmSendMail : public QObject
{
    Q_OBJECT

public:
    // Dialogue states.
    enum : int {
        StateGreeting = 0, // EHLO sent, then AUTH LOGIN and its prompts; also idle
        StateHelo = 1,
        StateMailFrom = 2,
        StateRecipients = 3,
        StateData = 4,
        StateMessage = 5,
        StateQuit = 6,
        StateError = 999,
    };

    // Seconds the sender waits for the server before it gives the mail up.
    static constexpr int timeOutSeconds = 60;

    explicit frmSendMail(QObject* parent = nullptr);
    ~frmSendMail() override;

    // The program's sender, created on first use; releaseInstance() deletes it (shut-down).
    static frmSendMail* instance();
    static void releaseInstance();

    void From(const QString& sName, const QString& sEmail);
    // Port 0 means 25.
    void MailServer(const QString& sHost, int nPort);
    int SMTPPort() const { return m_nPort; }
    void setSMTPPort(int vNewValue);
    bool SMTPAuth() const { return m_bAuth; }
    // Any non-zero value switches authenticated sending on.
    void setSMTPAuth(int vNewValue);
    QString SMTPUsername() const { return m_sUsername; }
    void setSMTPUsername(const QString& vNewValue);
    QString SMTPPassword() const { return m_sPassword; }
    void setSMTPPassword(const QString& vNewValue);

    // Starts sending one mail; sTo, sCC and sBCC may each hold several addresses separated by
    // commas. Returns at once. A mail with no recipient, or one given while another is still
    // being sent, is not sent (logged).
    void SendMail(const QString& sTo, const QString& sSubject, const QString& sMsg, const QString& sCC,
                  const QString& sBCC);
    // Gives the running dialogue up and closes the connection.
    void SendCancel();

    // Ours: one mail with its own sender, server and login, for the queue.
    struct Mail
    {
        QString fromName;
        QString fromEmail;
        QString host;
        int port = 0;
        int auth = 0;
        QString userName;
        QString password;
        QString to;
        QString subject;
        QString message;
    };
    // Sends the mail at once when no mail is on its way, else after the mails queued before it
    // have ended: the mails of a scheduled batch go out one after another, in order, each sent or
    // failed on its own with its own log lines, none waiting on another's server. The sender's
    // settings are set from the mail when its turn comes. A mail started with SendMail while
    // another is on its way is still refused.
    void QueueMail(const Mail& mail);
    // The mails waiting for their turn.
    qsizetype queuedMails() const { return m_queue.size(); }

    // Ours: the dialogue state, and whether a mail is on its way.
    int state() const { return m_nState; }
    bool isSending() const { return m_bSending; }
    QStringList recipients() const { return lstAddressList; }

    static QString transcriptPath();

private:
    void setAddressList(const QString& sAddress);
    void sendCCAddress();
    void SendData(const QString& szData);
    void WriteMailLog(const QString& szData);
    void MailLog(const QString& sMsg);

    void onConnected();
    void onReceive();
    void onClosed();
    void onError();
    void onEncrypted();
    void onTimeOut();

    void dispatch(const QString& reply);
    void replyTooLong();
    // A reply as the logs show it: the password, plain, as its UTF-8 bytes or in Base64, as
    // "********" (a server that repeats what it was sent).
    QString withoutPassword(const QString& text) const;
    void sendCommand(const QString& command);
    void sendMailFrom();
    void sendEhlo();
    void sendMessage();
    void endDialogue();
    // Starts the first queued mail when no mail is on its way.
    void sendQueued();
    QByteArray wireBytes(const QString& text) const;

    QSslSocket* dsSocket1;
    QStringList lstAddressList;
    QTimer m_timeOut;

    QString m_sFromName;
    QString m_sFromEmail;
    QString m_sHost;
    int m_nPort = 0;
    bool m_bAuth = false;
    QString m_sUsername;
    QString m_sPassword;

    QString m_sTo;
    QString m_sSubject;
    QString m_sMsg;
    QString m_sCC;
    QString m_sBCC;

    int m_nNextRecipient = 0;
    bool m_bAllSent = false;
    int m_nState = StateGreeting;
    bool m_bGreeted = false;      // the EHLO reply was answered (STARTTLS or AUTH LOGIN sent)
    int m_nAuthPrompt = 0;        // 1 once the user name was sent
    bool m_bInAuth = false;       // AUTH LOGIN sent: its prompts are answered until 235 or an error
    bool m_bStartTlsSent = false; // STARTTLS sent, its 220 awaited
    bool m_bSending = false;
    bool m_bUtf8 = false; // the current mail goes out as UTF-8
    qsizetype m_nReplyBufferLength = 0;
    QByteArray m_lineBuffer;
    QByteArray m_reply;
    int m_nReplyLines = 0; // the lines of the reply being gathered
    QList<Mail> m_queue;
};
