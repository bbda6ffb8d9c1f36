/*
 * Checks how frmSendMail carries a mail over SMTP: the order of commands, the login, the bytes of
 * the message, and what reaches the error log and the transcript. Two tests talk to
 * AiosmtpdServer; the others that need a peer use ScriptedPeer, whose replies they change before
 * the mail is sent. The peer lives in the test's own thread, so the dialogue moves on while a
 * QTRY_ macro runs the event loop. A typical test prepares the sender with setUp(), sends, waits
 * until isSending() is false and then compares the peer's recorded lines with the logs. init()
 * gives every test run a fresh TestEnvironment, and cleanup() undoes changes to the default TLS
 * configuration.
 */
#include "AiosmtpdServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "frmSendMail.h"
#include "modBase64Encode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTimerEvent>

#include <memory>

namespace {

// The tests with ScriptedPeer use the same login. The peer does not check it but records the
// lines, so the tests can search for it there and in the logs.
const QString user = AiosmtpdServer::user;
const QString password = AiosmtpdServer::password;

QString fixture(const QString& name)
{
    return AiosmtpdServer::fixture(name);
}

// A mail server that follows a script: a default dialogue whose replies a test can change per
// command ("RCPT 2" is the second RCPT TO) or replace by "DROP" (close the connection) or ""
// (never answer). It records every line it receives.
class ScriptedPeer : public QObject
{
public:
    // Port 0 lets the system choose a free port, which a test then reads with port().
    ScriptedPeer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        // The newest connection takes the place of the earlier one in m_client. The recorded
        // lines, the data and the scripted replies carry over to it, so a test that sends twice
        // clears what it does not want to see again.
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            ++connections;
            m_inData = false;
            // The count starts anew with each connection: "DATA 1" is the first DATA of the second
            // connection as well as of the first.
            m_counts.clear();
            QObject::connect(m_client, &QTcpSocket::readyRead, this, [this] { readLines(); });
            m_client->write(greeting);
        });
    }

    quint16 port() const { return m_server.serverPort(); }

    // It is written as soon as the connection is taken, so a test has to change it before the
    // event loop runs.
    QByteArray greeting = "220 peer.test ESMTP ready\r\n";
    // A hyphen after the code announces a further line, a blank marks the last one. The default
    // reply is thus one reply of three lines, and the sender must react to it once.
    QByteArray ehloReply = "250-peer.test\r\n250-SIZE 1000000\r\n250 AUTH LOGIN\r\n";
    // One reply per step of the login: the first answers AUTH itself, the second the user name,
    // the third the password. A longer list makes the login longer, since the peer goes on until
    // the list is used up.
    QList<QByteArray> authReplies{"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 2.7.0 Accepted\r\n"};
    // The key is the command in capitals, a blank and its count from 1. "AUTH-STEP 1" stands for
    // the first login line and "DATA-END 1" for the dot that ends the message. A missing key gives
    // the default reply, while a key with an empty value gives silence.
    QMap<QByteArray, QByteArray> replies; // "RCPT 2" → reply
    // The lines of the login are in here too, the lines of the message are not.
    QList<QByteArray> lines;              // every command line received (CR LF removed)
    // The text is kept as it came over the wire: a dot that the sender doubled at the start of a
    // line is still double here.
    QByteArray data;                      // what came between DATA and "."
    int connections = 0;

    // Sends bytes that no command asked for.
    void push(const QByteArray& bytes) { m_client->write(bytes); }

    // The first word of each recorded line in capitals. A Base64 login line comes out as a word in
    // capitals as well, so tests with a login cut these lines off or filter them out before they
    // compare.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> verbs;
        for (const QByteArray& line : lines)
            verbs.append(line.split(' ').first().toUpper());
        return verbs;
    }

private:
    // Cuts the received bytes into lines and answers them in order. One read may bring half a line
    // or several: the loop takes the complete ones, and the rest waits in m_buffer for the next
    // readyRead.
    void readLines()
    {
        m_buffer += m_client->readAll();
        for (qsizetype end = m_buffer.indexOf("\r\n"); end >= 0; end = m_buffer.indexOf("\r\n")) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            // Between DATA and the lone dot each line is message text. This test comes first so
            // that a body line reading "QUIT" is not taken for a command.
            if (m_inData) {
                if (line == ".") {
                    m_inData = false;
                    answer("DATA-END", "250 2.0.0 Queued\r\n");
                } else {
                    data += line + "\r\n";
                }
                continue;
            }
            lines.append(line);
            const QByteArray verb = line.split(' ').first().toUpper();
            // While login replies are left, a line counts as a login step whatever it says; QUIT
            // is the exception, so the sender can leave in the middle of a login. With the default
            // three replies, AUTH uses index 0, the user name 1 and the password 2; m_auth is then
            // 3, the size of the list, and the next line, MAIL, is a command again.
            if (m_auth >= 0 && m_auth < authReplies.size() && verb != "QUIT") {
                answer("AUTH-STEP", authReplies.at(m_auth++));
                continue;
            }
            if (verb == "EHLO") {
                answer(verb, ehloReply);
            } else if (verb == "AUTH") {
                // From here on m_auth is the index of the next login reply. It starts at -1, which
                // keeps lines before any AUTH out of the login branch.
                m_auth = 0;
                answer(verb, authReplies.at(m_auth++));
            } else if (verb == "DATA") {
                // Message mode starts when the go-ahead went out. After a refusal, a drop or
                // silence the next line is still read as a command, for instance the QUIT that
                // follows a refusal.
                if (answer(verb, "354 End data with <CR><LF>.<CR><LF>\r\n"))
                    m_inData = true;
            } else if (verb == "QUIT") {
                answer(verb, "221 2.0.0 Bye\r\n");
                // disconnectFromHost() closes after the pending bytes are written, so the 221
                // still reaches the sender.
                m_client->disconnectFromHost();
            } else {
                answer(verb, "250 OK\r\n");
            }
            // After a QUIT or a scripted drop the socket is no longer connected, and lines still
            // in the buffer are left unanswered.
            if (!m_client || m_client->state() != QAbstractSocket::ConnectedState)
                return;
        }
    }

    // Sends the scripted reply of this command (or the default one); false when none was sent.
    bool answer(const QByteArray& verb, const QByteArray& standard)
    {
        // operator[] creates a missing count as 0, so the first use of a command gives 1. A
        // command counts even if its reply is silence or a drop.
        const QByteArray key = verb + ' ' + QByteArray::number(++m_counts[verb]);
        const QByteArray reply = replies.value(key, standard);
        if (reply == "DROP") {
            // abort() closes at once and discards unsent bytes, so the sender sees the connection
            // end in the middle of the dialogue, without a goodbye.
            m_client->abort();
            return false;
        }
        if (reply.isEmpty())
            return false;
        m_client->write(reply);
        // A 4xx or 5xx reply is sent, yet the result is false as well: the command was refused,
        // and DATA must not switch to message mode.
        if (reply.startsWith("4") || reply.startsWith("5"))
            return false;
        return true;
    }

    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_buffer;
    bool m_inData = false;
    int m_auth = -1;
    QMap<QByteArray, int> m_counts;
};

} // namespace

class tst_frmSendMail : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // The configuration before the first test. cleanup() puts it back after each run, so the
    // certificate that one test trusts is not trusted in the next;
    // anUntrustedCertificateStopsTheLogin() depends on that.
    QSslConfiguration originalTls;

    // Reads the file anew at each call, so it can be polled inside a QTRY_ macro.
    QByteArray transcript() const { return TestEnvironment::readFile(frmSendMail::transcriptPath()); }

    // Adds the test certificate to the default configuration of the whole process. New TLS sockets
    // start from that default, so this has to run before the sender connects.
    static void trustTestCertificate()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(fixture(QStringLiteral("smtp-test-cert.pem"))));
        QSslConfiguration::setDefaultConfiguration(tls);
    }

    // Prepares a sender for a server on this machine. Without auth it is given no user name or
    // password at all; a test that wants a known login with authentication off has to set it
    // afterwards.
    static void setUp(frmSendMail& sender, quint16 port, bool auth)
    {
        sender.From(QStringLiteral("Report Robot"), QStringLiteral("robot@example.test"));
        sender.setSMTPAuth(auth ? -1 : 0);
        sender.MailServer(QStringLiteral("127.0.0.1"), port);
        if (auth) {
            sender.setSMTPUsername(user);
            sender.setSMTPPassword(password);
        }
    }

    // A mail with subject "s" and no copies.
    static void mailTo(frmSendMail& sender, const QString& to, const QString& body = u"b"_qs)
    {
        sender.SendMail(to, u"s"_qs, body, QString(), QString());
    }

    // Sends one mail through the peer and waits until the sender is done with it.
    static void sendThrough(frmSendMail& sender, const ScriptedPeer& peer, bool auth,
                            const QString& to = u"one@example.test"_qs)
    {
        setUp(sender, peer.port(), auth);
        mailTo(sender, to);
        // Waiting is what drives the dialogue: both ends need the event loop. When it is over, the
        // recorded lines and the logs are complete enough to compare.
        QTRY_VERIFY(!sender.isSending());
    }

private slots:
    void initTestCase() { originalTls = QSslConfiguration::defaultConfiguration(); }

    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        QSslConfiguration::setDefaultConfiguration(originalTls);
        env.reset();
    }

    void sendsThroughARealServerWithLogin_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain connection") << false;
        QTest::newRow("STARTTLS") << true;
    }

    void sendsThroughARealServerWithLogin()
    {
        QFETCH(bool, tls);
        if (tls)
            trustTestCertificate();
        AiosmtpdServer server(tls);
        // A QTest check that fails leaves just the function it stands in. A failure while the
        // server starts therefore has to be asked for here, or the test would go on without a
        // server.
        if (QTest::currentTestFailed())
            return;

        frmSendMail sender;
        setUp(sender, server.port(), true);
        // The body mixes the three kinds of line break (LF, CR LF and a lone CR) and has lines
        // that begin with one and with two dots, the cases in which SMTP changes or misreads a
        // text.
        sender.SendMail(QStringLiteral("one@example.test, two@example.test"),
                        QStringLiteral("Report for Espotting-shop"),
                        QStringLiteral("Bids changed:\n.hidden line\r\n..two dots\rlast line"),
                        QStringLiteral("three@example.test"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(server.mails().size(), 1, 15000);
        // The server has the mail before the sender has finished its goodbye, so the end of the
        // send is waited for separately.
        QTRY_VERIFY(!sender.isSending());

        const QJsonObject mail = server.mails().first();
        QCOMPARE(mail.value(u"login").toString(), user);
        QCOMPARE(mail.value(u"tls").toBool(), tls);
        QCOMPARE(mail.value(u"mail_from").toString(), u"robot@example.test"_qs);
        // The envelope names the addresses of To first and then that of Cc, each as a recipient of
        // its own.
        QCOMPARE(mail.value(u"rcpt_tos").toArray().toVariantList(),
                 QVariantList({u"one@example.test"_qs, u"two@example.test"_qs, u"three@example.test"_qs}));
        const QByteArray content = QByteArray::fromBase64(mail.value(u"content").toString().toLatin1());
        // Each kind of line break arrives as CR LF, and the last line gets one too. The server
        // removes one dot from a line that begins with a dot, so ".hidden line" can only arrive
        // whole if the sender doubled it. The empty Bcc leaves no header.
        QCOMPARE(content, QByteArray("From: Report Robot<robot@example.test>\r\n"
                                     "To: one@example.test, two@example.test\r\n"
                                     "Cc: three@example.test\r\n"
                                     "Content-Type: text/plain; charset=us-ascii\r\n"
                                     "Subject: Report for Espotting-shop\r\n"
                                     "X-Mailer: Vantric Quorlen\r\n"
                                     "\r\n"
                                     "Bids changed:\r\n"
                                     ".hidden line\r\n"
                                     "..two dots\r\n"
                                     "last line\r\n"));

        QVERIFY(env->errorLog().contains("Send Message Done.\r\n"));
        const QByteArray log = transcript();
        // The transcript shows that a password was sent, but as asterisks. Both forms are searched
        // for, since the wire carries the password in Base64 and that form gives it away just as
        // well.
        QVERIFY(log.contains("1: ********\r\n"));
        QVERIFY(!log.contains(password.toLatin1()));
        QVERIFY(!log.contains(modBase64Encode::Base64Encode(password).toLatin1()));
        QVERIFY(!env->errorLog().contains(password.toLatin1()));
        // Compares two truths: STARTTLS has to be in the transcript of the TLS row and must be
        // absent from the plain one.
        QCOMPARE(log.contains("STARTTLS"), tls);
    }

    // The server runs with TLS, but trustTestCertificate() is not called. The send has to end by
    // itself before AUTH LOGIN, so that neither user name nor password goes to a server whose
    // certificate does not hold.
    void anUntrustedCertificateStopsTheLogin()
    {
        AiosmtpdServer server(true);
        if (QTest::currentTestFailed())
            return;
        frmSendMail sender;
        setUp(sender, server.port(), true);
        mailTo(sender, u"one@example.test"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!sender.isSending(), 15000);
        QVERIFY(env->errorLog().contains("Error: 13 - "));
        QVERIFY(!transcript().contains("AUTH LOGIN"));
        QVERIFY(server.mails().isEmpty());
    }

    // A refused recipient ends the dialogue before the message: the log says which one was refused
    // and that the mail went to nobody, also to the recipient the server took.
    void anErrorReplyEndsTheDialogueWithQuit_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QList<QByteArray>>("commands");
        QTest::addColumn<QByteArray>("address");
        // Refusing the second recipient leaves the first one accepted, hence two RCPT commands in
        // this row and one in the next. Neither row has a DATA, so the accepted recipient gets
        // nothing either.
        QTest::newRow("the second recipient")
            << QByteArray("RCPT 2") << QList<QByteArray>({"HELO", "MAIL", "RCPT", "RCPT", "QUIT"})
            << QByteArray("two@example.test");
        QTest::newRow("the first recipient")
            << QByteArray("RCPT 1") << QList<QByteArray>({"HELO", "MAIL", "RCPT", "QUIT"})
            << QByteArray("one@example.test");
    }

    void anErrorReplyEndsTheDialogueWithQuit()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QList<QByteArray>, commands);
        QFETCH(QByteArray, address);
        ScriptedPeer peer;
        peer.replies[refused] = "550 5.1.1 No such user\r\n";
        frmSendMail sender;
        sendThrough(sender, peer, false, u"one@example.test,two@example.test"_qs);

        // Without authentication the sender opens with HELO; with it, with EHLO, whose reply lists
        // what the server offers.
        QCOMPARE(peer.lines.first(), QByteArray("HELO 127.0.0.1"));
        QCOMPARE(peer.commands(), commands);
        QCOMPARE(peer.lines.at(2), QByteArray("RCPT TO: <one@example.test>"));
        // A failed send leaves the state at its starting point, from which the next mail can be
        // sent.
        QCOMPARE(sender.state(), int(frmSendMail::StateGreeting));
        QVERIFY(transcript().contains("550 - 550 5.1.1 No such user\r\n"));
        // The lines are compared as one string, which also checks their order and that nothing
        // stands between them: the server's reply, the recipient it concerns, then the disconnect.
        const QByteArray lines = "Error sending mail: 550 - 550 5.1.1 No such user\r\n"
                                 "Error sending mail: the mail server refused the recipient " +
                                 address +
                                 "; the mail went to nobody\r\nDisconnected from mail server after error...\r\n";
        QVERIFY2(env->errorLog().contains(lines), env->errorLog().constData());
    }

    // Four login replies instead of three: AUTH, the user name and the password are each answered
    // by a prompt, and the repeated password by the acceptance. That makes five lines up to the
    // end of the login, so the commands of the mail begin at index 5.
    void aThirdPromptIsAnsweredWithThePasswordAgain()
    {
        ScriptedPeer peer;
        peer.authReplies = {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "334 UGFzc3dvcmQ6\r\n",
                            "235 2.7.0 Accepted\r\n"};
        frmSendMail sender;
        sendThrough(sender, peer, true);

        const QByteArray user64 = modBase64Encode::Base64Encode(user).toLatin1();
        const QByteArray password64 = modBase64Encode::Base64Encode(password).toLatin1();
        // One AUTH LOGIN for the three-line EHLO reply.
        QCOMPARE(peer.lines.mid(0, 5),
                 QList<QByteArray>({"EHLO 127.0.0.1", "AUTH LOGIN", user64, password64, password64}));
        QCOMPARE(peer.commands().mid(5), QList<QByteArray>({"MAIL", "RCPT", "DATA", "QUIT"}));
        const QByteArray log = transcript();
        // Both times the password went out it was masked. The user name is not a secret here and
        // stands in the transcript in its Base64 form.
        QCOMPARE(log.count("1: ********\r\n"), 2);
        QVERIFY(log.contains(QByteArray("0: " + user64 + "\r\n")));
        QVERIFY(!log.contains(password64));
        QVERIFY(env->errorLog().contains("Send Message Done."));
    }

    void aDroppedConnectionEndsTheSendAndTheNextMailGoesOut()
    {
        ScriptedPeer peer;
        // The peer hangs up when DATA comes, after the recipient was accepted but before any text
        // was sent.
        peer.replies["DATA 1"] = "DROP";
        frmSendMail sender;
        sendThrough(sender, peer, false);
        QVERIFY(env->errorLog().contains(
            "Error sending mail: the mail server closed the connection before the mail was sent\r\n"));
        QCOMPARE(sender.state(), int(frmSendMail::StateGreeting));

        // The peer counts from 1 again on the new connection, so "DATA 1" would drop the second
        // mail too if the script stayed.
        peer.lines.clear();
        peer.replies.clear();
        mailTo(sender, u"two@example.test"_qs, u"again"_qs);
        QTRY_VERIFY(!sender.isSending());
        // The second mail needs a connection of its own, since the first one is gone.
        QCOMPARE(peer.connections, 2);
        QCOMPARE(peer.commands(), QList<QByteArray>({"HELO", "MAIL", "RCPT", "DATA", "QUIT"}));
        QVERIFY(peer.data.endsWith("again\r\n"));
    }

    void aSilentServerTimesOut()
    {
        ScriptedPeer peer;
        // An empty value under an existing key means that the peer never answers, unlike a missing
        // key.
        peer.replies["MAIL 1"] = "";
        frmSendMail sender;
        setUp(sender, peer.port(), false);
        mailTo(sender, u"one@example.test"_qs);
        // Once MAIL has arrived the sender is certainly waiting for a reply, which makes the
        // following steps independent of timing.
        QTRY_COMPARE(peer.commands(), QList<QByteArray>({"HELO", "MAIL"}));

        // A second mail while the first is on its way is refused; the first is left alone.
        mailTo(sender, u"two@example.test"_qs);
        QVERIFY(env->errorLog().contains("SendMail_Error: 21056 - "));
        QVERIFY(sender.isSending());
        QCOMPARE(sender.recipients(), QStringList{u"one@example.test"_qs});

        auto* timer = sender.findChild<QTimer*>(QStringLiteral("timeOut"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), frmSendMail::timeOutSeconds * 1000);
        // Handing the timer its own event makes it fire at once, so the test does not wait the 60
        // seconds. QTimer ignores an event with another id, hence timerId().
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
        QVERIFY(!sender.isSending());
        QVERIFY(env->errorLog().contains("Error sending mail: no reply from the mail server within 60 seconds\r\n"));
    }

    // The login goes out only in the AUTH LOGIN exchange that follows an EHLO reply offering it, and
    // after STARTTLS where the server offers that; any other prompt ends the send.
    void theLoginGoesOnlyWhereItIsAskedFor_data()
    {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("ehloReply");
        // An empty key means that the row changes no reply besides the greeting and the EHLO
        // reply.
        QTest::addColumn<QByteArray>("scriptKey");
        QTest::addColumn<QByteArray>("scriptReply");
        QTest::addColumn<QList<QByteArray>>("verbs"); // every line but the login's
        QTest::addColumn<int>("logins");              // how often the user name and the password went out
        QTest::addColumn<QByteArray>("logged");

        const QByteArray ready = "220 peer.test ESMTP ready\r\n";
        const QByteArray offered = "250-peer.test\r\n250-SIZE 1000000\r\n250 AUTH LOGIN\r\n";
        const QByteArray prompt = "334 VXNlcm5hbWU6\r\n";
        const QByteArray transition = "432 4.7.12 A password transition is needed\r\n";
        // Part of the log line for a 334 or 432 that comes when no login is under way. The rows
        // look for it as a piece of the whole log, so some give the full line and others just this
        // end.
        const QByteArray outOfTurn = " (a login prompt out of turn: no login sent)\r\n";
        const QByteArray notSent = "Error sending mail: the mail server closed the connection before the mail was sent";
        // A server that opens with a login prompt must get nothing but QUIT. The next row repeats
        // this with authentication on, where the sender would have reason to answer.
        QTest::newRow("334 as the greeting, authentication off")
            << false << prompt << offered << QByteArray() << QByteArray() << QList<QByteArray>{"QUIT"} << 0
            << "Error sending mail: 334 - 334 VXNlcm5hbWU6" + outOfTurn;
        QTest::newRow("334 as the greeting, authentication on")
            << true << prompt << offered << QByteArray() << QByteArray() << QList<QByteArray>{"QUIT"} << 0
            << "Error sending mail: 334 - 334 VXNlcm5hbWU6" + outOfTurn;
        QTest::newRow("334 after HELO") << false << ready << offered << QByteArray("HELO 1") << prompt
                                        << QList<QByteArray>{"HELO", "QUIT"} << 0 << QByteArray(outOfTurn);
        QTest::newRow("432 after HELO") << false << ready << offered << QByteArray("HELO 1") << transition
                                        << QList<QByteArray>{"HELO", "QUIT"} << 0
                                        << "Error sending mail: 432 - " + transition.trimmed() + outOfTurn;
        QTest::newRow("334 in answer to EHLO") << true << ready << prompt << QByteArray() << QByteArray()
                                               << QList<QByteArray>{"EHLO", "QUIT"} << 0 << QByteArray(outOfTurn);
        // The login was accepted and is over when the 432 comes, so the password has gone out once
        // and must not go out a second time.
        QTest::newRow("432 after the login was taken")
            << true << ready << offered << QByteArray("MAIL 1") << transition
            << QList<QByteArray>{"EHLO", "AUTH", "MAIL", "QUIT"} << 1 << QByteArray(outOfTurn);
        // With authentication on, a missing offer ends the send: the mail is not sent without the
        // login. The next row shows that AUTH alone is not enough; LOGIN must be among its
        // methods.
        QTest::newRow("AUTH not offered")
            << true << ready << QByteArray("250-peer.test\r\n250 SIZE 1000000\r\n") << QByteArray() << QByteArray()
            << QList<QByteArray>{"EHLO", "QUIT"} << 0
            << QByteArray("Error sending mail: the mail server does not offer AUTH LOGIN");
        QTest::newRow("only PLAIN offered")
            << true << ready << QByteArray("250-peer.test\r\n250 AUTH PLAIN\r\n") << QByteArray() << QByteArray()
            << QList<QByteArray>{"EHLO", "QUIT"} << 0 << QByteArray("does not offer AUTH LOGIN");
        // The reply offers STARTTLS and AUTH LOGIN together. The peer drops the connection at
        // STARTTLS, so the recorded lines show what the sender was ready to send unencrypted: EHLO
        // and STARTTLS. No QUIT follows, as there is no connection left for it.
        QTest::newRow("STARTTLS offered: nothing more in the clear")
            << true << ready << QByteArray("250-peer.test\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n")
            << QByteArray("STARTTLS 1") << QByteArray("DROP") << QList<QByteArray>{"EHLO", "STARTTLS"} << 0 << notSent;
        // A 221 is the server's goodbye. The sender does not answer it with QUIT, and the mail
        // counts as not sent.
        QTest::newRow("221 before the mail") << false << ready << offered << QByteArray("HELO 1")
                                             << QByteArray("221 Bye\r\n") << QList<QByteArray>{"HELO"} << 0 << notSent;
        QTest::newRow("AUTH=LOGIN, the older form, is a login offer")
            << true << ready << QByteArray("250-peer.test\r\n250 AUTH=LOGIN\r\n") << QByteArray() << QByteArray()
            << QList<QByteArray>{"EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"} << 1
            << QByteArray("Send Message Done.\r\n");
    }

    void theLoginGoesOnlyWhereItIsAskedFor()
    {
        QFETCH(bool, auth);
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, ehloReply);
        QFETCH(QByteArray, scriptKey);
        QFETCH(QByteArray, scriptReply);
        QFETCH(QList<QByteArray>, verbs);
        QFETCH(int, logins);
        QFETCH(QByteArray, logged);

        ScriptedPeer peer;
        peer.greeting = greeting;
        peer.ehloReply = ehloReply;
        if (!scriptKey.isEmpty())
            peer.replies[scriptKey] = scriptReply;
        frmSendMail sender;
        setUp(sender, peer.port(), auth);
        sender.setSMTPUsername(user);
        sender.setSMTPPassword(password); // known to the sender also with authentication off
        mailTo(sender, u"one@example.test"_qs);
        QTRY_VERIFY(!sender.isSending());

        const QByteArray user64 = modBase64Encode::Base64Encode(user).toLatin1();
        const QByteArray password64 = modBase64Encode::Base64Encode(password).toLatin1();
        QList<QByteArray> others;
        // Login lines are known by their exact Base64 text and taken out, so the remaining
        // commands can be compared with the row and the login lines counted on their own.
        for (const QByteArray& line : std::as_const(peer.lines)) {
            if (line != user64 && line != password64)
                others.append(line.split(' ').first().toUpper());
        }
        QCOMPARE(others, verbs);
        QCOMPARE(peer.lines.count(user64), logins);
        QCOMPARE(peer.lines.count(password64), logins);
        for (const QByteArray& line : std::as_const(peer.lines))
            QVERIFY(!line.contains(password.toLatin1()));
        const QByteArray log = env->errorLog();
        QVERIFY2(log.contains(logged), log.constData());
        // Both sides are truth values, so a row that expects an error also proves that the log
        // does not report success.
        QCOMPARE(log.contains("Send Message Done."), logged.startsWith("Send Message Done."));
        QVERIFY(!log.contains(password.toLatin1()) && !log.contains(password64));
        QVERIFY(!transcript().contains(password.toLatin1()) && !transcript().contains(password64));
    }

    // A server that repeats the password it was sent does not bring it into the logs.
    void aRepeatedPasswordStaysOutOfTheLogs()
    {
        ScriptedPeer peer;
        const QByteArray password64 = modBase64Encode::Base64Encode(password).toLatin1();
        // The refusal carries the password in Base64 and in plain text. The log has to mask both
        // and keep the rest of the reply, which tells the reader why the login failed.
        peer.authReplies = {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n",
                            "535 5.7.8 Bad login " + password64 + " (" + password.toLatin1() + ")\r\n"};
        frmSendMail sender;
        sendThrough(sender, peer, true);
        QVERIFY(env->errorLog().contains("Error sending mail: 535 - 535 5.7.8 Bad login ******** (********)\r\n"));
        QVERIFY(!transcript().contains(password64));
        QVERIFY(!transcript().contains(password.toLatin1()));
    }

    void anEndlessReplyEndsTheSend_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("heloReply");
        // The rows reach the limit in two ways: 4 + 5000 = 5004 bytes that never form a line, and
        // 150 complete lines of 15 bytes, 2250 in all, of a reply whose last line never comes.
        QTest::newRow("a line without end") << QByteArray("220 " + QByteArray(5000, 'x')) << QByteArray();
        QTest::newRow("endless continuation lines")
            << QByteArray("220 peer.test\r\n") << QByteArray("250-peer.test\r\n").repeated(150);
    }

    void anEndlessReplyEndsTheSend()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, heloReply);
        ScriptedPeer peer;
        peer.greeting = greeting;
        // An empty column means the default reply. Stored in the map it would mean silence, and
        // the row would test the time-out instead.
        if (!heloReply.isEmpty())
            peer.replies["HELO 1"] = heloReply;
        frmSendMail sender;
        sendThrough(sender, peer, false);
        QVERIFY(env->errorLog().contains("Error sending mail: the mail server's reply is too long\r\n"));
        // The 250 at the start of the endless reply must not pass for consent, so the dialogue
        // does not reach MAIL.
        QVERIFY(!peer.commands().contains("MAIL"));
    }

    // The server has the time-out to answer the last command: what it sends on its own does not
    // give it more.
    void theTimeOutRunsFromTheLastCommand()
    {
        ScriptedPeer peer;
        peer.replies["MAIL 1"] = "";
        frmSendMail sender;
        setUp(sender, peer.port(), false);
        mailTo(sender, u"one@example.test"_qs);
        QTRY_COMPARE(peer.commands(), QList<QByteArray>({"HELO", "MAIL"}));
        auto* timer = sender.findChild<QTimer*>(QStringLiteral("timeOut"));
        QVERIFY(timer && timer->isActive());
        timer->stop(); // stands for time gone by
        peer.push("211 nothing to say\r\n");
        // The transcript shows that the sender has read the line. Without this wait the next check
        // could pass simply because nothing had arrived yet.
        QTRY_VERIFY(transcript().contains("211 nothing to say"));
        // The timer was stopped by hand, so it would be running again if the sender had started it
        // anew for the unasked line.
        QVERIFY(!timer->isActive());
        // The peer stays silent and the timer is stopped, so nothing else would end this send.
        sender.SendCancel();
    }

    void repliesPastTheFirst2000CharactersStayOutOfTheTranscript()
    {
        ScriptedPeer peer;
        // With its CR LF the greeting has 4 + 1990 + 2 = 1996 characters and is logged whole. The
        // "250 OK" that follows would go past 2000 and is left out, while the sender's own
        // commands are still logged and the mail still goes out.
        peer.greeting = "220 " + QByteArray(1990, 'g') + "\r\n";
        frmSendMail sender;
        sendThrough(sender, peer, false);
        const QByteArray log = transcript();
        QVERIFY(log.contains(peer.greeting));
        QVERIFY(!log.contains("250 OK"));
        QVERIFY(log.contains("RCPT TO: one@example.test\r\n"));
        QVERIFY(env->errorLog().contains("Send Message Done."));
    }

    void theMessageOnTheWire_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray from = "From: Report Robot<robot@example.test>\r\nTo: one@example.test\r\n";
        const QByteArray plain = "Content-Type: text/plain; charset=us-ascii\r\n";
        const QByteArray html = "Content-Type: text/html; Charset=iso-8859-1\r\n";
        // The empty line that parts the headers from the body is included, so each row appends
        // just its body.
        const QByteArray tail = "X-Mailer: Vantric Quorlen\r\n\r\n";
        // The marker starts at character 301, counted from 1, too far into the text to make the
        // mail HTML.
        const QString late = QString(300, QLatin1Char('x')) + QStringLiteral("<html>");
        QTest::newRow("html marker at 301 is plain text")
            << u"Report Robot"_qs << u"s"_qs << late
            << from + plain + "Subject: s\r\n" + tail + late.toLatin1() + "\r\n";
        QTest::newRow("html marker at 1 in mixed capitals")
            << u"Report Robot"_qs << u"s"_qs << u"<HtMl><body>x</body>"_qs
            << from + html + "Subject: s\r\n" + tail + "<HtMl><body>x</body>\r\n";
        // An empty body still goes out as one empty line, so the data ends with two line breaks
        // after the one that closes the X-Mailer header.
        QTest::newRow("empty body") << u"Report Robot"_qs << u"s"_qs << QString()
                                    << from + plain + "Subject: s\r\n" + tail + "\r\n";
        // Removing CR and LF joins the pieces: the text after the break stays part of the subject
        // and cannot become a Bcc header of its own.
        QTest::newRow("line breaks in headers are removed")
            << u"Report\r\nRobot"_qs << u"Report\r\nBcc: victim@example.test"_qs << u"b"_qs
            << "From: ReportRobot<robot@example.test>\r\nTo: one@example.test\r\n" + plain +
                   "Subject: ReportBcc: victim@example.test\r\n" + tail + "b\r\n";
        // Headers have to stay ASCII, so the subject is sent as an encoded word, while the body
        // goes as plain UTF-8 bytes: two for the accented letter, three for the Chinese character.
        QTest::newRow("text beyond ASCII goes as UTF-8")
            << u"Report Robot"_qs << u"H\u00f4tel"_qs << u"h\u00f4tel \u4f60"_qs
            << from + "Content-Type: text/plain; charset=utf-8\r\nSubject: =?utf-8?B?SMO0dGVs?=\r\n" + tail +
                   "h\xc3\xb4tel \xe4\xbd\xa0\r\n";
    }

    void theMessageOnTheWire()
    {
        QFETCH(QString, name);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QByteArray, expected);

        ScriptedPeer peer;
        frmSendMail sender;
        setUp(sender, peer.port(), false);
        // Replaces the sender name that setUp() has set, so it must come after it.
        sender.From(name, QStringLiteral("robot@example.test"));
        sender.SendMail(QStringLiteral("one@example.test"), subject, body, QString(), QString());
        QTRY_VERIFY(!sender.isSending());
        QCOMPARE(peer.data, expected);
    }

    void recipientLists_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("to, cc, bcc in order")
            << u"a@x.test, b@x.test"_qs << u"c@x.test"_qs << u"d@x.test"_qs
            << QStringList{u"a@x.test"_qs, u"b@x.test"_qs, u"c@x.test"_qs, u"d@x.test"_qs};
        QTest::newRow("trailing comma") << u"a@x.test,"_qs << QString() << QString() << QStringList{u"a@x.test"_qs};
        QTest::newRow("two commas name no one in between")
            << u"a@x.test,,b@x.test"_qs << QString() << QString() << QStringList{u"a@x.test"_qs, u"b@x.test"_qs};
    }

    void recipientLists()
    {
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        QFETCH(QStringList, expected);

        ScriptedPeer peer;
        frmSendMail sender;
        setUp(sender, peer.port(), false);
        sender.SendMail(to, QStringLiteral("s"), QStringLiteral("b"), cc, bcc);
        // The list is already complete when SendMail() returns, before a connection is made.
        QCOMPARE(sender.recipients(), expected);
        QTRY_VERIFY(!sender.isSending());
        QList<QByteArray> rcpt;
        for (const QByteArray& line : std::as_const(peer.lines)) {
            if (line.startsWith("RCPT"))
                rcpt.append(line);
        }
        QCOMPARE(rcpt.size(), expected.size());
        // The last expected address is the blind copy in the first row: it gets its RCPT like the
        // others, but the message itself must not mention it.
        QCOMPARE(rcpt.last(), "RCPT TO: <" + expected.last().toLatin1() + ">");
        QVERIFY(!peer.data.contains("Bcc"));
    }

    void noRecipientMeansNoConnection()
    {
        ScriptedPeer peer;
        frmSendMail sender;
        setUp(sender, peer.port(), false);
        // The comma parts two entries that hold nothing but a blank; neither counts as an address.
        mailTo(sender, u" , "_qs);
        QVERIFY(!sender.isSending());
        QVERIFY(env->errorLog().contains("SendTo:  , , SMTPServer: 127.0.0.1\r\n"
                                         "SendMail_Error: 0 - The mail has no recipient; it is not sent\r\n"));
        // Gives a connection, had one been started, the chance to reach the peer, so that the 0
        // below means something.
        QCoreApplication::processEvents();
        QCOMPARE(peer.connections, 0);
    }

    // The log line names the mail that is not sent: its subject, recipients and server.
    void anUnreachableServerEndsTheSend()
    {
        // Listening and closing again yields a port that nobody listens on, so the connection is
        // refused at once instead of running into the time-out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        frmSendMail sender;
        setUp(sender, port, false);
        mailTo(sender, u"one@example.test"_qs);
        QTRY_VERIFY(!sender.isSending());
        const QString log = QString::fromUtf8(env->errorLog());
        QVERIFY2(
            log.contains(u"Error: 0 - Connection refused: the mail \"s\" to one@example.test through 127.0.0.1:"_qs +
                         QString::number(port) + u" is not sent\r\n"_qs),
            qPrintable(log));
    }

    void portZeroMeansTwentyFive()
    {
        frmSendMail sender;
        sender.MailServer(QStringLiteral("127.0.0.1"), 0);
        // The 0 stays as it was given until SendMail() puts 25 in its place.
        QCOMPARE(sender.SMTPPort(), 0);
        mailTo(sender, u"one@example.test"_qs);
        QCOMPARE(sender.SMTPPort(), 25);
        QVERIFY(sender.isSending());
        // Cancels before the event loop runs again, so the result does not depend on whether
        // something listens on port 25 of this machine.
        sender.SendCancel();
        QVERIFY(!sender.isSending());
    }

    void theTranscriptIsRestartedWhenItIsTooLarge_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        // The two rows stand on either side of the limit: exactly 32000 bytes still count as small
        // enough, one more does not.
        QTest::newRow("32000 bytes are kept") << 32000 << true;
        QTest::newRow("32001 bytes are replaced") << 32001 << false;
    }

    void theTranscriptIsRestartedWhenItIsTooLarge()
    {
        QFETCH(int, size);
        QFETCH(bool, kept);
        // The old file must be there before the sender is made, because the constructor is what
        // checks its size and writes the new header.
        TestEnvironment::writeFile(frmSendMail::transcriptPath(), QByteArray(size, 'x'));
        frmSendMail sender;
        const QByteArray log = transcript();
        QCOMPARE(log.startsWith("xxx"), kept);
        // A kept file has the header after its old bytes, a replaced one right at the start.
        const QByteArray header = log.mid(kept ? size : 0);
        QVERIFY(header.startsWith("Vantric Quorlen Version 3.0.1\r\n Time: 3/2/2026 9:00:00 AM\r\n"));
        // The host is empty because MailServer() was not called before the header was written.
        QVERIFY(header.endsWith("\r\n------------------------------------\r\nSMTP Host: \r\n\r\n"));
    }
};

QUORLEN_TEST_MAIN(tst_frmSendMail)
#include "tst_frmSendMail.moc"
