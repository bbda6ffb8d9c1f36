/*
 * Checks how a store's campaigns travel between memory and the Campaigns.dat file of one engine
 * and account. A typical test writes raw bytes or a fixture to that path, loads them with a
 * clsAllCampaigns object, compares the campaigns and ad groups read, then saves and compares the
 * bytes on disk. Where a save has to be proved readable, a second, fresh object does the reading,
 * so nothing left in memory can hide a loss. The error log is part of the result: tests check that
 * it is empty, or how many entries a broken input leaves. The test functions share one temporary
 * environment object, which is renewed around each of them.
 */
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"
#include "modCommon.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An ad-group row as its five stored fields joined by "|".
QString fieldsOf(const GoogleAdGroup& f)
{
    // bHeld is not part of this text, so a test that cares about it has to add it to the row
    // itself.
    return QStringList{f.sId, f.sName, f.sDefaultBid, f.sDefaultURL, f.bChanged ? u"True"_qs : u"False"_qs}.join(u'|');
}

// Rows come in the order of the collection, so comparing two of these lists checks the order of
// the ad groups as well as their fields.
QStringList groupsOf(const clsCampaign& c)
{
    QStringList rows;
    for (const GoogleAdGroup& f : c.Groups().items())
        rows.append(fieldsOf(f));
    return rows;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus "_data". Helpers therefore stay above that section, or they would be run as tests too.
class tst_clsAllCampaigns : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The folders Google and Shop must match the names set in campaigns(); change one without the
    // other and the tests would write to one file and load another.
    QString campaignsFile() const { return env->programPath(u"Accounts/Google/Shop/Campaigns.dat"_qs); }

    // Gives an object that knows its engine and account but has loaded nothing. Calling it a
    // second time in a test gives a reader that can know only what is in the file.
    static clsAllCampaigns campaigns()
    {
        clsAllCampaigns all;
        all.setEngine(u"Google"_qs);
        all.setAccountName(u"Shop"_qs);
        return all;
    }

    static QByteArray fixture(const QString& name)
    {
        return TestEnvironment::readFile(TestEnvironment::sourceDir() + u"/tests/model/fixtures/"_qs + name);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a file or
    // log entry from one row is not carried into the next through env.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // An older file (rows joined by "-", names and URLs holding "-", a decimal comma) loads whole and
    // is saved back in the present form, also in the background, where the next load waits for it.
    void olderFileIsSavedInThePresentForm_data()
    {
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("at once") << false;
        QTest::newRow("in the background") << true;
    }

    void olderFileIsSavedInThePresentForm()
    {
        QFETCH(bool, inBackground);
        TestEnvironment::writeFile(campaignsFile(), fixture(u"Campaigns-older.dat"_qs));
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        QCOMPARE(all.TimePeriod(), u"last 7 days"_qs);
        QCOMPARE(all.Campaigns().Count(), 2);
        // The key is in lower case while the name is "Spring Sale", so this also checks that the
        // lookup ignores case. The campaign is copied because it is compared again after the save.
        const clsCampaign spring = *all.Campaigns().Item(u"spring sale"_qs);
        QCOMPARE(spring.name(), u"Spring Sale"_qs);
        QCOMPARE(spring.ID(), u"1001"_qs);
        QCOMPARE(spring.Budget(), 50.0f);
        QCOMPARE(spring.Cost(), 12.5f);
        // The dash in Red-Socks has to survive although dashes also separate the older fields, and
        // Hats shows that an empty bid and URL stay empty.
        QCOMPARE(groupsOf(spring), (QStringList{u"2001|Shoes|0.35|http://shop.example.com/shoes|True"_qs,
                                                u"2002|Red-Socks|0.2|http://shop.example.com/red-socks|False"_qs,
                                                u"2003|Hats|||False"_qs}));
        // at() counts from 1, so this is the second and last campaign.
        QCOMPARE(all.Campaigns().at(2).Cost(), 0.75f);
        QVERIFY(all.Campaigns().at(2).Groups().isEmpty());

        QVERIFY(inBackground ? all.saveInBackground() : all.SaveCampaigns());

        // The load has to come before the file is read below: it waits for a background save,
        // whereas reading the file directly could still find the older bytes.
        clsAllCampaigns again = campaigns();
        QVERIFY(again.LoadCampaigns());
        QCOMPARE(TestEnvironment::readFile(campaignsFile()), fixture(u"Campaigns-older-saved.dat"_qs));
        QCOMPARE(groupsOf(again.Campaigns().at(1)), groupsOf(spring));
        QVERIFY(env->errorLog().isEmpty());
    }

    // A file of the present form reads into typed ad groups (id, name, default bid and URL, changed,
    // held) and is written back byte for byte.
    void aPresentFileIsWrittenBackByteForByte()
    {
        const QByteArray file = fixture(u"Campaigns-present.dat"_qs);
        TestEnvironment::writeFile(campaignsFile(), file);
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        QCOMPARE(all.Campaigns().Count(), 3);
        const AdGroupCollection& groups = all.Campaigns().at(1).Groups();
        QStringList read;
        for (const GoogleAdGroup& g : groups.items())
            read << fieldsOf(g) + (g.bHeld ? u"|held"_qs : QString());
        // Changed and held are independent flags: 22 is held but not changed, 21 is changed but
        // not held, and 23 is both. The "=" and "&" in the URL of 22 must not be taken for syntax
        // of the file.
        QCOMPARE(read, (QStringList{u"21|Shoes|0.50|http://www.shop.example/|True"_qs,
                                    u"22|Boots|0.75|http://www.shop.example/boots?a=1&b=2|False|held"_qs,
                                    u"23|Shoes(1)|1.00|http://www.shop.example/|True|held"_qs, u"24|Hats|||False"_qs}));
        // This campaign has the same name as the section that holds the campaign list, so the two
        // must not be mixed up when reading or saving.
        QCOMPARE(all.Campaigns().at(2).name(), u"Campaigns"_qs);
        QVERIFY(all.Campaigns().at(3).Groups().isEmpty());
        // With the file removed first, the equal bytes below can only come from the save and not
        // from the copy written at the start.
        QVERIFY(QFile::remove(campaignsFile()));
        QVERIFY(all.SaveCampaigns());
        QCOMPARE(TestEnvironment::readFile(campaignsFile()), file);
        QVERIFY(env->errorLog().isEmpty());
    }

    // How one ad-group row of a campaign's section reads.
    void groupRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("groups");
        // The number of log entries the rows must cause; a row can load with defaults and log
        // nothing.
        QTest::addColumn<int>("logged");
        QTest::newRow("five fields") << QByteArray("1=7#|#G#|#0.5#|#http://x.com#|#True")
                                     << QStringList{"7|G|0.5|http://x.com|True"} << 0;
        // Fields that are absent become empty, and an absent flag becomes False.
        QTest::newRow("two fields") << QByteArray("1=7#|#G") << QStringList{"7|G|||False"} << 0;
        QTest::newRow("three fields: the third is dropped")
            << QByteArray("1=7#|#G#|#0.5") << QStringList{"7|G|||False"} << 0;
        QTest::newRow("empty flag") << QByteArray("1=7#|#G#|#0.5#|#u#|#") << QStringList{"7|G|0.5|u|False"} << 0;
        QTest::newRow("older row") << QByteArray("1=7-G-0.5-http://x.com-False")
                                   << QStringList{"7|G|0.5|http://x.com|False"} << 0;
        QTest::newRow("older row, URL with dashes, no cost") << QByteArray("1=7-Big-Sale--http://a-b.com/c-d-True")
                                                             << QStringList{"7|Big-Sale||http://a-b.com/c-d|True"} << 0;
        // Both 2 and 0.4 could be a cost here. The later one is it, followed by the empty URL
        // between the two dashes, so "Buy-2-Get-1" remains the name.
        QTest::newRow("older row, name with a number part, empty URL")
            << QByteArray("1=7-Buy-2-Get-1-0.4--False") << QStringList{"7|Buy-2-Get-1|0.4||False"} << 0;
        // The first five parts are 7, a, b, c and d. The fifth is not True and so reads as False,
        // and e and f are dropped.
        QTest::newRow("older row that does not fit: fields as they stand, a flag not True is False")
            << QByteArray("1=7-a-b-c-d-e-f") << QStringList{"7|a|b|c|False"} << 0;
        QTest::newRow("no separator: skipped, the next read")
            << QByteArray("1=plain\r\n2=8#|#H") << QStringList{"8|H|||False"} << 1;
        // "g" equals "G" when case is ignored; the first row wins and group 8 is lost, with one
        // log entry.
        QTest::newRow("repeated group: skipped, the next read")
            << QByteArray("1=7#|#G\r\n2=8#|#g\r\n3=9#|#K") << QStringList{"7|G|||False", "9|K|||False"} << 1;
        QTest::newRow("empty name: skipped") << QByteArray("1=7#|##|#x\r\n2=8#|#H") << QStringList{"8|H|||False"} << 1;
        // Keys 1 and 4 are missing and 3 is empty, yet reading goes on to 5 without a log entry.
        // The key "05" is not taken for row 5, so Z appears nowhere.
        QTest::newRow("gaps and empty rows are passed over")
            << QByteArray("2=8#|#H\r\n3=\r\n5=9#|#K\r\n05=0#|#Z") << QStringList{"8|H|||False", "9|K|||False"} << 0;
    }

    void groupRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, groups);
        QFETCH(int, logged);
        // The smallest file that loads: a list with the one campaign C, and its section with the
        // required Name. The rows under test follow inside that section.
        TestEnvironment::writeFile(campaignsFile(), "[Campaigns]\r\n1=C\r\n[C]\r\nName=C\r\n" + rows + "\r\n");
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        QCOMPARE(all.Campaigns().Count(), 1);
        QCOMPARE(groupsOf(all.Campaigns().at(1)), groups);
        QCOMPARE(int(env->errorLog().count("clsAllCampaigns_Getgroups error: ")), logged);
    }

    // A row longer than 559 characters (a long default URL) loads whole, its changed flag
    // included, and is saved back whole.
    void aLongRowIsReadAndSavedWhole()
    {
        // The URL has 24 + 600 = 624 characters and the whole row 645. The flag comes last, so a
        // row cut short would lose it first.
        const QString url = u"http://shop.example.com/"_qs + QString(600, u'u');
        const QString row = u"7#|#G#|#0.5#|#"_qs + url + u"#|#True"_qs;
        TestEnvironment::writeFile(campaignsFile(),
                                   "[Campaigns]\r\n1=C\r\n[C]\r\nName=C\r\n1=" + row.toLatin1() + "\r\n");
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        QCOMPARE(groupsOf(all.Campaigns().at(1)), QStringList{u"7|G|0.5|"_qs + url + u"|True"_qs});
        QVERIFY(all.SaveCampaigns());
        // The line ends are part of the search, so a shortened row or one with anything added does
        // not match.
        QVERIFY(TestEnvironment::readFile(campaignsFile()).contains(QByteArray("\r\n1=" + row.toLatin1() + "\r\n")));
    }

    // Entries of the campaign list that cannot be read are logged and skipped; the ones after them
    // (also after a gap) are loaded, so the next save keeps them.
    void campaignListWithBrokenEntries()
    {
        // Entry 2 points to a section without a Name, and entry 5 to one whose name "a" repeats
        // "A" when case is ignored; these are the two logged. Number 3 is missing, which must not
        // end the list before B.
        TestEnvironment::writeFile(campaignsFile(), "[Campaigns]\r\nTimePeriod=today\r\n"
                                                    "1=A\r\n2=Nameless\r\n4=B\r\n5=A again\r\n"
                                                    "[A]\r\nName=A\r\nBudget=x\r\n"
                                                    "[Nameless]\r\nID=5\r\n"
                                                    "[B]\r\nName=B\r\nCost=1e40\r\n"
                                                    "[A again]\r\nName=a\r\n");
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        QCOMPARE(all.Campaigns().Count(), 2);
        QCOMPARE(all.Campaigns().at(1).name(), u"A"_qs);
        // A number that cannot be read does not cost the campaign: "x" is no number and 1e40 is
        // above the largest float, about 3.4e38, so both read as 0.
        QCOMPARE(all.Campaigns().at(1).Budget(), 0.0f);
        QCOMPARE(all.Campaigns().at(2).name(), u"B"_qs);
        QCOMPARE(all.Campaigns().at(2).Cost(), 0.0f);
        QCOMPARE(env->errorLog().count("clsAllCampaigns_LoadCampaigns: "), 2);

        QVERIFY(all.SaveCampaigns());
        const QByteArray saved = TestEnvironment::readFile(campaignsFile());
        // The list is numbered afresh without gaps, so B moves from 4 to 2.
        QVERIFY(saved.startsWith("[Campaigns]\r\nTimePeriod=today\r\n1=A\r\n2=B\r\n\r\n"));
    }

    // A missing file counts as a successful load of nothing. The period and campaign set
    // beforehand show that the load also clears what the object held.
    void missingFileLoadsNothing()
    {
        clsAllCampaigns all = campaigns();
        all.setTimePeriod(u"today"_qs);
        all.Campaigns().Add(clsCampaign(), u"x"_qs);
        QVERIFY(all.LoadCampaigns());
        QVERIFY(all.Campaigns().isEmpty());
        QVERIFY(all.TimePeriod().isEmpty());
        QVERIFY(env->errorLog().isEmpty());
    }

    // With the engine or the account name empty nothing is written and an existing file stays.
    void emptyNamesWriteNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::newRow("no engine") << ""
                                   << "Shop";
        QTest::newRow("no account") << "Google"
                                    << "";
    }

    void emptyNamesWriteNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, account);
        TestEnvironment::writeFile(campaignsFile(), "[Campaigns]\r\n1=Kept\r\n");
        clsAllCampaigns all;
        all.setEngine(engine);
        all.setAccountName(account);
        all.setTimePeriod(u"today"_qs);
        QVERIFY(!all.SaveCampaigns());
        QCOMPARE(TestEnvironment::readFile(campaignsFile()), QByteArray("[Campaigns]\r\n1=Kept\r\n"));
        // Only the folder made for the existing file may be there; a save with an empty name must
        // not leave a new folder behind.
        QCOMPARE(QDir(env->programPath(u"Accounts"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"Google"_qs});
    }

    // Campaign names that cannot name a section of their own are kept in another section; every
    // campaign reads back under its own name with its groups.
    void awkwardNamesRoundTrip()
    {
        clsAllCampaigns all = campaigns();
        all.setTimePeriod(u"last month"_qs);
        // The first name differs from the list's own section only in case, the second holds
        // brackets, and the last holds a line break that would split a line of the file.
        const QStringList names{u"campaigns"_qs, u"Sale [2]"_qs, u"Campaign 1"_qs, u"Two\r\nlines"_qs};
        for (const QString& name : names) {
            clsCampaign c;
            c.setname(name);
            c.setID(u"id-"_qs + name.left(3));
            c.setBudget(0.5f);
            GoogleAdGroup g;
            g.sName = u"Group of "_qs + name.left(4);
            g.sId = u"9"_qs;
            g.bChanged = true;
            c.Groups().Add(g, g.sName);
            QVERIFY(all.Campaigns().Add(c, name));
        }
        QVERIFY(all.SaveCampaigns());
        const QByteArray saved = TestEnvironment::readFile(campaignsFile());
        QVERIFY(saved.contains("\r\nBudget=0.5\r\n"));
        // The search is case-sensitive, so the list's own [Campaigns] section does not match here.
        QVERIFY(!saved.contains("[campaigns]"));
        QVERIFY(!saved.contains("[Sale [2]]"));

        clsAllCampaigns again = campaigns();
        QVERIFY(again.LoadCampaigns());
        QCOMPARE(again.TimePeriod(), u"last month"_qs);
        QCOMPARE(again.Campaigns().Count(), 4);
        // The line break of the last name comes back as a single space. Its group was named from
        // the first four characters, "Two" and a carriage return, and that lone return also reads
        // back as a space.
        const QStringList expected{u"campaigns"_qs, u"Sale [2]"_qs, u"Campaign 1"_qs, u"Two lines"_qs};
        for (int i = 1; i <= 4; ++i) {
            const clsCampaign& c = again.Campaigns().at(i);
            QCOMPARE(c.name(), expected[i - 1]);
            QCOMPARE(c.Budget(), 0.5f);
            QCOMPARE(groupsOf(c), QStringList{u"9|Group of "_qs + expected[i - 1].left(4) + u"|||True"_qs});
        }
        QVERIFY(env->errorLog().isEmpty());
    }

    // Only the campaigns are dropped; the period and the engine stay, so the object can be filled
    // again and saved to the same place.
    void newCampainsKeepsTheRest()
    {
        clsAllCampaigns all = campaigns();
        all.setTimePeriod(u"today"_qs);
        all.Campaigns().Add(clsCampaign(), u"x"_qs);
        all.NewCampains();
        QVERIFY(all.Campaigns().isEmpty());
        QCOMPARE(all.TimePeriod(), u"today"_qs);
        QCOMPARE(all.Engine(), u"Google"_qs);
    }

    // A leave saves with saveWhenChanged: a file that already holds every byte the save would write
    // stays untouched (its time stays), whatever changed and changed back; any change that a run, a
    // download or an edit makes is written, as SaveCampaigns writes it.
    void aLeaveWritesOnlyAChangedFile_data()
    {
        using Edit = std::function<void(clsAllCampaigns&, const QString&)>;
        // The second argument of an edit is the path of the file, for the rows that change the
        // file itself rather than the object.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("written");
        // These look the item up when an edit runs, because the object does not exist yet while
        // the rows are built. The edits capture them by copy, since they are called after this
        // function has returned and its locals are gone.
        const auto spring = [](clsAllCampaigns& all) { return all.Campaigns().find(u"Spring Sale"_qs); };
        const auto hats = [=](clsAllCampaigns& all) { return spring(all)->Groups().find(u"Hats"_qs); };
        QTest::newRow("nothing changed") << Edit([](clsAllCampaigns&, const QString&) {}) << false;
        QTest::newRow("a value set again")
            << Edit([=](clsAllCampaigns& all, const QString&) { spring(all)->setBudget(50); }) << false;
        QTest::newRow("a change made and undone") << Edit([](clsAllCampaigns& all, const QString&) {
            all.setTimePeriod(u"all time"_qs);
            all.setTimePeriod(u"last 7 days"_qs);
        }) << false;
        QTest::newRow("the period chosen")
            << Edit([](clsAllCampaigns& all, const QString&) { all.setTimePeriod(u"all time"_qs); }) << true;
        QTest::newRow("a download's budget")
            << Edit([=](clsAllCampaigns& all, const QString&) { spring(all)->setBudget(75); }) << true;
        QTest::newRow("a download's cost")
            << Edit([=](clsAllCampaigns& all, const QString&) { all.Campaigns().at(2).setCost(0.76f); }) << true;
        QTest::newRow("a download's campaign id")
            << Edit([=](clsAllCampaigns& all, const QString&) { spring(all)->setID(u"1003"_qs); }) << true;
        QTest::newRow("a download's new campaign") << Edit([](clsAllCampaigns& all, const QString&) {
            clsCampaign autumn;
            autumn.setname(u"Autumn"_qs);
            all.Campaigns().Add(autumn, autumn.name());
        }) << true;
        QTest::newRow("a download's new ad group") << Edit([](clsAllCampaigns& all, const QString&) {
            GoogleAdGroup coats;
            coats.sName = u"Coats"_qs;
            coats.bChanged = false;
            all.Campaigns().at(2).Groups().Add(coats, coats.sName);
        }) << true;
        // QVERIFY inside an edit returns from the lambda only: the failure is recorded, but the
        // test function goes on.
        QTest::newRow("a campaign gone from the engine")
            << Edit([](clsAllCampaigns& all, const QString&) { QVERIFY(all.Campaigns().Remove(u"Winter"_qs)); })
            << true;
        QTest::newRow("a run's new list")
            << Edit([](clsAllCampaigns& all, const QString&) { all.NewCampains(); }) << true;
        // Hats is stored with the flag False, so marking it changes one field of its row.
        QTest::newRow("an ad group marked changed by an edit") << Edit([](clsAllCampaigns& all, const QString&) {
            QVERIFY(all.markGroupChanged(u"Spring Sale"_qs, u"Hats"_qs));
        }) << true;
        QTest::newRow("an ad group's default URL edited") << Edit([=](clsAllCampaigns& all, const QString&) {
            hats(all)->sDefaultURL = u"http://shop.example.com/hats"_qs;
        }) << true;
        QTest::newRow("an ad group's default cost per click")
            << Edit([=](clsAllCampaigns& all, const QString&) { hats(all)->sDefaultBid = u"0.3"_qs; }) << true;
        QTest::newRow("an ad group held")
            << Edit([=](clsAllCampaigns& all, const QString&) { hats(all)->bHeld = true; }) << true;
        QTest::newRow("a change saved in the background just before")
            << Edit([=](clsAllCampaigns& all, const QString&) {
                   spring(all)->setCost(13);
                   QVERIFY(all.saveInBackground());
               })
            << true;
        // The object still holds a cost of 12.5 while the file says 99. The row passes only if the
        // decision rests on the bytes now on disk, not on whether the object changed since its
        // load.
        QTest::newRow("the file changed by another writer") << Edit([](clsAllCampaigns&, const QString& path) {
            TestEnvironment::writeFile(path,
                                       QByteArray(TestEnvironment::readFile(path)).replace("Cost=12.5", "Cost=99"));
        }) << true;
        QTest::newRow("the file gone") << Edit([](clsAllCampaigns&, const QString& path) {
            QVERIFY(QFile::remove(path));
        }) << true;
    }

    void aLeaveWritesOnlyAChangedFile()
    {
        QFETCH(std::function<void(clsAllCampaigns&, const QString&)>, edit);
        QFETCH(bool, written);
        const QByteArray stored = fixture(u"Campaigns-older-saved.dat"_qs);
        TestEnvironment::writeFile(campaignsFile(), stored);
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        edit(all, campaignsFile());
        // The time is taken after the edit, because an edit may itself write or remove the file.
        // With the file gone, old is an invalid time, which differs from the time of the file
        // written next.
        const QDateTime old =
            QFileInfo::exists(campaignsFile()) ? TestEnvironment::ageFile(campaignsFile()) : QDateTime();

        // True is expected in both cases: finding nothing to write is a success, not a failure.
        QVERIFY(all.saveWhenChanged());
        QCOMPARE(QFileInfo(campaignsFile()).lastModified() != old, written);
        // Read before the plain save below, which would otherwise overwrite the bytes to be
        // checked.
        const QByteArray left = TestEnvironment::readFile(campaignsFile());
        if (!written)
            QCOMPARE(left, stored);
        // What was left is what the plain save writes.
        QVERIFY(all.SaveCampaigns());
        QCOMPARE(left, TestEnvironment::readFile(campaignsFile()));
        QVERIFY(env->errorLog().isEmpty());
    }

    // A save that cannot be completed (here: a file-size limit, as a full disk would) leaves the
    // previous file whole instead of a part of the new one, or none; in the background too, where it
    // fails at once.
    void failedSaveKeepsThePreviousFile_data()
    {
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("at once") << false;
        QTest::newRow("in the background") << true;
    }

    void failedSaveKeepsThePreviousFile()
    {
        QFETCH(bool, inBackground);
        const QByteArray previous = fixture(u"Campaigns-older-saved.dat"_qs);
        TestEnvironment::writeFile(campaignsFile(), previous);
        clsAllCampaigns all = campaigns();
        QVERIFY(all.LoadCampaigns());
        // The 400 names alone take 3490 characters (2400 for "Group " and 1090 digits). Row keys,
        // separators and line ends bring the file well over the limit of 4096 bytes.
        for (int i = 0; i < 400; ++i) {
            GoogleAdGroup g;
            g.sName = u"Group "_qs + QString::number(i);
            all.Campaigns().at(1).Groups().Add(g, g.sName);
        }
        // The failure is logged while the limit is in force, so the log is opened beforehand.
        modCommon::WriteErrorLog(u"(log opened before the limit)"_qs);
        bool saved = true;
        {
            // The limit is kept to this block so that the checks after it run without it.
            const FileSizeLimit limit(4096);
            if (!limit.active())
                QSKIP("no file-size limit on this system");
            // The background save must report the failure through its own return value, not only
            // later in the log.
            saved = inBackground ? all.saveInBackground() : all.SaveCampaigns();
        }
        QVERIFY(!saved);
        QCOMPARE(TestEnvironment::readFile(campaignsFile()), previous);
        QVERIFY(env->errorLog().contains("clsAllCampaigns_SaveCampaigns: "));
        // The folder may list nothing but the campaigns file, so a failed save must not leave a
        // partly written one beside it.
        QCOMPARE(QDir(QFileInfo(campaignsFile()).absolutePath()).entryList(QDir::Files),
                 QStringList{u"Campaigns.dat"_qs});
    }
};

QUORLEN_TEST_MAIN(tst_clsAllCampaigns)
#include "tst_clsAllCampaigns.moc"
