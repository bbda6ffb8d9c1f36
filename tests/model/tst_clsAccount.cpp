/*
 * Tests how an account's settings travel between a clsAccount, its .dat file, the engine data file
 * and the secret store. Many tests write a settings file, load it with GetSettings(), change
 * values, call SaveSettings() and then compare the file or load it into a second object. The
 * password takes a path of its own: a full save puts it in the secret store under the name
 * passwordSecret() gives, and it is read only when Password() asks for it. init() fixes the clock
 * and writes the engine data, and cleanup() restores the locale, so expected texts depend neither
 * on the day nor on the test run before.
 */
#include "FileSizeLimit.h"
#include "Folders.h"
#include "Globals.h"
#include "MemorySecrets.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An engine data file with one engine of each URLFromServer kind.
const QByteArray engineData = "[Engines]\r\n1=Espotting\r\n2=Google\r\n3=Overture\r\n4=Sprinks.com\r\n"
                              "[Espotting]\r\nMinBid=0.10\r\n"
                              "[Google]\r\nURLFromServer=1\r\n"
                              "[Overture]\r\nURLFromServer=0\r\n"
                              "[Sprinks.com]\r\nURLFromServer=yes\r\n";

// The value of a property by its name, for the tables.
QVariant valueOf(const clsAccount& a, const QString& name)
{
    // The whole numbers are widened to int so that the variants hold the same type as the plain
    // int values in the table rows. The table is static, so it is built once for all rows.
    static const QHash<QString, std::function<QVariant(const clsAccount&)>> getters = {
        {u"MaxBid"_qs, [](const clsAccount& x) { return QVariant(x.MaxBid()); }},
        {u"MinBid"_qs, [](const clsAccount& x) { return QVariant(x.MinBid()); }},
        {u"Hours"_qs, [](const clsAccount& x) { return QVariant(x.Hours()); }},
        {u"SchedulerEnable"_qs, [](const clsAccount& x) { return QVariant(x.SchedulerEnable()); }},
        {u"SentReport"_qs, [](const clsAccount& x) { return QVariant(x.SentReport()); }},
        {u"GetBidBeforeUpdate"_qs, [](const clsAccount& x) { return QVariant(int(x.GetBidBeforeUpdate())); }},
        {u"LookupAfterUpdate"_qs, [](const clsAccount& x) { return QVariant(int(x.LookupAfterUpdate())); }},
        {u"ReportFormat"_qs, [](const clsAccount& x) { return QVariant(int(x.ReportFormat())); }},
        {u"LastLookup"_qs, [](const clsAccount& x) { return QVariant(x.LastLookup()); }},
        {u"UserName"_qs, [](const clsAccount& x) { return QVariant(x.UserName()); }},
        {u"URL"_qs, [](const clsAccount& x) { return QVariant(x.URL()); }},
    };
    // A name the table lacks yields an empty std::function, and calling that throws
    // std::bad_function_call. A new property in readingValues_data() therefore needs an entry
    // above first.
    return getters.value(name)(a);
}

} // namespace

// The account is Shop of Espotting unless a test names another. Espotting has no URLFromServer key
// in the engine data, so for this account the value stored in the settings file counts.
class tst_clsAccount : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    QString settingsFile(const QString& engine = u"Espotting"_qs, const QString& name = u"Shop"_qs) const
    {
        // The account name is both the folder and the file: Accounts/Espotting/Shop/Shop.dat. That
        // is why a name has to be valid as a folder name, as namesThatCannotNameAFolder() checks.
        return env->programPath(u"Accounts/"_qs + engine + u"/"_qs + name + u"/"_qs + name + u".dat"_qs);
    }

    // Names the account but loads nothing from its settings file; a test that wants the stored
    // values calls GetSettings() itself. setEngine() already takes URLFromServer from the engine
    // data, so init() must have written that file.
    static clsAccount account(const QString& engine = u"Espotting"_qs, const QString& name = u"Shop"_qs)
    {
        clsAccount a;
        a.setEngine(engine);
        a.setname(name);
        return a;
    }

    // Fixtures are read from the source tree and copied by the tests into the environment's
    // program folder, so a save never touches the original.
    QByteArray fixture(const QString& name) const
    {
        return TestEnvironment::readFile(TestEnvironment::sourceDir() + u"/tests/model/fixtures/"_qs + name);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        TestEnvironment::writeFile(g_sEngineDataFile, engineData);
        // The time that stands for "now" in the expected values, such as "3/2/2026 2:05:09 PM"
        // where a file has no last lookup. The afternoon hour tells 12-hour and 24-hour formats
        // apart.
        env->clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
    }
    void cleanup()
    {
        // numbersAndDatesReadBackInEveryLocale() changes the default locale, and a failed check
        // leaves it at once. cleanup() runs even then, so the next test again finds the US format
        // its expected dates are written in.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        env.reset();
    }

    void newObjectHoldsEmptyValues()
    {
        const clsAccount a;
        // The zero of OLE Automation dates, which here stands for "no lookup yet". It differs from
        // the current time that GetSettings() puts in when a file has no readable date.
        QCOMPARE(a.LastLookup(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QCOMPARE(a.MaxBid(), 0.0f);
        QVERIFY(!a.SchedulerEnable());
        QCOMPARE(a.URLFromServer(), qint16(0));
        QVERIFY(a.name().isEmpty());
    }

    // A file the older version wrote: two-digit year, password in the clear, a section of the
    // account window. Every value reads; a save moves the password to the secret store, writes the
    // year with four digits and leaves the other section as it was.
    void olderFileRoundTrip()
    {
        const QByteArray older = fixture(u"older-account.dat"_qs);
        // Stops with a clear cause when the fixture is empty, before the comparisons below fail
        // one by one.
        QVERIFY(!older.isEmpty());
        TestEnvironment::writeFile(settingsFile(), older);

        clsAccount a = account();
        QVERIFY(a.GetSettings());
        QCOMPARE(a.UserName(), u"shopper"_qs);
        QCOMPARE(a.Password(), u"s3cret!"_qs);
        QCOMPARE(a.AccountID(), u"A-17"_qs);
        QCOMPARE(a.MaxBid(), 0.5f);
        QCOMPARE(a.MinBid(), 0.05f);
        // The engine data has no such key for Espotting, which alone would give 1, so this 0 can
        // only come from the file.
        QCOMPARE(a.URLFromServer(), qint16(0));
        QCOMPARE(a.GetBidBeforeUpdate(), qint16(1));
        QCOMPARE(a.LookupAfterUpdate(), qint16(0));
        QVERIFY(a.SchedulerEnable());
        QCOMPARE(a.Hours(), 1.5f);
        // The file says "2/27/26 11:30:00 PM": month first, and the year 26 read as 2026.
        QCOMPARE(a.LastLookup(), QDateTime(QDate(2026, 2, 27), QTime(23, 30)));
        QVERIFY(!a.SentReport());
        QCOMPARE(a.URL(), u"http://www.example.com/shop"_qs);
        QCOMPARE(a.January(), u"100;50;2.00;150;50.00%"_qs);
        QCOMPARE(a.Augest(), u"80;40;2.00;120;50.00%"_qs);
        // A month without figures keeps its four separators, so the text still splits into five
        // fields.
        QCOMPARE(a.December(), u";;;;"_qs);
        QCOMPARE(a.Balance(), u"Balance: 12.50"_qs);
        QCOMPARE(a.ReportFormat(), qint32(1));
        QCOMPARE(a.MailTO(), u"boss@example.com"_qs);

        QVERIFY(a.SaveSettings());
        const QByteArray saved = TestEnvironment::readFile(settingsFile());
        // Neither the key nor its value may stay behind: once the store has the password, the
        // clear copy has to leave the file.
        QVERIFY(!saved.contains("PassWord"));
        QVERIFY(!saved.contains("s3cret"));
        QVERIFY(saved.contains("LastLookup=2/27/2026 11:30:00 PM\r\n"));
        QVERIFY(saved.contains("\r\nMaxBid=0.5\r\n"));
        // Compares from the section's header to the end of the file, so everything after the
        // header has to be unchanged as well.
        QCOMPARE(saved.mid(saved.indexOf("[GetBidsLimit]")), older.mid(older.indexOf("[GetBidsLimit]")));
        QCOMPARE(SecretStore::read(clsAccount::passwordSecret(u"Espotting"_qs, u"Shop"_qs)),
                 std::optional<QString>(u"s3cret!"_qs));
        // Moving the password must not leave it in the log either.
        QVERIFY(!env->errorLog().contains("s3cret"));

        // The keys written ("PassWord", "LastLookup", "MailTO") are those read ("Password",
        // "LastLookUp", "MailTo"): a second object reads back every value.
        clsAccount b = account();
        QVERIFY(b.GetSettings());
        // The file no longer holds the password, so this value comes from the secret store.
        QCOMPARE(b.Password(), u"s3cret!"_qs);
        QCOMPARE(b.LastLookup(), a.LastLookup());
        QCOMPARE(b.MailTO(), a.MailTO());
        QCOMPARE(b.Hours(), a.Hours());
        QCOMPARE(b.Augest(), a.Augest());
        QCOMPARE(b.ReportFormat(), a.ReportFormat());
        // An empty log shows that both loads could read each value, since a value that cannot be
        // read is logged.
        QVERIFY(env->errorLog().isEmpty());
    }

    // The save writes the whole file once: each key it writes replaced where it stands (in the
    // file's own spelling), the ones the file lacks added at the end of their section in the save's
    // order, a new section at the end, and every other line (keys and sections it does not write,
    // comments, blank lines) byte for byte.
    void theSaveKeepsTheFileAroundItsKeys()
    {
        // The keys stand in another order than the save's, one is spelled "userName", "Mystery" is
        // unknown to the save, and there is no [Report Format] section, so each rule of the save
        // has its case here.
        TestEnvironment::writeFile(settingsFile(), "; kept\r\n"
                                                   "[Login Detail]\r\n"
                                                   "Hours=1\r\n"
                                                   "Mystery=42\r\n"
                                                   "userName=old\r\n"
                                                   "\r\n"
                                                   "[GetBidsLimit]\r\n"
                                                   "Limit=7\r\n"
                                                   "\r\n"
                                                   "[ROL]\r\n"
                                                   "Balance=Balance: 1.00\r\n");
        clsAccount a = account();
        QVERIFY(a.GetSettings());
        a.setUserName(u"new"_qs);
        a.setHours(2);
        a.setBalance(u"Balance: 2.00"_qs);
        a.setMailTO(u"me@example.com"_qs);
        QVERIFY(a.SaveSettings());
        // "Hours" and "userName" are replaced in place. The missing keys follow "userName" and
        // stand before the blank line, which keeps separating the sections. URLFromServer is 1
        // because neither the engine nor the file gives a value, and LastLookup is the fixed
        // clock's time because the file had none. [Report Format] is new and goes to the end. No
        // password was set, and no password key is written.
        const QByteArray expected = "; kept\r\n"
                                    "[Login Detail]\r\n"
                                    "Hours=2\r\n"
                                    "Mystery=42\r\n"
                                    "userName=new\r\n"
                                    "AccountID=\r\n"
                                    "MaxBid=0\r\n"
                                    "URLFromServer=1\r\n"
                                    "GetBidBeforeUpdate=0\r\n"
                                    "LookupAfterUpdate=0\r\n"
                                    "MinBid=0\r\n"
                                    "SchedlerEnable=False\r\n"
                                    "LastLookup=3/2/2026 2:05:09 PM\r\n"
                                    "SentReport=False\r\n"
                                    "URL=\r\n"
                                    "\r\n"
                                    "[GetBidsLimit]\r\n"
                                    "Limit=7\r\n"
                                    "\r\n"
                                    "[ROL]\r\n"
                                    "Balance=Balance: 2.00\r\n"
                                    "January=\r\n"
                                    "February=\r\n"
                                    "March=\r\n"
                                    "April=\r\n"
                                    "May=\r\n"
                                    "June=\r\n"
                                    "July=\r\n"
                                    "Augest=\r\n"
                                    "September=\r\n"
                                    "October=\r\n"
                                    "November=\r\n"
                                    "December=\r\n"
                                    "[Report Format]\r\n"
                                    "Reportformat=0\r\n"
                                    "MailTO=me@example.com\r\n";
        QCOMPARE(TestEnvironment::readFile(settingsFile()), expected);
    }

    // A save cut short (the disk full at any point of the write, as when the program is killed in
    // it) leaves the file with all its old values, never old ones beside new ones.
    void aSaveCutShortLeavesAllTheOldValues_data()
    {
        // Each row lets the write get further before it fails. A save that wrote key by key could
        // pass the first row by luck but would leave a mixture in the others.
        QTest::addColumn<int>("room"); // bytes the file may grow by before the write fails
        QTest::newRow("no room") << 0;
        QTest::newRow("a few keys' room") << 40;
        QTest::newRow("most keys' room") << 150;
    }

    void aSaveCutShortLeavesAllTheOldValues()
    {
        QFETCH(int, room);
        // Fills keys of all three sections from one text, so that old and new values are easy to
        // tell apart wherever a write might stop. With "v20" the user name is "user-v20" and
        // January is "v20;1;2;3;4".
        auto fill = [](clsAccount& a, const QString& v) {
            a.setUserName(u"user-"_qs + v);
            a.setAccountID(v);
            a.setURL(u"http://"_qs + v + u".example.com/"_qs);
            a.setBalance(u"Balance: "_qs + v);
            a.setJanuary(v + u";1;2;3;4"_qs);
            a.setDecember(v + u";5;6;7;8"_qs);
            a.setMailTO(v + u"@example.com"_qs);
        };
        clsAccount old = account();
        fill(old, u"v20"_qs);
        QVERIFY(old.SaveSettings());
        const QByteArray before = TestEnvironment::readFile(settingsFile());

        clsAccount a = account();
        QVERIFY(a.GetSettings());
        // This text has 30 characters where "v20" has 3, and it is used seven times, so the file
        // would grow by at least 7 * 27 = 189 bytes. That is more than the largest room of 150, so
        // the save has to fail in each row.
        fill(a, u"v21-a-longer-value-than-before"_qs);
        a.setMaxBid(12.5f);
        // The failing save logs its error while the limit is in force, and the last check looks
        // for that line, so the log gets its first entry beforehand.
        modCommon::WriteErrorLog(u"(log opened before the limit)"_qs);
        // Starts as true so that only a save which really reports failure passes the check below.
        bool saved = true;
        {
            // The limit lasts for this block only; the file and the log are read after it has
            // ended.
            const FileSizeLimit limit(before.size() + room);
            if (!limit.active())
                QSKIP("no file-size limit on this system");
            saved = a.SaveSettings();
        }
        QVERIFY(!saved);
        // The old bytes must all be there, so the new content may not be written over the file
        // before it is complete.
        QCOMPARE(TestEnvironment::readFile(settingsFile()), before);
        QVERIFY(env->errorLog().contains("clsAccount_SaveSettings error: "));
    }

    // What SaveSettings writes reads back unchanged, whatever the user's locale.
    void numbersAndDatesReadBackInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("lastLookupLine");
        // The same moment in two notations: month first with AM and PM, and day first with 24
        // hours. A date stored under one locale is read back under the same one here.
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << QByteArray("LastLookup=3/2/2026 2:05:09 PM");
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << QByteArray("LastLookup=02.03.2026 14:05:09");
        // At midnight the time is left out, so the line ends with the year and reading it has to
        // supply 0:00.
        QTest::newRow("midnight: the date alone")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << QByteArray("LastLookup=02/03/2026");
    }

    void numbersAndDatesReadBackInEveryLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, lastLookupLine);
        // Set before the account is made, so that both the save and the load work under this
        // locale. cleanup() sets it back.
        QLocale::setDefault(locale);
        clsAccount a = account();
        a.setMaxBid(0.5f);
        a.setMinBid(0.07f);
        a.setHours(24);
        // The expected line decides the time: only the midnight row ends in "2026", the others end
        // in "PM" or in the seconds.
        a.setLastLookup(lastLookupLine.endsWith("2026") ? QDateTime(QDate(2026, 3, 2), QTime(0, 0))
                                                        : QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
        a.setSchedulerEnable(true);
        QVERIFY(a.SaveSettings());
        const QByteArray saved = TestEnvironment::readFile(settingsFile());
        // The line breaks on both sides make this a check of the whole line, so a time left after
        // the date would fail it.
        QVERIFY2(saved.contains(QByteArray("\r\n" + lastLookupLine + "\r\n")), saved.constData());
        // Numbers have a decimal point in each locale, also in German, where the user's own
        // notation is "0,5".
        QVERIFY(saved.contains("\r\nMaxBid=0.5\r\n"));
        // A float widened to double would print as 0.0700000003 or so; the text has to be the
        // short form that reads back to the same float.
        QVERIFY(saved.contains("\r\nMinBid=0.07\r\n"));
        QVERIFY(saved.contains("\r\nHours=24\r\n"));
        QVERIFY(saved.contains("\r\nSchedlerEnable=True\r\n"));
        QVERIFY(saved.contains("\r\nSentReport=False\r\n"));

        clsAccount b = account();
        QVERIFY(b.GetSettings());
        QCOMPARE(b.MaxBid(), 0.5f);
        QCOMPARE(b.MinBid(), 0.07f);
        QCOMPARE(b.Hours(), 24.0f);
        QCOMPARE(b.LastLookup(), a.LastLookup());
        QVERIFY(b.SchedulerEnable());
    }

    // How single values read. A value that cannot be read is logged and reads as 0 or False,
    // without stopping the values after it.
    void readingValues_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("logged");
        const QDateTime now(QDate(2026, 3, 2), QTime(14, 5, 9));
        QTest::newRow("flag True any case")
            << QByteArray("SchedlerEnable=tRUE") << "SchedulerEnable" << QVariant(true) << false;
        // A number counts as True unless it is 0, and -1 is the value Visual Basic gives True.
        QTest::newRow("flag as number") << QByteArray("SchedlerEnable=-1") << "SchedulerEnable" << QVariant(true)
                                        << false;
        QTest::newRow("flag 0") << QByteArray("SentReport=0") << "SentReport" << QVariant(false) << false;
        QTest::newRow("flag missing") << QByteArray("UserName=x") << "SchedulerEnable" << QVariant(false) << false;
        // "Yes" is neither True, False nor a number: the flag reads as False and the line is
        // logged.
        QTest::newRow("flag unreadable") << QByteArray("SchedlerEnable=Yes") << "SchedulerEnable" << QVariant(false)
                                         << true;
        // Hours stands between two flags that cannot be read, so it shows that a failure does not
        // end the reading.
        QTest::newRow("after an unreadable flag")
            << QByteArray("SchedlerEnable=Yes\r\nHours=3\r\nSentReport=oops") << "Hours" << QVariant(3.0f) << true;
        // Blanks inside the number are passed over and reading stops at the first character that
        // does not belong to it: " 1 .25 $" gives 1.25. Text without a leading number gives 0, and
        // neither case is logged.
        QTest::newRow("number: leading part") << QByteArray("MaxBid= 1 .25 $") << "MaxBid" << QVariant(1.25f) << false;
        QTest::newRow("number: none") << QByteArray("MaxBid=abc") << "MaxBid" << QVariant(0.0f) << false;
        // A comma is taken for a decimal point whatever the current locale; reading only up to the
        // comma would turn 0,05 into 0.
        QTest::newRow("number: older decimal comma")
            << QByteArray("MinBid=0,05") << "MinBid" << QVariant(0.05f) << false;
        // A float ends near 3.4e38, so 1e39 overflows. Unlike text without a number this is
        // logged, and the value is 0, not infinity.
        QTest::newRow("number too large") << QByteArray("Hours=1e39") << "Hours" << QVariant(0.0f) << true;
        // Halves go to the even neighbour: 2.5 becomes 2, where the usual rounding would give 3.
        QTest::newRow("whole: rounded to even")
            << QByteArray("GetBidBeforeUpdate=2.5") << "GetBidBeforeUpdate" << QVariant(2) << false;
        QTest::newRow("whole: missing") << QByteArray("UserName=x") << "LookupAfterUpdate" << QVariant(0) << false;
        // The property is a qint16, which ends at 32767; 99999 is logged and read as 0 and does
        // not wrap around to another number.
        QTest::newRow("whole too large") << QByteArray("LookupAfterUpdate=99999") << "LookupAfterUpdate" << QVariant(0)
                                         << true;
        QTest::newRow("report format missing: HTML")
            << QByteArray("UserName=x") << "ReportFormat" << QVariant(0) << false;
        // The file exists but has no date, so the last lookup becomes the clock's time. Without
        // any file the value stays as it was, see missingFileKeepsTheValues().
        QTest::newRow("date: missing is now") << QByteArray("UserName=x") << "LastLookup" << QVariant(now) << false;
        QTest::newRow("date: not a date is now")
            << QByteArray("LastLookup=soon") << "LastLookup" << QVariant(now) << false;
        QTest::newRow("date: ISO 8601") << QByteArray("LastLookup=2026-02-27T23:30:00") << "LastLookup"
                                        << QVariant(QDateTime(QDate(2026, 2, 27), QTime(23, 30))) << false;
        QTest::newRow("date: the date alone") << QByteArray("LASTLOOKUP=2/27/2026") << "LastLookup"
                                              << QVariant(QDateTime(QDate(2026, 2, 27), QTime(0, 0))) << false;
        // Two-digit years fall in two centuries: 99 is 1999 here, while the 26 of the older
        // fixture is 2026.
        QTest::newRow("date: two-digit year of the 1990s")
            << QByteArray("LastLookup=12/31/99 11:00 PM") << "LastLookup"
            << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 0))) << false;
        QTest::newRow("key names in any case")
            << QByteArray("USERNAME=u1") << "UserName" << QVariant(u"u1"_qs) << false;
        // The file is written back whole by a save: no value is cut at 559 characters.
        const QString longURL = u"http://shop.example.com/"_qs + QString(600, u'u');
        QTest::newRow("a URL of over 600 characters, whole")
            << (u"URL="_qs + longURL).toLatin1() << "URL" << QVariant(longURL) << false;
    }

    void readingValues()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(bool, logged);
        // The lines go into [Login Detail]. ReportFormat belongs to another section, so its row
        // tests a missing section as well as a missing key.
        TestEnvironment::writeFile(settingsFile(), "[Login Detail]\r\n" + lines + "\r\n");
        clsAccount a = account();
        // Still true when a value cannot be read: the result does not tell the caller about single
        // values, only the log does.
        QVERIFY(a.GetSettings());
        QCOMPARE(valueOf(a, name), value);
        // Compared with the flag in both directions, so a row marked false also proves that
        // nothing was logged.
        QCOMPARE(env->errorLog().contains("clsAccount_GetSettings error: "), logged);
    }

    // The engine's "URLFromServer" (engine data file) and the account's stored one.
    void urlFromServer_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("stored"); // "<none>": the key is missing
        QTest::addColumn<int>("afterEngine");
        QTest::addColumn<int>("afterGetSettings");
        // Without a key the engine counts as 1, and the account may then lower it: the stored 0
        // wins.
        QTest::newRow("engine without the key, stored 0") << "Espotting" << QByteArray("0") << 1 << 0;
        QTest::newRow("engine without the key, none stored") << "Espotting" << QByteArray("<none>") << 1 << 1;
        // A stored text that is no number is ignored, and the engine's 1 stays.
        QTest::newRow("engine 1, stored text") << "Google" << QByteArray("maybe") << 1 << 1;
        // An engine's 0 cannot be raised by the account, whatever its file says.
        QTest::newRow("engine 0 wins over the stored 1") << "Overture" << QByteArray("1") << 0 << 0;
        // "yes" is no number, so the engine is treated like one without the key: 1 at first, then
        // the stored 0.
        QTest::newRow("engine value not a number") << "Sprinks.com" << QByteArray("0") << 1 << 0;
    }

    void urlFromServer()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, stored);
        QFETCH(int, afterEngine);
        QFETCH(int, afterGetSettings);
        // The user name is there in each row so that the file and its section exist even when the
        // key under test does not.
        TestEnvironment::writeFile(settingsFile(engine),
                                   "[Login Detail]\r\nUserName=u\r\n" +
                                       (stored == "<none>" ? QByteArray() : "URLFromServer=" + stored + "\r\n"));
        clsAccount a;
        a.setEngine(engine);
        // Read before the account has a name, so the value can only come from the engine data.
        QCOMPARE(int(a.URLFromServer()), afterEngine);
        a.setname(u"Shop"_qs);
        QVERIFY(a.GetSettings());
        QCOMPARE(int(a.URLFromServer()), afterGetSettings);
        QVERIFY(a.SaveSettings());
        // The save writes the value in effect, not the one that was stored: Overture's 1 becomes 0
        // in the file, and the row without the key gets a 1.
        QVERIFY(TestEnvironment::readFile(settingsFile(engine))
                    .contains(QByteArray("\r\nURLFromServer=" + QByteArray::number(afterGetSettings) + "\r\n")));
    }

    void missingFileKeepsTheValues()
    {
        clsAccount a = account(u"Overture"_qs);
        a.setUserName(u"typed"_qs);
        // A missing file is no failure: the call returns true and leaves the object alone, so what
        // a user typed for a new account survives. The date stays at its zero and does not become
        // the current time.
        QVERIFY(a.GetSettings());
        QCOMPARE(a.UserName(), u"typed"_qs);
        QCOMPARE(a.URLFromServer(), qint16(0));
        QCOMPARE(a.LastLookup(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }

    // A file of garbage reads as empty values; a save then writes a whole file over it.
    void corruptFileReadsNeutralValues()
    {
        QByteArray garbage;
        // A fixed formula gives the same garbage in each run. 7919 is odd, so 256 steps pass
        // through all byte values, and 600 bytes hold each at least twice, zero bytes and line
        // breaks included.
        for (int i = 0; i < 600; ++i)
            garbage.append(char((i * 7919 + 13) % 256));
        TestEnvironment::writeFile(settingsFile(), garbage);
        clsAccount a = account();
        QVERIFY(a.GetSettings());
        QVERIFY(a.UserName().isEmpty());
        QCOMPARE(a.MaxBid(), 0.0f);
        QVERIFY(!a.SchedulerEnable());
        // No date is found in the garbage, so the rule for a missing date applies.
        QCOMPARE(a.LastLookup(), env->clock.now());
        a.setUserName(u"fresh"_qs);
        QVERIFY(a.SaveSettings());
        // A second object shows that the name can be found again in the file the save left.
        clsAccount b = account();
        QVERIFY(b.GetSettings());
        QCOMPARE(b.UserName(), u"fresh"_qs);
    }

    // Engine and account names are folder names: a name that would leave the account's folder, or
    // that a file name cannot hold, is refused with a message and a log line, and nothing is made.
    void namesThatCannotNameAFolder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("slash") << "Espotting"
                               << "a/b"
                               << "path separator";
        QTest::newRow("backslash") << "Espotting"
                                   << "..\\up"
                                   << "\"..\"";
        QTest::newRow("dot dot") << "Espotting"
                                 << ".."
                                 << "\"..\"";
        QTest::newRow("colon") << "Espotting"
                               << "C:shop"
                               << "file names cannot hold";
        QTest::newRow("question mark") << "Espotting"
                                       << "shop?"
                                       << "file names cannot hold";
        QTest::newRow("control character") << "Espotting"
                                           << "sh\top"
                                           << "control character";
        QTest::newRow("blank at the end") << "Espotting"
                                          << "Shop "
                                          << "blank";
        QTest::newRow("empty") << "Espotting"
                               << ""
                               << "empty";
        QTest::newRow("device") << "Espotting"
                                << "CON"
                                << "Windows device";
        QTest::newRow("device with an extension") << "Espotting"
                                                  << "com1.shop"
                                                  << "Windows device";
        QTest::newRow("dot at the end") << "Espotting"
                                        << "Shop."
                                        << "ends with a dot";
        QTest::newRow("dot at the start") << "Espotting"
                                          << ".Shop"
                                          << "begins with a dot";
        QTest::newRow("direction override") << "Espotting" << QString(u"Shop\u202Etxt.exe"_qs) << "direction of text";
        // Engine names follow the same rules; the message then has to say that the engine's name
        // is at fault.
        QTest::newRow("engine device name") << "nul"
                                            << "Shop"
                                            << "The engine name";
        QTest::newRow("engine name") << "Google/../x"
                                     << "Shop"
                                     << "The engine name";
    }

    void namesThatCannotNameAFolder()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        QFETCH(QString, why);
        clsAccount a = account(engine, name);
        // Without a password the last check would prove nothing, as there would be none to store.
        a.setPassword(u"pw"_qs);
        // The account says why to its caller, the window that saves; it shows no box itself.
        QString message;
        QVERIFY(!a.SaveSettings(&message));
        QVERIFY2(message.contains(why), qPrintable(message));
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!a.GetSettings());
        QVERIFY(!a.SaveLastLookupTime());
        // One log line from each of the three refused calls: the save, the load and the save of
        // the lookup time.
        QCOMPARE(env->errorLog().count("clsAccount_"), 3);
        // The log is the only thing in the program folder, so no Accounts folder was made on the
        // way to the refusal.
        QVERIFY(QDir(env->programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) ==
                QStringList{u"Error.log"_qs});
        // The names have to be checked before the password is handed to the store, otherwise it
        // would be left there for an account that does not exist.
        QVERIFY(!SecretStore::read(clsAccount::passwordSecret(engine, name)));
    }

    void saveLastLookupTimeWritesOnlyItsKey()
    {
        clsAccount a = account();
        a.setLastLookup(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // This call updates an existing account only. Creating the folder would bring back an
        // account that is not on the disk.
        QVERIFY(!a.SaveLastLookupTime()); // no folder: nothing is created
        QVERIFY(!QDir(env->programPath(u"Accounts"_qs)).exists());

        const QByteArray older = fixture(u"older-account.dat"_qs);
        TestEnvironment::writeFile(settingsFile(), older);
        // The object never loaded the file and holds empty values, so a full save would blank the
        // user name and the bids. Only the one key may be written.
        QVERIFY(a.SaveLastLookupTime());
        QByteArray expected = older;
        // All else stays as it was, the clear password included: it is moved by a full save, not
        // by this one. If the fixture lacked this text, nothing would be replaced and the
        // comparison would fail.
        expected.replace("LastLookup=2/27/26 11:30:00 PM", "LastLookup=3/1/2026 9:00:00 AM");
        QCOMPARE(TestEnvironment::readFile(settingsFile()), expected);
    }

    // When the secret store cannot keep the password, the save is refused whole and says why and
    // where: the file stays as it was, an older clear copy of the password included, so nothing is
    // lost and no password is written anew.
    void passwordStaysWhenTheStoreFails()
    {
        const QByteArray before = "[Login Detail]\r\nPassWord=0ld-Pa55\r\nMaxBid=1\r\n";
        TestEnvironment::writeFile(settingsFile(), before);
        // A plain file stands where the secret file's folder would have to be, so the folder
        // cannot be made and the store cannot keep anything.
        TestEnvironment::writeFile(env->root() + u"/blocker"_qs, "a file where a folder should be");
        Folders::setSecretFile(env->root() + u"/blocker/secrets.json"_qs);
        clsAccount a = account();
        QVERIFY(a.GetSettings());
        a.setPassword(u"new"_qs);
        // A second change, so that the check of the file also shows that no other value is saved
        // when the password is not.
        a.setMaxBid(9.5f);
        QString message;
        QVERIFY(!a.SaveSettings(&message));
        QCOMPARE(TestEnvironment::readFile(settingsFile()), before);
        QCOMPARE(message, u"The password of the account Shop of Espotting could not be kept: cannot create the folder "
                          u"of "_qs +
                              QDir::toNativeSeparators(env->root() + u"/blocker/secrets.json"_qs) +
                              u". Nothing of the account was saved."_qs);
        QVERIFY(env->errorLog().contains("clsAccount_SaveSettings error: the password cannot be kept"));
        // The log may name the failure but not the password that still stands in the file.
        QVERIFY(!env->errorLog().contains("0ld-Pa55"));
    }

    // A save of settings whose password the secret store has not given yet (it said nothing within
    // its wait) leaves the stored password as it is: the empty stand-in removes nothing.
    void aPasswordNotGivenYetIsNotOverwritten()
    {
        TestEnvironment::writeFile(settingsFile(), "[Login Detail]\r\nUserName=shop-user\r\n");
        // This store holds back its answers until answer() is called, so a test can act between
        // the question and the answer.
        LaterSecrets store;
        const QString secret = clsAccount::passwordSecret(u"Espotting"_qs, u"Shop"_qs);
        // Put straight into the store, as if an earlier run had saved it; the settings file has no
        // password.
        store.secrets.insert(secret, u"s3cret"_qs);
        const std::shared_ptr<clsAccount> run = clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs);
        QCOMPARE(run->Password(), QString()); // asked, not answered
        env->clock.advance(5000);             // the store says nothing within its wait
        run->setBalance(u"12.50"_qs);
        // The save succeeds although the password is unknown. Taking the empty text for a password
        // the user cleared would lose the stored one.
        QVERIFY(run->SaveSettings());
        store.answer();
        QCOMPARE(store.secrets.value(secret), u"s3cret"_qs);
        // The password must not have been put into the secret file as a second place either.
        QVERIFY(!TestEnvironment::readFile(env->secretFile()).contains(secret.toUtf8()));
        // Drops what the late answer left in memory, so that the next question has to go to the
        // store again.
        SecretStore::forgetKept();
        // An empty result again while the store has not answered; the line after the answer then
        // gets the real password from a new object.
        QCOMPARE(clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs)->Password(), QString()); // asked again
        store.answer();
        QCOMPARE(clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs)->Password(), u"s3cret"_qs);
    }

    // Reading the settings as the scheduler does for its due test every minute reads no password;
    // the password is read once, when it is first asked for, and not again in the run.
    void thePasswordIsReadWhenItIsNeeded()
    {
        MemorySecrets store;
        {
            // This object lives in its own block, so the checks below cannot use the password it
            // was given.
            clsAccount a = account();
            a.setPassword(u"s3cret"_qs);
            a.setSchedulerEnable(true);
            a.setHours(2);
            QVERIFY(a.SaveSettings());
        }
        const QString secret = clsAccount::passwordSecret(u"Espotting"_qs, u"Shop"_qs);
        QCOMPARE(store.secrets.value(secret), u"s3cret"_qs);
        // Counting starts after the save, so reads made by the save itself do not matter.
        store.allReads = 0;
        // Without this the password could come from memory, and a count of 0 would prove nothing.
        SecretStore::forgetKept(); // a new run of the program: no secret is known yet

        const std::shared_ptr<clsAccount> due = clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs);
        QVERIFY(due->SchedulerEnable());
        QCOMPARE(due->Hours(), 2.0f);
        due->setLastLookup(env->clock.now());
        // Storing the lookup time has no need of the password, so it must not ask for it.
        QVERIFY(due->SaveLastLookupTime());
        QCOMPARE(store.allReads, 0);

        QCOMPARE(due->Password(), u"s3cret"_qs); // the run logs in
        QCOMPARE(due->Password(), u"s3cret"_qs);
        QCOMPARE(store.allReads, 1);
        // Loading the settings again does not count as a new question; the password known in this
        // run stays in use.
        QVERIFY(due->GetSettings());
        QCOMPARE(store.allReads, 1);
        QCOMPARE(due->Password(), u"s3cret"_qs);
        QCOMPARE(store.allReads, 1); // asked of the store once in a run

        // Saving settings whose password was never asked for keeps the stored one, also under a new
        // account name; a password set is not read from the store.
        const std::shared_ptr<clsAccount> edited = clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs);
        edited->setMaxBid(2.5f);
        QVERIFY(edited->SaveSettings());
        QCOMPARE(store.secrets.value(secret), u"s3cret"_qs);
        // The secret's name is made from engine and account name, so a renamed account has to take
        // the password along to its new secret, though nobody asked for it here.
        edited->setname(u"Shop 2"_qs);
        QVERIFY(edited->SaveSettings());
        QCOMPARE(store.secrets.value(clsAccount::passwordSecret(u"Espotting"_qs, u"Shop 2"_qs)), u"s3cret"_qs);
        // The count is taken anew, because the save under the new name may have read the password
        // to carry it over.
        const int reads = store.allReads;
        const std::shared_ptr<clsAccount> typed = clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs);
        typed->setPassword(u"typed"_qs);
        // A password just set hides the stored one. This object is not saved, so the store still
        // has "s3cret".
        QCOMPARE(typed->Password(), u"typed"_qs);
        QCOMPARE(store.allReads, reads);

        // A clear password an older version left in the file is used while the store has none.
        store.secrets.clear();
        SecretStore::forgetKept(); // a new run of the program
        // The clear copy is the last resort: it counts only because the store was emptied and what
        // was kept in memory was dropped.
        TestEnvironment::writeFile(settingsFile(), "[Login Detail]\r\nPassWord=0ld-Pa55\r\n");
        QCOMPARE(clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs)->Password(), u"0ld-Pa55"_qs);
    }

    void forgetPassword()
    {
        clsAccount a = account();
        a.setPassword(u"pw"_qs);
        QVERIFY(a.SaveSettings());
        // Shows that the password really was stored; without this the last check would pass even
        // if the save had kept nothing.
        QVERIFY(SecretStore::read(clsAccount::passwordSecret(u"Espotting"_qs, u"Shop"_qs)));
        // Works from the two names alone, without an account object.
        QVERIFY(clsAccount::forgetPassword(u"Espotting"_qs, u"Shop"_qs));
        QVERIFY(!SecretStore::read(clsAccount::passwordSecret(u"Espotting"_qs, u"Shop"_qs)));
    }
};

QUORLEN_TEST_MAIN(tst_clsAccount)
#include "tst_clsAccount.moc"
