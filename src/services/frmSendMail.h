#pragma once

#include "SmtpDialogue.h"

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
// What is said when is SmtpDialogue's (HELO, or EHLO with STARTTLS and AUTH LOGIN; the rules of
// the login and of the logs are there): this class connects, hands the dialogue what the server
// sends and carries out the steps it answers with. The password is kept in memory only and never
// written anywhere. The sender never shows a box: what goes wrong is in the error log and the
// transcript.
//
// The server has timeOutSeconds to answer each command; a connection that closes or fails ends
// the send. "Send Message Done." is logged only once the server took the mail.
class frmSendMail : public QObject
{
    Q_OBJECT

public:
    // Dialogue states (frmSendMail::StateGreeting ...).
    using enum SmtpDialogue::State;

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
    // being sent, is not sent (logged). The mail goes with the settings of this moment.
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
    int state() const { return m_dialogue.state(); }
    bool isSending() const { return m_dialogue.inProgress(); }
    QStringList recipients() const { return lstAddressList; }

    static QString transcriptPath();

private:
    void setAddressList(const QString& sAddress);
    // Writes one block; the server has the time-out from now on to answer.
    void SendData(const QByteArray& data);
    void WriteMailLog(const QString& szData);
    void MailLog(const QString& sMsg);
    // Does what the dialogue answered, in order.
    void carryOut(const SmtpDialogue::Steps& steps);

    void onConnected();
    void onReceive();
    void onClosed();
    void onError();
    void onEncrypted();
    void onTimeOut();

    void endDialogue();
    // Starts the first queued mail when no mail is on its way.
    void sendQueued();

    QSslSocket* dsSocket1;
    QStringList lstAddressList;
    QTimer m_timeOut;
    SmtpDialogue m_dialogue;

    QString m_sFromName;
    QString m_sFromEmail;
    QString m_sHost;
    int m_nPort = 0;
    bool m_bAuth = false;
    QString m_sUsername;
    QString m_sPassword;

    QList<Mail> m_queue;
};
