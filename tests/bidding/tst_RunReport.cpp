/*
 * Runs the report of an account's bid run from keywords to delivered mail. Keywords built from
 * short specs go into a collection, RunReport turns them into an HTML or text body, and SentEmail
 * hands that body to the mail sender. Bodies are compared with golden files or column by column,
 * while mails are read back from a local SMTP server and from the logs. Preferences reach the
 * report through the stored settings, so a test saves them before it builds or sends. The account,
 * keywords and environment are shared members, set up afresh before each test row.
 */
#include "AiosmtpdServer.h"
#include "KeywordSpec.h"
#include "RunReport.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TextColumns.h"
#include "clsAccount.h"
#include "clsPreference.h"
#include "frmSendMail.h"

#include <QJsonArray>
#include <memory>

namespace {

QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/bidding/fixtures/") + name;
}

// Loads the stored settings before changing them, so that what is not set here is saved back as it
// was. A test that needs one more value different loads and saves again after this call.
void savePreferences(const QString& logoPosition, const QString& smtpServer = u"smtp.example.test"_qs,
                     const QString& smtpPort = u"25"_qs)
{
    clsPreference p;
    p.GetSettings(RunContext::user());
    p.setReporterName(u"Report Robot"_qs);
    p.setCompanyName(u"Shoes & Boots <Ltd>"_qs);
    p.setEmail(u"robot@example.test"_qs);
    // An unquoted HTML attribute value ends at a space and a quoted one at its quote, so this
    // address and the logo's would spill into further attributes if they were copied into a tag as
    // they are.
    p.setWebSite(u"http://www.shop.example/?a=1 onclick=x"_qs);
    p.setLogoURL(u"http://www.shop.example/logo.png\" onerror=\"x"_qs);
    p.setLogoPosition(logoPosition);
    p.setSMTPServer(smtpServer);
    p.setSMTPPort(smtpPort);
    p.setSMTPAuthentication(1);
    p.setSMTPUsername(AiosmtpdServer::user);
    p.setSMTPPassword(AiosmtpdServer::password);
    p.SaveSettings();
}

} // namespace

class tst_RunReport : public QObject
{
    Q_OBJECT

    static inline const QString sentEmailLabel = u"frmAutoBid_SentEmail error: "_qs;

    std::unique_ptr<TestEnvironment> env;
    clsAccount account;
    KeywordCollection keywords;

    // The keyword's text is also its key in the collection, which is how tests fetch a keyword
    // again by name.
    void add(const QString& sKeyword, const QString& spec) { keywords.Add(keywordFromSpec(sKeyword, spec), sKeyword); }

    // An account whose run changes bids: listed keywords in odd and even places, one left as it is,
    // one not bid automatically, one below its goal with a keyword of 45 characters.
    void changingRun()
    {
        add(u"red shoes"_qs, u"AutoBid=True; CurBid=0.50; NewBid=0.31; CurPos=2; NewPos=2"_qs);
        add(u"cheap <b>boots</b> & more"_qs, u"AutoBid=True; CurBid=0.30; NewBid=0.61; NewPos=3; BidTo=1-5"_qs);
        // Both new values are empty and get filled from the current ones, 0.40 and 3, so neither
        // bid nor position moves, and position 3 still meets the goal of 3.
        add(u"blue shoes"_qs, u"AutoBid=True; CurBid=0.40; NewBid=; CurPos=3; NewPos=; BidTo=3"_qs);
        add(u"kids sandals"_qs, u"AutoBid=False; CurBid=0.30; NewBid=0.90; CurPos=4; NewPos=1"_qs);
        // The bid stays at 0.45, but position 5 lies beyond the goal of 2-4, so the keyword counts
        // as outbid.
        add(u"womens leather trail running shoes size 12 uk"_qs,
            u"AutoBid=true; CurBid=0.45; NewBid=0.45; CurPos=4; NewPos=5; BidTo=2-4"_qs);
        // AutoBid is spelled -1 and the bid carries a currency sign, so the report has to cope
        // with other forms of the same values.
        add(u"mens boots"_qs, u"AutoBid=-1; CurBid=$0.80; NewBid=0.85; CurPos=1; NewPos=1; BidTo=1"_qs);
    }

    // An account whose run changes nothing.
    void quietRun()
    {
        // Position 2 is better than the goal of 3, and the bid is the same before and after, which
        // leaves nothing to report.
        add(u"red shoes"_qs, u"AutoBid=True; CurBid=0.50; NewBid=0.50; CurPos=2; NewPos=2; BidTo=3"_qs);
        // The bid would rise from 0.30 to 0.90, but the keyword is not bid automatically.
        add(u"kids sandals"_qs, u"AutoBid=False; CurBid=0.30; NewBid=0.90; CurPos=4; NewPos=1"_qs);
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so keywords
    // added by one row never reach the next.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        account = clsAccount();
        account.setEngine(u"Espotting"_qs);
        account.setname(u"Shop & Co"_qs);
        account.setBalance(u"Balance: <$1,234.50>"_qs);
        account.setMailTO(u"one@example.test,two@example.test"_qs);
        keywords.clear();
    }

    // The mail sender is a single shared instance, so it is released after every row, and before
    // the environment that the row ran in is taken down.
    void cleanup()
    {
        frmSendMail::releaseInstance();
        env.reset();
    }

    void bodies_data()
    {
        QTest::addColumn<bool>("changes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("golden");
        QTest::newRow("html, changes, logo at the bottom") << true << 0 << "bottom"
                                                           << "report-changes.html";
        QTest::newRow("text, changes") << true << 1 << "bottom"
                                       << "report-changes.txt";
        QTest::newRow("html, nothing listed, logo at the top") << false << 0 << "Top"
                                                               << "report-none.html";
        QTest::newRow("text, nothing listed") << false << 1 << "Top"
                                              << "report-none.txt";
    }

    void bodies()
    {
        QFETCH(bool, changes);
        QFETCH(int, format);
        QFETCH(QString, logo);
        QFETCH(QString, golden);
        // RunReport is given only the account and the keywords, so the logo position can reach it
        // only through the saved preferences.
        savePreferences(logo);
        changes ? changingRun() : quietRun();
        account.setReportFormat(format);
        const QString body = RunReport(account, keywords).BuildEmailReport();
        // The whole body is compared, so a changed blank or line end fails the row as surely as a
        // changed value.
        QCOMPARE(body, QString::fromUtf8(TestEnvironment::readFile(fixture(golden))));
    }

    // Every text of a keyword's line in the text body stands under its heading, whatever the
    // position, the bid change or the position change hold: a position marked outbid, a raise
    // with its sign, a two-digit position; the line of an unmarked keyword beside it too.
    void textColumnsStayUnderTheirHeadings_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QStringList>("texts"); // CurBid, NewBid, Change, CurPos, NewPos, Change
        // A bid change is new minus current, a position change current minus new: 4 - 5 gives -1,
        // a place lost.
        QTest::newRow("outbid") << u"CurBid=0.45; NewBid=0.45; CurPos=4; NewPos=5; BidTo=2-4"_qs
                                << QStringList{u"0.45"_qs, u"0.45"_qs, u"0.00"_qs, u"4"_qs, u"5(Outbid)"_qs, u"-1"_qs};
        // The longest position text of these rows, 12(Outbid), has to fit its column without
        // pushing the change 9 - 12 = -3 out of place.
        QTest::newRow("outbid at a two-digit position")
            << u"CurBid=0.45; NewBid=0.40; CurPos=9; NewPos=12; BidTo=3"_qs
            << QStringList{u"0.45"_qs, u"0.40"_qs, u"-0.05"_qs, u"9"_qs, u"12(Outbid)"_qs, u"-3"_qs};
        // A raised bid carries a plus sign, 0.61 - 0.30 = +0.31, while a gain in position, 5 - 1 =
        // 4, carries none.
        QTest::newRow("a raise") << u"CurBid=0.30; NewBid=0.61; CurPos=5; NewPos=1"_qs
                                 << QStringList{u"0.30"_qs, u"0.61"_qs, u"+0.31"_qs, u"5"_qs, u"1"_qs, u"4"_qs};
        // Position 6 is one better than 7 yet still beyond the goal of 1-2, so a gain and the
        // outbid mark stand on the same line.
        QTest::newRow("a raise, outbid") << u"CurBid=0.30; NewBid=0.35; CurPos=7; NewPos=6; BidTo=1-2"_qs
                                         << QStringList{u"0.30"_qs, u"0.35"_qs,      u"+0.05"_qs,
                                                        u"7"_qs,    u"6(Outbid)"_qs, u"1"_qs};
    }

    void textColumnsStayUnderTheirHeadings()
    {
        QFETCH(QString, spec);
        QFETCH(QStringList, texts);
        add(u"plain"_qs, u"AutoBid=True; CurBid=0.50; NewBid=0.31; CurPos=2; NewPos=2"_qs);
        add(u"the keyword"_qs, u"AutoBid=True; "_qs + spec);
        const QString body = RunReport(account, keywords).EamilTextReport();
        // Change occurs twice, first for the bid and then for the position, so the headings are
        // told apart by their order.
        const QStringList headings = {u"Keyword"_qs, u"CurBid"_qs, u"NewBid"_qs, u"Change"_qs,
                                      u"CurPos"_qs,  u"NewPos"_qs, u"Change"_qs};
        QCOMPARE(keywordLineTexts(body, headings, u"the keyword"_qs), QStringList{u"the keyword"_qs} + texts);
        QCOMPARE(keywordLineTexts(body, headings, u"plain"_qs),
                 (QStringList{u"plain"_qs, u"0.50"_qs, u"0.31"_qs, u"-0.19"_qs, u"2"_qs, u"2"_qs, u"0"_qs}));
    }

    void otherFormatGivesAnEmptyBody()
    {
        changingRun();
        // Format 0 is HTML and 1 is text; 2 is neither.
        account.setReportFormat(2);
        QCOMPARE(RunReport(account, keywords).BuildEmailReport(), QString());
    }

    // Building a body fills an empty NewBid and NewPos in the keywords themselves, listed or not.
    void buildingFillsEmptyNewValues()
    {
        changingRun();
        add(u"skipped"_qs, u"AutoBid=False; CurBid=0.20; NewBid=; CurPos=7; NewPos="_qs);
        // The returned text is dropped, since the call is made for what it does to the keywords.
        RunReport(account, keywords).EamilTextReport();
        const clsKeyword& blue = **keywords.Item(u"blue shoes"_qs);
        QCOMPARE(blue.NewBid(), u"0.40"_qs);
        QCOMPARE(blue.NewPos(), u"3"_qs);
        const clsKeyword& skipped = **keywords.Item(u"skipped"_qs);
        QCOMPARE(skipped.NewBid(), u"0.20"_qs);
        QCOMPARE(skipped.NewPos(), u"7"_qs);
    }

    // The report goes from the profile's address; without one, from the first address it is sent
    // to, never from an empty one.
    void sendsTheReportThroughTheMailServer_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("from");
        QTest::newRow("the profile's address") << u"robot@example.test"_qs << u"robot@example.test"_qs;
        QTest::newRow("no address in the profile") << QString() << u"one@example.test"_qs;
    }

    void sendsTheReportThroughTheMailServer()
    {
        QFETCH(QString, profile);
        QFETCH(QString, from);
        AiosmtpdServer server(false);
        // The port is known only once the server object exists, so the server has to be created
        // before the preferences are saved.
        savePreferences(u"Top"_qs, u"127.0.0.1"_qs, QString::number(server.port()));
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setEmail(profile);
        p.SaveSettings();
        changingRun();
        const QString body = RunReport(account, keywords).BuildEmailReport();
        RunReport::SentEmail(account, body, sentEmailLabel, true);
        // The mail arrives while the event loop runs, so the test polls for up to 15 seconds
        // instead of checking at once.
        QTRY_COMPARE_WITH_TIMEOUT(server.mails().size(), 1, 15000);
        // The server may hold the mail before the sender has finished the conversation, and the
        // log is read only after that.
        QTRY_VERIFY(!frmSendMail::instance()->isSending());

        const QJsonObject mail = server.mails().first();
        QCOMPARE(mail.value(u"login").toString(), AiosmtpdServer::user);
        QCOMPARE(mail.value(u"mail_from").toString(), from);
        QCOMPARE(mail.value(u"rcpt_tos").toArray().toVariantList(),
                 QVariantList({u"one@example.test"_qs, u"two@example.test"_qs}));
        // The server hands over the message as base64, so its line ends and UTF-8 bytes can be
        // compared exactly.
        const QByteArray content = QByteArray::fromBase64(mail.value(u"content").toString().toLatin1());
        QVERIFY2(content.contains("\r\nSubject: Report for Espotting-Shop & Co\r\n"), content.constData());
        QVERIFY(content.contains("\r\nContent-Type: text/html"));
        QVERIFY(content.contains(body.toUtf8()));
        const QByteArray fromLine = "From: Report Robot<" + from.toUtf8() + ">\r\n";
        QVERIFY2(content.contains(fromLine), content.constData());
        // The log names the profile's address even when the mail goes from another one, so in the
        // row without an address nothing stands between the two blanks.
        const QByteArray logLine = "SentMail to: " + profile.toUtf8() + " host: 127.0.0.1\r\n";
        QVERIFY(env->errorLog().startsWith(logLine));
    }

    // The login of a scheduled run's report goes to the server as its UTF-8 bytes, the form the
    // server compares, whatever letters it holds; no box waits for anyone on the way, and the
    // password stays out of the logs in every form.
    void theLoginReachesTheServerAsUtf8_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("a password Windows-1252 cannot hold")
            << AiosmtpdServer::user << QStringLiteral("\u043F\u0430\u0440\u043E\u043B\u044C");
        // Windows-1252 has one byte for each of these letters and UTF-8 two for the accented ones,
        // so the wrong encoding would lose no letter and still send a different password.
        QTest::newRow("a password of letters Windows-1252 holds")
            << AiosmtpdServer::user << QStringLiteral("p\u00E4ssw\u00F6rd");
        QTest::newRow("a user name Windows-1252 cannot hold")
            << QStringLiteral("\u043E\u0442\u0447\u0451\u0442@example.test") << AiosmtpdServer::password;
    }

    void theLoginReachesTheServerAsUtf8()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        AiosmtpdServer server(false, user, password);
        // A failed check inside the server's constructor leaves only the constructor, so the test
        // has to stop here itself.
        if (QTest::currentTestFailed())
            return;
        savePreferences(u"Top"_qs, u"127.0.0.1"_qs, QString::number(server.port()));
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setSMTPUsername(user);
        p.setSMTPPassword(password);
        QVERIFY(p.SaveSettings());
        quietRun();
        RunReport::SentEmail(account, RunReport(account, keywords).BuildEmailReport(), sentEmailLabel, true);
        QTRY_COMPARE_WITH_TIMEOUT(server.mails().size(), 1, 15000);
        QTRY_VERIFY(!frmSendMail::instance()->isSending());

        QCOMPARE(server.mails().first().value(u"login").toString(), user);
        QVERIFY(env->messages.boxes.isEmpty());
        const QByteArray log = env->errorLog();
        QVERIFY2(log.contains("Send Message Done.\r\n"), log.constData());
        const QByteArray transcript = TestEnvironment::readFile(frmSendMail::transcriptPath());
        // The masked line proves that the login was recorded at all; without it, an empty
        // transcript would pass the checks below.
        QVERIFY(transcript.contains("1: ********\r\n"));
        // An SMTP login can carry the password as base64, so that form is searched for as well as
        // the plain bytes.
        for (const QByteArray& secret : {password.toUtf8(), password.toUtf8().toBase64()}) {
            QVERIFY(!log.contains(secret));
            QVERIFY(!transcript.contains(secret));
        }
    }

    // A port is a whole number up to 65535 (the mail server above listens on one above 32767).
    void portThatNamesNoPortIsLogged_data()
    {
        QTest::addColumn<QString>("port");
        // One more than 65535, the largest number that 16 bits hold.
        QTest::newRow("beyond the port numbers") << "65536";
        QTest::newRow("not a number") << "smtp";
    }

    void portThatNamesNoPortIsLogged()
    {
        QFETCH(QString, port);
        savePreferences(u"Top"_qs, u"127.0.0.1"_qs, port);
        RunReport::SentEmail(account, u"body"_qs, sentEmailLabel, true);
        // The log is compared in full: the usual first line, then the caller's label in front of
        // the reason, and nothing after it.
        QCOMPARE(env->errorLog(), QByteArray("SentMail to: robot@example.test host: 127.0.0.1\r\n"
                                             "frmAutoBid_SentEmail error: Type mismatch: the SMTP port \"") +
                                      port.toLatin1() + "\" is no port number\r\n");
        QVERIFY(!QFile::exists(frmSendMail::transcriptPath()));
    }

    // Without MailTO and without the preference Email nothing is sent: only the first log line.
    void noRecipientOnlyLogs()
    {
        savePreferences(u"Top"_qs);
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setEmail(QString());
        p.SaveSettings();
        // Both sources of a recipient are now empty, the account's list and the preference.
        account.setMailTO(QString());
        // Only what SentEmail adds is compared, whatever the log held before.
        const QByteArray logBefore = env->errorLog();
        RunReport::SentEmail(account, u"body"_qs, sentEmailLabel, true);
        QCOMPARE(env->errorLog().mid(logBefore.size()), QByteArray("SentMail to:  host: smtp.example.test\r\n"));
        QVERIFY(!QFile::exists(frmSendMail::transcriptPath())); // the sender was not even started
    }
};

QUORLEN_TEST_MAIN(tst_RunReport)
#include "tst_RunReport.moc"
