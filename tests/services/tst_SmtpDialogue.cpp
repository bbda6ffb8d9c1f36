/*
 * Drives SmtpDialogue with no socket: server replies go in as byte chunks, and the steps that come
 * back are turned into strings and compared with a full expected list. The table test replays
 * earlier chunks to reach a situation and then judges the answer to one more chunk, along with the
 * state and whether the dialogue goes on. The other tests cover a connection that closes, input
 * outside a dialogue, the limit on the transcript and a message beyond ASCII. As whole step lists
 * are compared, an extra, missing or reordered step fails the test.
 */
#include "SmtpDialogue.h"
#include "TestMain.h"

namespace {

using Steps = SmtpDialogue::Steps;

// A chunk of the stream that stands for the connection turning encrypted.
const QByteArray encryptedMark = "<encrypted>";

// The fixed replies end in CRLF because a reply is answered only once its line is complete.
const QByteArray greeting = "220 mail.test ESMTP\r\n";
const QByteArray ok = "250 OK\r\n";
// A hyphen after the code marks a line with more to follow, a space marks the last one. This reply
// has no STARTTLS, so the login can start at once.
const QByteArray ehloReply = "250-mail.test\r\n250-SIZE 1000000\r\n250 AUTH LOGIN PLAIN\r\n";
// Offers STARTTLS and AUTH LOGIN together, so the rows using it show which of the two the dialogue
// takes first.
const QByteArray ehloTls = "250-mail.test\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n";
const QByteArray userPrompt = "334 VXNlcm5hbWU6\r\n";
const QByteArray passwordPrompt = "334 UGFzc3dvcmQ6\r\n";

// One mail for the tests to share. auth chooses between the EHLO login path and plain HELO, and
// tls says whether STARTTLS may be followed. Two recipients are needed so that RCPT TO is passed
// through twice.
SmtpDialogue::Setup setUp(bool auth, bool tls = true)
{
    SmtpDialogue::Setup setup;
    setup.host = u"mail.test"_qs;
    setup.auth = auth;
    setup.tlsAvailable = tls;
    setup.userName = u"robot"_qs;
    setup.password = u"s3cret"_qs;
    setup.fromName = u"Report Robot"_qs;
    setup.fromEmail = u"robot@x.test"_qs;
    setup.recipients = {u"one@x.test"_qs, u"two@x.test"_qs};
    setup.to = u"one@x.test, two@x.test"_qs;
    setup.subject = u"Report"_qs;
    setup.message = u"Bids changed."_qs;
    return setup;
}

// Lets one list of chunks hold both kinds of event: the mark becomes a call of encrypted(),
// anything else is received text. The mark is compared as a whole chunk, so it has to stand alone.
Steps feed(SmtpDialogue& dialogue, const QByteArray& chunk)
{
    return chunk == encryptedMark ? dialogue.encrypted() : dialogue.received(chunk);
}

// The steps as one line each: "> " and what is written, "T " and the transcript entry, "E " and
// the error-log line, or the name of what is done to the connection.
QStringList shown(const Steps& steps)
{
    QStringList lines;
    for (const SmtpDialogue::Step& step : steps) {
        // There is no default, so a new kind of step without a case here would leave no line and
        // go unnoticed in the expected lists.
        switch (step.kind) {
        case SmtpDialogue::Step::Send:
            // The line break that was written stays in the string, and each write gets its own
            // line, so the expected lists also pin down how the output is split into writes.
            lines << u"> "_qs + QString::fromUtf8(step.bytes);
            break;
        case SmtpDialogue::Step::Transcript:
            lines << u"T "_qs + step.text;
            break;
        case SmtpDialogue::Step::ErrorLog:
            lines << u"E "_qs + step.text;
            break;
        case SmtpDialogue::Step::StartTls:
            lines << u"STARTTLS"_qs;
            break;
        case SmtpDialogue::Step::Disconnect:
            lines << u"DISCONNECT"_qs;
            break;
        case SmtpDialogue::Step::Abort:
            lines << u"ABORT"_qs;
            break;
        }
    }
    return lines;
}

QString text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

// The SMTP dialogue without a connection: each state with each reply the server may give, and the
// steps the sender is to take in answer.
class tst_SmtpDialogue : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QList<QByteArray>>("before"); // what the server sent earlier
        QTest::addColumn<QByteArray>("chunk");         // what it sends now
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("state");

        // Each list extends the one before it and is named for the command whose answer is now
        // awaited. After mailFrom, which is the greeting and one 250, MAIL FROM has been sent and
        // the next chunk replies to it. With auth set, helo leaves the dialogue waiting for the
        // answer to EHLO instead.
        const QList<QByteArray> helo{greeting};
        const QList<QByteArray> mailFrom = helo + QList<QByteArray>{ok};
        const QList<QByteArray> firstRecipient = mailFrom + QList<QByteArray>{ok};
        const QList<QByteArray> allRecipients = firstRecipient + QList<QByteArray>{ok};
        const QList<QByteArray> data = allRecipients + QList<QByteArray>{ok};
        const QList<QByteArray> message = data + QList<QByteArray>{"354 go ahead\r\n"};
        const QList<QByteArray> quit = message + QList<QByteArray>{ok};
        // The 451 has already brought on a QUIT, so the rows using this list see what happens
        // after an error.
        const QList<QByteArray> failed = mailFrom + QList<QByteArray>{"451 try later\r\n"};
        const QList<QByteArray> login{greeting, ehloReply};
        const QList<QByteArray> prompted = login + QList<QByteArray>{userPrompt};
        // The 235 ends the login and MAIL FROM has gone out, so a login code arriving now is out
        // of turn.
        const QList<QByteArray> loggedIn = prompted + QList<QByteArray>{passwordPrompt, "235 Accepted\r\n"};
        const QList<QByteArray> startTls{greeting, ehloTls};

        const QString quitLine = u"> QUIT\r\n"_qs;
        // Ends the error-log line alone; the transcript entry for the same reply goes without it.
        const QString outOfTurn = u" (a login prompt out of turn: no login sent)"_qs;
        // Fixes the tls column at true. The one row that needs it false calls newRow itself.
        const auto row = [](const char* name, bool auth, const QList<QByteArray>& before, const QByteArray& chunk,
                            const QStringList& steps,
                            int state) { QTest::newRow(name) << auth << true << before << chunk << steps << state; };

        // Plain sending, from the greeting to the server's goodbye.
        row("greeting, plain: HELO", false, {}, greeting, {u"T "_qs + text(greeting), u"> HELO mail.test\r\n"_qs},
            SmtpDialogue::StateHelo);
        row("HELO taken: MAIL FROM", false, helo, ok,
            {u"T 250 OK\r\n"_qs, u"T MAIL FROM: "_qs, u"> MAIL FROM: <robot@x.test>\r\n"_qs},
            SmtpDialogue::StateMailFrom);
        row("MAIL FROM taken: the first RCPT TO", false, mailFrom, ok,
            {u"T 250 OK\r\n"_qs, u"T RCPT TO: one@x.test"_qs, u"> RCPT TO: <one@x.test>\r\n"_qs},
            SmtpDialogue::StateRecipients);
        // The state stays at StateRecipients from the first RCPT TO to the last, so the steps are
        // what show which recipient is named.
        row("a recipient taken, one more to name: RCPT TO", false, firstRecipient, ok,
            {u"T 250 OK\r\n"_qs, u"T RCPT TO: two@x.test"_qs, u"> RCPT TO: <two@x.test>\r\n"_qs},
            SmtpDialogue::StateRecipients);
        row("the last recipient taken: DATA", false, allRecipients, ok,
            {u"T 250 OK\r\n"_qs, u"T DATA "_qs, u"> DATA\r\n"_qs}, SmtpDialogue::StateData);
        // Seven writes, none of them entered in the transcript. The X-Mailer write carries the
        // blank line that ends the headers, and the lone dot that ends the message goes out as a
        // write of its own.
        row("354: the message, a write per header and the body", false, data, "354 go ahead\r\n",
            {u"T 354 go ahead\r\n"_qs, u"> From: Report Robot<robot@x.test>\r\n"_qs,
             u"> To: one@x.test, two@x.test\r\n"_qs, u"> Content-Type: text/plain; charset=us-ascii\r\n"_qs,
             u"> Subject: Report\r\n"_qs, u"> X-Mailer: Vantric Quorlen\r\n\r\n"_qs, u"> Bids changed.\r\n"_qs,
             u"> .\r\n"_qs},
            SmtpDialogue::StateMessage);
        row("the message taken: QUIT", false, message, ok, {u"T 250 OK\r\n"_qs, quitLine}, SmtpDialogue::StateQuit);
        // Success is reported as an ErrorLog step too. The state falls back to StateGreeting
        // because the dialogue is over, not because a greeting is awaited.
        row("221 after the mail: done", false, quit, "221 Bye\r\n",
            {u"T 221 Bye\r\n"_qs, u"E Send Message Done."_qs, u"DISCONNECT"_qs}, SmtpDialogue::StateGreeting);
        // DATA is answered by 354; a 250 here must not set off the message.
        row("250 while DATA's answer is awaited: nothing", false, data, ok, {u"T 250 OK\r\n"_qs},
            SmtpDialogue::StateData);
        row("250 after QUIT: nothing", false, quit, ok, {u"T 250 OK\r\n"_qs}, SmtpDialogue::StateQuit);
        // A 221 ends the dialogue wherever it comes. Before the mail was accepted it counts as an
        // error, but the state is reset rather than left at StateError.
        row("221 before the mail went", false, helo, "221 Bye\r\n",
            {u"T 221 Bye\r\n"_qs,
             u"E Error sending mail: the mail server closed the connection before the mail was sent"_qs,
             u"DISCONNECT"_qs},
            SmtpDialogue::StateGreeting);

        // Errors: QUIT once, the reply in the transcript and the error log.
        row("550 to the second RCPT TO: the mail goes to nobody", false, allRecipients, "550 5.1.1 No such user\r\n",
            {u"T 550 5.1.1 No such user\r\n"_qs, u"T 550 - 550 5.1.1 No such user"_qs,
             u"E Error sending mail: 550 - 550 5.1.1 No such user"_qs,
             u"E Error sending mail: the mail server refused the recipient two@x.test; the mail went to nobody"_qs,
             quitLine},
            SmtpDialogue::StateError);
        // An error reply is entered twice: once as received, with its line end, and once as the
        // code followed by the whole line, which gives "451 - 451 try later".
        row("451 to MAIL FROM", false, mailFrom, "451 try later\r\n",
            {u"T 451 try later\r\n"_qs, u"T 451 - 451 try later"_qs, u"E Error sending mail: 451 - 451 try later"_qs,
             quitLine},
            SmtpDialogue::StateError);
        // The second error is written down like the first, but QUIT was sent already and is not
        // repeated.
        row("an error after the error's QUIT: no second QUIT", false, failed, "503 bad sequence\r\n",
            {u"T 503 bad sequence\r\n"_qs, u"T 503 - 503 bad sequence"_qs,
             u"E Error sending mail: 503 - 503 bad sequence"_qs},
            SmtpDialogue::StateError);
        row("250 after the error's QUIT: nothing", false, failed, ok, {u"T 250 OK\r\n"_qs}, SmtpDialogue::StateError);
        // The error was logged when it came, so this 221 gets its own closing text and neither the
        // success line nor the one about a mail not sent.
        row("221 after an error", false, failed, "221 Bye\r\n",
            {u"T 221 Bye\r\n"_qs, u"E Disconnected from mail server after error..."_qs, u"DISCONNECT"_qs},
            SmtpDialogue::StateGreeting);
        row("a reply without a code is only written down", false, helo, "hello there\r\n", {u"T hello there\r\n"_qs},
            SmtpDialogue::StateHelo);
        // The first three digits spell 250, so taking them alone as the code would wrongly move on
        // to MAIL FROM.
        row("four digits are no code", false, helo, "2500 OK\r\n", {u"T 2500 OK\r\n"_qs}, SmtpDialogue::StateHelo);
        row("a code the dialogue does not know", false, helo, "211 status\r\n", {u"T 211 status\r\n"_qs},
            SmtpDialogue::StateHelo);
        // The expected steps hold no user name: a login prompt in plain sending is handled as an
        // error.
        row("334 out of turn, plain sending", false, helo, userPrompt,
            {u"T "_qs + text(userPrompt), u"T 334 - 334 VXNlcm5hbWU6"_qs,
             u"E Error sending mail: 334 - 334 VXNlcm5hbWU6"_qs + outOfTurn, quitLine},
            SmtpDialogue::StateError);

        // Authenticated sending.
        row("greeting, login: EHLO", true, {}, greeting,
            {u"T "_qs + text(greeting), u"T EHLO "_qs, u"> EHLO mail.test\r\n"_qs}, SmtpDialogue::StateGreeting);
        row("EHLO refused: no fall-back to HELO", true, helo, "502 5.5.1 Unknown command\r\n",
            {u"T 502 5.5.1 Unknown command\r\n"_qs, u"T 502 - 502 5.5.1 Unknown command"_qs,
             u"E Error sending mail: 502 - 502 5.5.1 Unknown command"_qs, quitLine},
            SmtpDialogue::StateError);
        // The reply is answered as a whole, not line by line, or AUTH LOGIN could go out more than
        // once. The state stays at StateGreeting through the whole login and moves on with the
        // 235, so it does not tell the login's steps apart.
        row("a three-line EHLO reply offering AUTH LOGIN: one AUTH LOGIN", true, helo, ehloReply,
            {u"T "_qs + text(ehloReply), u"T AUTH LOGIN "_qs, u"> AUTH LOGIN\r\n"_qs}, SmtpDialogue::StateGreeting);
        row("AUTH=LOGIN, the older form, is a login offer", true, helo, "250-mail.test\r\n250 AUTH=LOGIN\r\n",
            {u"T 250-mail.test\r\n250 AUTH=LOGIN\r\n"_qs, u"T AUTH LOGIN "_qs, u"> AUTH LOGIN\r\n"_qs},
            SmtpDialogue::StateGreeting);
        // The reply to EHLO has been answered with AUTH LOGIN; another 250 must not start a second
        // login.
        row("a later 250 to EHLO is not answered", true, login, ok, {u"T 250 OK\r\n"_qs}, SmtpDialogue::StateGreeting);
        row("EHLO reply without AUTH LOGIN", true, helo, "250-mail.test\r\n250 AUTH PLAIN\r\n",
            {u"T 250-mail.test\r\n250 AUTH PLAIN\r\n"_qs,
             u"E Error sending mail: the mail server does not offer AUTH LOGIN"_qs, quitLine},
            SmtpDialogue::StateError);
        // AUTH LOGIN is on offer as well, but encryption comes first, so the login does not cross
        // the connection in plain text.
        row("EHLO reply offering STARTTLS", true, helo, ehloTls,
            {u"T "_qs + text(ehloTls), u"T STARTTLS "_qs, u"> STARTTLS\r\n"_qs}, SmtpDialogue::StateGreeting);
        // The same reply with tls false: the dialogue gives up instead of logging in unencrypted,
        // although AUTH LOGIN is offered.
        QTest::newRow("STARTTLS offered where TLS is not available")
            << true << false << helo << ehloTls
            << QStringList{u"T "_qs + text(ehloTls),
                           u"E Error sending mail: the mail server offers STARTTLS, but TLS is not available on this "
                           u"computer"_qs,
                           quitLine}
            << int(SmtpDialogue::StateError);
        // The 250 sent along with the 220 arrived before encryption. It is dropped without a
        // transcript entry, since otherwise it would pass for a reply received over TLS.
        row("220 to STARTTLS: what follows it in the stream is not read", true, startTls,
            "220 Ready to start TLS\r\n250 injected\r\n", {u"T 220 Ready to start TLS\r\n"_qs, u"STARTTLS"_qs},
            SmtpDialogue::StateGreeting);
        row("STARTTLS refused", true, startTls, "454 TLS not available\r\n",
            {u"T 454 TLS not available\r\n"_qs, u"T 454 - 454 TLS not available"_qs,
             u"E Error sending mail: 454 - 454 TLS not available"_qs, quitLine},
            SmtpDialogue::StateError);
        // The chunk is the mark, so this row tests encrypted(). What the server offered before
        // encryption no longer counts, and EHLO is sent again to ask anew.
        row("encrypted: EHLO again", true, startTls + QList<QByteArray>{"220 go\r\n"}, encryptedMark,
            {u"T EHLO "_qs, u"> EHLO mail.test\r\n"_qs}, SmtpDialogue::StateGreeting);
        // The replayed mark has the dialogue encrypted already. The same offer that led to
        // STARTTLS before now leads to the login, which keeps the two from looping.
        row("STARTTLS offered again over TLS: AUTH LOGIN", true,
            startTls + QList<QByteArray>{"220 go\r\n", encryptedMark}, ehloTls,
            {u"T "_qs + text(ehloTls), u"T AUTH LOGIN "_qs, u"> AUTH LOGIN\r\n"_qs}, SmtpDialogue::StateGreeting);
        // The number in the transcript entry starts at 0, and the entry shows the answer just as
        // it is written.
        row("the first prompt: the user name", true, login, userPrompt,
            {u"T "_qs + text(userPrompt), u"T 0: cm9ib3Q="_qs, u"> cm9ib3Q=\r\n"_qs}, SmtpDialogue::StateGreeting);
        // The transcript gets asterisks while the real answer is written to the server.
        row("the second prompt: the password, masked in the transcript", true, prompted, passwordPrompt,
            {u"T "_qs + text(passwordPrompt), u"T 1: ********"_qs, u"> czNjcmV0\r\n"_qs}, SmtpDialogue::StateGreeting);
        // A further prompt repeats the password and keeps the label 1; the count does not run on.
        row("a third prompt: the password again", true, prompted + QList<QByteArray>{passwordPrompt}, passwordPrompt,
            {u"T "_qs + text(passwordPrompt), u"T 1: ********"_qs, u"> czNjcmV0\r\n"_qs}, SmtpDialogue::StateGreeting);
        // Inside the login a 432 is answered like a password prompt, but without the masked
        // transcript entry.
        row("432 in the login: the password", true, prompted, "432 4.7.12 A password transition is needed\r\n",
            {u"T 432 4.7.12 A password transition is needed\r\n"_qs, u"> czNjcmV0\r\n"_qs},
            SmtpDialogue::StateGreeting);
        // MAIL FROM goes out without a transcript entry on this path, unlike after HELO.
        row("235: MAIL FROM", true, prompted + QList<QByteArray>{passwordPrompt}, "235 Accepted\r\n",
            {u"T 235 Accepted\r\n"_qs, u"> MAIL FROM: <robot@x.test>\r\n"_qs}, SmtpDialogue::StateMailFrom);
        // The server echoes the password both as it was written to the server and in clear. Both
        // forms have to be masked in the raw transcript text, in the error entry and in the log
        // line.
        row("535 repeating the password: masked everywhere", true, prompted + QList<QByteArray>{passwordPrompt},
            "535 5.7.8 Bad login czNjcmV0 (s3cret)\r\n",
            {u"T 535 5.7.8 Bad login ******** (********)\r\n"_qs, u"T 535 - 535 5.7.8 Bad login ******** (********)"_qs,
             u"E Error sending mail: 535 - 535 5.7.8 Bad login ******** (********)"_qs, quitLine},
            SmtpDialogue::StateError);
        // With auth set, too, a prompt counts only after AUTH LOGIN was sent. Here and in the next
        // row no user name may leave.
        row("334 as the greeting", true, {}, userPrompt,
            {u"T "_qs + text(userPrompt), u"T 334 - 334 VXNlcm5hbWU6"_qs,
             u"E Error sending mail: 334 - 334 VXNlcm5hbWU6"_qs + outOfTurn, quitLine},
            SmtpDialogue::StateError);
        row("334 in answer to EHLO", true, helo, userPrompt,
            {u"T "_qs + text(userPrompt), u"T 334 - 334 VXNlcm5hbWU6"_qs,
             u"E Error sending mail: 334 - 334 VXNlcm5hbWU6"_qs + outOfTurn, quitLine},
            SmtpDialogue::StateError);
        // The same code that is answered with the password during the login is an ordinary error
        // once the 235 has come.
        row("432 after the login was taken", true, loggedIn, "432 4.7.12 transition\r\n",
            {u"T 432 4.7.12 transition\r\n"_qs, u"T 432 - 432 4.7.12 transition"_qs,
             u"E Error sending mail: 432 - 432 4.7.12 transition"_qs + outOfTurn, quitLine},
            SmtpDialogue::StateError);

        // How replies are read from the stream.
        row("a reply in two pieces is answered when its line ends", false, {"220 mail.te"}, "st\r\n",
            {u"T 220 mail.test\r\n"_qs, u"> HELO mail.test\r\n"_qs}, SmtpDialogue::StateHelo);
        // One call runs through two states, and the steps of both replies come back in a single
        // list.
        row("two replies in one piece are answered in turn", false, {}, greeting + ok,
            {u"T "_qs + text(greeting), u"> HELO mail.test\r\n"_qs, u"T 250 OK\r\n"_qs, u"T MAIL FROM: "_qs,
             u"> MAIL FROM: <robot@x.test>\r\n"_qs},
            SmtpDialogue::StateMailFrom);
        row("a multi-line reply is answered once, by its first code", false, helo, "250-mail.test\r\n250 SIZE\r\n",
            {u"T 250-mail.test\r\n250 SIZE\r\n"_qs, u"T MAIL FROM: "_qs, u"> MAIL FROM: <robot@x.test>\r\n"_qs},
            SmtpDialogue::StateMailFrom);
        // An unfinished reply gives no steps at all, not even a transcript entry.
        row("a continuation line waits for the reply's last line", false, helo, "250-mail.test\r\n", {},
            SmtpDialogue::StateHelo);
        // The first 250 brings on QUIT and the 221 ends the dialogue, so the last 250 in the same
        // chunk leaves no step.
        row("after 221 the rest is not read", false, message, ok + "221 Bye\r\n" + ok,
            {u"T 250 OK\r\n"_qs, quitLine, u"T 221 Bye\r\n"_qs, u"E Send Message Done."_qs, u"DISCONNECT"_qs},
            SmtpDialogue::StateGreeting);
        // Too long a reply cuts the connection with ABORT, without a QUIT and without entering the
        // text in the transcript.
        const QStringList tooLong{u"E Error sending mail: the mail server's reply is too long"_qs, u"ABORT"_qs};
        row("a line without end", false, {}, "220 " + QByteArray(5000, 'x'), tooLong, SmtpDialogue::StateGreeting);
        // The 4 characters of the code and 4092 more make 4096 bytes before the line end. That is
        // already too long, even though the line is complete.
        row("a line of 4096 bytes and its end", false, {}, "220 " + QByteArray(4092, 'x') + '\n', tooLong,
            SmtpDialogue::StateGreeting);
        row("a reply of 100 lines", false, helo, QByteArray("250-x\r\n").repeated(100), tooLong,
            SmtpDialogue::StateGreeting);
        // The other side of the limit: 99 continuation lines and a last one are accepted, whereas
        // the hundredth continuation line above is not. At 7 bytes a line this makes 700 bytes,
        // which still fits in the transcript.
        const QByteArray longest = QByteArray("250-x\r\n").repeated(99) + "250 x\r\n";
        row("a reply of 99 continuation lines and its last", false, helo, longest,
            {u"T "_qs + text(longest), u"T MAIL FROM: "_qs, u"> MAIL FROM: <robot@x.test>\r\n"_qs},
            SmtpDialogue::StateMailFrom);
    }

    void answers()
    {
        QFETCH(bool, auth);
        QFETCH(bool, tls);
        QFETCH(QList<QByteArray>, before);
        QFETCH(QByteArray, chunk);
        QFETCH(QStringList, steps);
        QFETCH(int, state);

        SmtpDialogue dialogue;
        dialogue.begin(setUp(auth, tls));
        // The steps of the replayed chunks are thrown away here; the rows that end on those chunks
        // check them.
        for (const QByteArray& earlier : before)
            feed(dialogue, earlier);
        QCOMPARE(shown(feed(dialogue, chunk)), steps);
        QCOMPARE(dialogue.state(), state);
        // A dialogue is over once its last step drops the connection. After a QUIT it is still in
        // progress, because the server's 221 is awaited; the check for an empty list covers rows
        // with no steps.
        const bool over = !steps.isEmpty() && (steps.last() == u"DISCONNECT"_qs || steps.last() == u"ABORT"_qs);
        QCOMPARE(dialogue.inProgress(), !over);
    }

    void theServerCloses_data()
    {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QStringList>("steps");
        // The greeting, then a 250 each for HELO, MAIL FROM and the two recipients, then the 354.
        // The message has been written but not yet accepted, and one more 250 makes the difference
        // between the first two rows.
        const QList<QByteArray> message{greeting, ok, ok, ok, ok, "354 go ahead\r\n"};
        QTest::newRow("after the QUIT that followed the mail")
            << message + QList<QByteArray>{ok} << QStringList{u"E Send Message Done."_qs};
        QTest::newRow("before the mail went")
            << message
            << QStringList{u"E Error sending mail: the mail server closed the connection before the mail was sent"_qs};
        // The 554 was logged when it came, so the closing adds nothing.
        QTest::newRow("after the QUIT that followed an error")
            << QList<QByteArray>{greeting, "554 no\r\n"} << QStringList{};
    }

    void theServerCloses()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QStringList, steps);
        SmtpDialogue dialogue;
        dialogue.begin(setUp(false));
        for (const QByteArray& earlier : before)
            feed(dialogue, earlier);
        // No DISCONNECT step is expected, as the connection is gone already.
        QCOMPARE(shown(dialogue.closed()), steps);
        QVERIFY(!dialogue.inProgress());
        QCOMPARE(dialogue.state(), int(SmtpDialogue::StateGreeting));
        // A second call finds no dialogue in progress and must not report the outcome again.
        QVERIFY(shown(dialogue.closed()).isEmpty());
    }

    // Before a mail begins and after the dialogue was given up nothing is answered; a new mail
    // starts afresh.
    void nothingIsAnsweredOutsideADialogue()
    {
        SmtpDialogue dialogue;
        QVERIFY(dialogue.received(greeting).isEmpty());
        QVERIFY(dialogue.encrypted().isEmpty());
        dialogue.begin(setUp(false));
        feed(dialogue, greeting);
        // Leaves half a reply in the buffer. Its remainder must get no answer after end(), and the
        // greeting of the next mail must not be joined to it, which the exact transcript entry
        // below would show.
        feed(dialogue, "250-half a rep");
        dialogue.end();
        QVERIFY(!dialogue.inProgress());
        QCOMPARE(dialogue.state(), int(SmtpDialogue::StateGreeting));
        QVERIFY(dialogue.received("ly\r\n").isEmpty());

        dialogue.begin(setUp(false));
        QCOMPARE(shown(dialogue.received(greeting)),
                 QStringList({u"T "_qs + text(greeting), u"> HELO mail.test\r\n"_qs}));
    }

    // Received text goes into the transcript until 2000 characters of replies and counted verbs
    // were seen, over all the mails of the dialogue object's life; the replies still drive it.
    void theTranscriptTakesRepliesUpTo2000Characters()
    {
        SmtpDialogue dialogue;
        dialogue.begin(setUp(false));
        // 4 + 1990 + 2 characters make 1996, still under 2000, so the greeting is entered whole.
        // The 5 counted for HELO bring the total to 2001, and from there on received text is left
        // out.
        const QByteArray longGreeting = "220 " + QByteArray(1990, 'g') + "\r\n"; // 1996, and HELO's 5
        QCOMPARE(shown(dialogue.received(longGreeting)).first(), u"T "_qs + text(longGreeting));
        // The 250 itself is missing from the transcript, yet the entry for MAIL FROM is still
        // made: the limit holds back received text, not the dialogue's own entries.
        QCOMPARE(shown(dialogue.received(ok)),
                 QStringList({u"T MAIL FROM: "_qs, u"> MAIL FROM: <robot@x.test>\r\n"_qs}));
        dialogue.end();

        dialogue.begin(setUp(false));
        // begin() does not reset the count, so a new mail's greeting gets no transcript entry but
        // is answered as usual.
        QCOMPARE(shown(dialogue.received(greeting)), QStringList{u"> HELO mail.test\r\n"_qs});
    }

    // The message goes as UTF-8 when its body or an address is not plain ASCII; the headers that
    // are not become encoded words, and a line that begins with "." gets a second one.
    void theMessageBeyondAscii()
    {
        SmtpDialogue::Setup setup = setUp(false);
        setup.fromName = u"R\u00f4bot"_qs;
        setup.subject = u"H\u00f4tel"_qs;
        // The opening tag makes the content type text/html, the accented letter calls for UTF-8,
        // and the second line begins with a dot.
        setup.message = u"<html>caf\u00e9\n.dot"_qs;
        SmtpDialogue dialogue;
        dialogue.begin(setup);
        // Five replies lead up to DATA: the greeting and a 250 each for HELO, MAIL FROM and both
        // recipients. The 354 then releases the message.
        for (const QByteArray& earlier : {greeting, ok, ok, ok, ok})
            feed(dialogue, earlier);
        const Steps steps = dialogue.received("354 go ahead\r\n");
        QList<QByteArray> written;
        for (const SmtpDialogue::Step& step : steps) {
            if (step.kind == SmtpDialogue::Step::Send)
                written << step.bytes;
        }
        // The bare \n is written as CRLF, and ".dot" goes out as "..dot" because a line holding
        // just a dot ends the message. The addresses stay outside the encoded words.
        QCOMPARE(written,
                 QList<QByteArray>({"From: =?utf-8?B?UsO0Ym90?=<robot@x.test>\r\n", "To: one@x.test, two@x.test\r\n",
                                    "Content-Type: text/html; Charset=utf-8\r\n", "Subject: =?utf-8?B?SMO0dGVs?=\r\n",
                                    "X-Mailer: Vantric Quorlen\r\n\r\n", "<html>caf\xc3\xa9\r\n..dot\r\n", ".\r\n"}));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the definition.
QUORLEN_TEST_MAIN(tst_SmtpDialogue)
#include "tst_SmtpDialogue.moc"
