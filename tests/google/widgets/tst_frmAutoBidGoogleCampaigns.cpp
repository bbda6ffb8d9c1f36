#include "GoogleCategoryBar.h"
#include "GoogleRunWorld.h"
#include "KeywordOfText.h"
#include "KeywordSpec.h"
#include "ScheduledAccountRun.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBidGoogle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <limits>
#include <memory>

namespace {

const QString ownURL = QStringLiteral("http://www.mysite.example/shoes");

// A keyword of the account's files: its place and strategy, "campaign|group|MaxBid|Target|Show".
QString storedStrategy(const clsKeyword& k)
{
    return k.WebsiteID() + u'|' + k.ListingId() + u'|' + k.MaxBid() + u'|' + k.Target() + u'|' +
           QString::number(k.Show() ? 1 : 0);
}

} // namespace

// Campaigns and ad groups of a Google account through its files and the engine's pages: whatever
// their names hold and however the engine renames them, each keyword keeps its strategy; a budget or
// a cost the engine shows as no number is not known, and keeps the bids. The program's scheduled runs
// (read, lookup, new bids, update; no window) and the account window's Add and Update Bids, with the
// real connector, the simulated AdWords site and market; what the site holds and what the account's
// files hold after.
class tst_frmAutoBidGoogleCampaigns : public QObject
{
    Q_OBJECT

    std::unique_ptr<GoogleRunWorld> w;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsAccount> account;
    QString edition = u"Google"_qs;
    QLocale before;

    // The site of the edition, under the user's locale.
    void startWorld(const QString& sEdition, const QString& sLocale = u"en_US"_qs)
    {
        shell.reset();
        w.reset(); // its folders and settings go before the next world's are made
        QLocale::setDefault(QLocale(sLocale));
        edition = sEdition;
        w = std::make_unique<GoogleRunWorld>();
        QVERIFY(w->start(edition));
        shell = std::make_unique<FakeShell>();
    }

    // The account "Brand Terms" on "Google", which reads the engine before each update; the market
    // shows the own listing second behind one rival for every keyword named.
    void openAccount(const QStringList& marketKeywords)
    {
        w->ownListingSecond(marketKeywords, ownURL);
        account = std::make_shared<clsAccount>();
        account->setEngine(edition);
        account->setname(u"Brand Terms"_qs);
        account->setUserName(u"demo"_qs);
        account->setPassword(u"demo"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.05f);
        account->setURL(ownURL);
        account->setGetBidBeforeUpdate(1);
        account->SaveSettings();
        shell->addAccount(edition, u"Brand Terms"_qs);
    }

    // The account's campaigns file: each campaign "name=id" with its ad groups "name=id".
    void storeCampaigns(const QList<std::pair<QString, QStringList>>& list)
    {
        clsAllCampaigns campaigns;
        campaigns.setEngine(edition);
        campaigns.setAccountName(u"Brand Terms"_qs);
        campaigns.setTimePeriod(u"today"_qs);
        for (const auto& [campaignSpec, groupSpecs] : list) {
            clsCampaign campaign;
            campaign.setname(campaignSpec.section(u'=', 0, -2));
            campaign.setID(campaignSpec.section(u'=', -1));
            for (const QString& spec : groupSpecs) {
                GoogleAdGroup group;
                group.sName = spec.section(u'=', 0, -2);
                group.sId = spec.section(u'=', -1);
                group.sDefaultBid = u"0.50"_qs;
                group.sDefaultURL = ownURL;
                campaign.Groups().Add(group, group.sName);
            }
            campaigns.Campaigns().Add(campaign, campaign.name());
        }
        QVERIFY(campaigns.SaveCampaigns());
    }

    // One scheduled run of the account as the program makes it (no window), to its one Completed;
    // the run is unloaded after it (its files saved).
    void runScheduled()
    {
        auto run = std::make_unique<ScheduledAccountRun>(account, w->engine, shell.get());
        QSignalSpy completed(run.get(), &ScheduledRun::Completed);
        run->start();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && completed.size() > 0, 60000);
        QVERIFY(!run->Online());
        run->unload();
        run.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The keywords of the account's files, "text: campaign|group|MaxBid|Target|Show", in file order.
    QStringList storedKeywords() const
    {
        clsKeywords stored;
        stored.setEngine(edition);
        stored.setAccountName(u"Brand Terms"_qs);
        stored.LoadKeywordsetting(2.0f, 0.05f, ownURL);
        stored.FillKeywordsLookupValue(true);
        QStringList out;
        for (const auto& k : stored.Keywords().items())
            out << k->Keyword() + u": "_qs + storedStrategy(*k);
        return out;
    }

    // The campaigns and ad groups of the account's file, "campaign=id/group=id".
    QStringList storedGroups() const
    {
        clsAllCampaigns campaigns;
        campaigns.setEngine(edition);
        campaigns.setAccountName(u"Brand Terms"_qs);
        campaigns.LoadCampaigns();
        QStringList out;
        for (const clsCampaign& c : campaigns.Campaigns().items())
            for (const GoogleAdGroup& g : c.Groups().items())
                out << c.name() + u'=' + c.ID() + u'/' + g.sName + u'=' + g.sId;
        return out;
    }

    QStringList engineHolds() const { return w->engineHolds(); }

private slots:
    void init()
    {
        before = QLocale();
        startWorld(u"Google"_qs);
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        account.reset();
        w.reset();
        QLocale::setDefault(before);
    }

    // A campaign or ad-group name holding the files' separator goes through the account's files
    // and back as it is: run after run, "red shoes" keeps its target (its bid rises a step a run)
    // and "blue shoes" stays not optimised with its own upper limit.
    void namesHoldingTheFilesSeparator_data()
    {
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<QString>("group");
        QTest::newRow("in the campaign name") << u"Brand #|# Terms"_qs << u"Shoes"_qs;
        QTest::newRow("in the ad-group name") << u"Brand Terms"_qs << u"Shoes #|# Boots"_qs;
        QTest::newRow("a name ending in half of it") << u"Brand #|"_qs << u"#|#"_qs;
        QTest::newRow("with the escape mark") << u"Brand \x1e\x1d Terms"_qs << u"Shoes\x1e#|"_qs;
    }

    void namesHoldingTheFilesSeparator()
    {
        QFETCH(QString, campaign);
        QFETCH(QString, group);
        SimGoogleAdGroup& shoes =
            w->site->account.addCampaign(u"11"_qs, campaign, 25.0).addGroup(u"21"_qs, group, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs);
        shoes.addKeyword(u"blue shoes"_qs, u"0.20"_qs);
        openAccount({u"red shoes"_qs, u"blue shoes"_qs});
        storeCampaigns({{campaign + u"=11"_qs, {group + u"=21"_qs}}});
        const QString place = u"WebsiteID="_qs + campaign + u"; ListingId="_qs + group + u"; URL="_qs + ownURL;
        storeKeywordSpecs(*account, {u"red shoes: CurBid=0.40; MaxBid=1.50; Target=1; "_qs + place,
                                     u"blue shoes: CurBid=0.20; MaxBid=0.30; Target=1; Show=0; "_qs + place});
        const QStringList strategies{u"red shoes: "_qs + campaign + u'|' + group + u"|1.50|1|1"_qs,
                                     u"blue shoes: "_qs + campaign + u'|' + group + u"|0.30|1|0"_qs};
        QCOMPARE(storedKeywords(), strategies);
        QCOMPARE(storedGroups(), QStringList{campaign + u"=11/"_qs + group + u"=21"_qs});

        for (const QString& bid : {u"0.41"_qs, u"0.42"_qs}) {
            runScheduled();
            QCOMPARE(engineHolds(), (QStringList{u"21: red shoes="_qs + bid, u"21: blue shoes=0.20"_qs}));
            QCOMPARE(storedKeywords(), strategies);
            QCOMPARE(storedGroups(), QStringList{campaign + u"=11/"_qs + group + u"=21"_qs});
        }
    }

    // Campaign 11 "Brand Terms" holds "red shoes" and "green shoes" optimised in "Shoes" (21) and
    // "red shoes" held at 0.20 in "Boots" (22); campaign 12 "Spring Sale" holds "red shoes" held at
    // 0.20 in "Shoes" (31). Renamed on the site between two runs (names swapped, renamed in a chain,
    // renamed while a keyword moves), each keyword keeps its strategy: the optimised ones rise a
    // step, the others keep the bids the engine holds, and the files hold every keyword once, at
    // its place's new name, with its own strategy.
    void aCampaignOrAnAdGroupIsTheOneItsIdNames_data()
    {
        QTest::addColumn<QStringList>(
            "changes"); // "campaign <id>=<name>", "group <id>=<name>", "move <text> <from>><to>"
        QTest::addColumn<QStringList>("engine"); // "<group id>: keyword=bid", sorted
        QTest::addColumn<QStringList>("stored"); // "campaign|group|text: MaxBid|Target|Show", sorted
        const QStringList engine{u"21: green shoes=0.52"_qs, u"21: red shoes=0.42"_qs, u"22: red shoes=0.20"_qs,
                                 u"31: red shoes=0.20"_qs};
        const auto stored = [](const QString& c11, const QString& g21, const QString& g22, const QString& c12,
                               const QString& greenGroup) {
            QStringList out{c11 + u'|' + g21 + u"|red shoes: 1.50|1|1"_qs,
                            c11 + u'|' + greenGroup + u"|green shoes: 1.20|1|1"_qs,
                            c11 + u'|' + g22 + u"|red shoes: 0.30|1|0"_qs, c12 + u"|Shoes|red shoes: 0.30|1|0"_qs};
            out.sort();
            return out;
        };
        QTest::newRow("campaign names swapped")
            << QStringList{u"campaign 11=Spring Sale"_qs, u"campaign 12=Brand Terms"_qs} << engine
            << stored(u"Spring Sale"_qs, u"Shoes"_qs, u"Boots"_qs, u"Brand Terms"_qs, u"Shoes"_qs);
        QTest::newRow("ad-group names swapped")
            << QStringList{u"group 21=Boots"_qs, u"group 22=Shoes"_qs} << engine
            << stored(u"Brand Terms"_qs, u"Boots"_qs, u"Shoes"_qs, u"Spring Sale"_qs, u"Boots"_qs);
        QTest::newRow("renamed in a chain")
            << QStringList{u"campaign 11=Spring Sale"_qs, u"campaign 12=Autumn Sale"_qs, u"group 21=Boots"_qs,
                           u"group 22=Sandals"_qs}
            << engine << stored(u"Spring Sale"_qs, u"Boots"_qs, u"Sandals"_qs, u"Autumn Sale"_qs, u"Boots"_qs);
        QTest::newRow("renamed while a keyword moves")
            << QStringList{u"campaign 11=Spring Sale"_qs, u"campaign 12=Brand Terms"_qs, u"group 21=Sneakers"_qs,
                           u"group 22=Shoes"_qs, u"move green shoes 21>22"_qs}
            << QStringList{u"21: red shoes=0.42"_qs, u"22: green shoes=0.52"_qs, u"22: red shoes=0.20"_qs,
                           u"31: red shoes=0.20"_qs}
            << stored(u"Spring Sale"_qs, u"Sneakers"_qs, u"Shoes"_qs, u"Brand Terms"_qs, u"Shoes"_qs);
    }

    void aCampaignOrAnAdGroupIsTheOneItsIdNames()
    {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, engine);
        QFETCH(QStringList, stored);
        SimGoogleAccount& site = w->site->account;
        SimGoogleCampaign& brand = site.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0);
        SimGoogleAdGroup& shoes = brand.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs);
        shoes.addKeyword(u"green shoes"_qs, u"0.50"_qs);
        brand.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, ownURL).addKeyword(u"red shoes"_qs, u"0.20"_qs);
        site.addCampaign(u"12"_qs, u"Spring Sale"_qs, 25.0)
            .addGroup(u"31"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL)
            .addKeyword(u"red shoes"_qs, u"0.20"_qs);
        openAccount({u"red shoes"_qs, u"green shoes"_qs});
        storeCampaigns(
            {{u"Brand Terms=11"_qs, {u"Shoes=21"_qs, u"Boots=22"_qs}}, {u"Spring Sale=12"_qs, {u"Shoes=31"_qs}}});
        const QString optimised = u"Target=1; URL="_qs + ownURL + u"; WebsiteID=Brand Terms; ListingId=Shoes; "_qs;
        const QString held = u"CurBid=0.20; MaxBid=0.30; Target=1; Show=0; URL="_qs + ownURL + u"; "_qs;
        storeKeywordSpecs(*account, {u"red shoes: CurBid=0.40; MaxBid=1.50; "_qs + optimised,
                                     u"green shoes: CurBid=0.50; MaxBid=1.20; "_qs + optimised,
                                     u"red shoes: WebsiteID=Brand Terms; ListingId=Boots; "_qs + held,
                                     u"red shoes: WebsiteID=Spring Sale; ListingId=Shoes; "_qs + held});
        runScheduled();
        QCOMPARE(w->site->posts.size(), 1);

        for (const QString& change : changes) {
            const QString what = change.section(u' ', 0, 0);
            const QString rest = change.section(u' ', 1);
            if (what == u"campaign"_qs)
                QVERIFY(site.renameCampaign(rest.section(u'=', 0, 0), rest.section(u'=', 1)));
            else if (what == u"group"_qs)
                QVERIFY(site.renameGroup(rest.section(u'=', 0, 0), rest.section(u'=', 1)));
            else
                QVERIFY(site.moveKeyword(rest.section(u' ', 0, -2), rest.section(u' ', -1).section(u'>', 0, 0),
                                         rest.section(u' ', -1).section(u'>', 1)));
        }
        runScheduled();
        QStringList holds = engineHolds();
        holds.sort();
        QCOMPARE(holds, engine);
        QStringList files;
        for (const QString& line : storedKeywords()) {
            const QString text = line.section(u':', 0, 0);
            const QStringList f = line.section(u": "_qs, 1).split(u'|');
            files << f[0] + u'|' + f[1] + u'|' + text + u": "_qs + f.mid(2).join(u'|');
        }
        files.sort();
        QCOMPARE(files, stored);
    }

    // Campaign "Brand -- Terms" with the ad group "Shoes" and campaign "Brand" with the ad group
    // "Terms -- Shoes": the selector shows both as "Brand -- Terms -- Shoes", and each item is the
    // ad group it was made of. Chosen, the grid shows its keyword, Add posts the keyword typed to
    // that ad group, and Update Bids posts that ad group's new bid and no other.
    void aNameHoldingTheSelectorsSeparator_data()
    {
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("groupId");
        QTest::newRow("in the campaign name") << u"Brand -- Terms"_qs << u"Shoes"_qs << u"21"_qs;
        QTest::newRow("in the ad-group name") << u"Brand"_qs << u"Terms -- Shoes"_qs << u"31"_qs;
    }

    void aNameHoldingTheSelectorsSeparator()
    {
        QFETCH(QString, campaign);
        QFETCH(QString, group);
        QFETCH(QString, groupId);
        w->site->account.addCampaign(u"11"_qs, u"Brand -- Terms"_qs, 25.0)
            .addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL)
            .addKeyword(u"red shoes"_qs, u"0.40"_qs);
        w->site->account.addCampaign(u"12"_qs, u"Brand"_qs, 25.0)
            .addGroup(u"31"_qs, u"Terms -- Shoes"_qs, u"0.50"_qs, ownURL)
            .addKeyword(u"blue shoes"_qs, u"0.40"_qs);
        openAccount({u"red shoes"_qs, u"blue shoes"_qs});
        storeCampaigns({{u"Brand -- Terms=11"_qs, {u"Shoes=21"_qs}}, {u"Brand=12"_qs, {u"Terms -- Shoes=31"_qs}}});
        const QString common = u"CurBid=0.40; MaxBid=1.50; URL="_qs + ownURL + u"; "_qs;
        storeKeywordSpecs(*account, {u"red shoes: WebsiteID=Brand -- Terms; ListingId=Shoes; "_qs + common,
                                     u"blue shoes: WebsiteID=Brand; ListingId=Terms -- Shoes; "_qs + common});
        auto window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setEngineObject(w->engine);
        window->setAccount(account);
        window->load();
        window->show();
        const QString mine = groupId == u"21"_qs ? u"red shoes"_qs : u"blue shoes"_qs;
        const QString other = groupId == u"21"_qs ? u"blue shoes"_qs : u"red shoes"_qs;

        QVERIFY(window->categoryBar()->chooseGroup(CampaignGroupChoice::group(campaign, group)));
        QCOMPARE(window->gridRows(), 2);
        QCOMPARE(window->GetRowKeyword(1), mine);
        window->categoryBar()->findChild<QPushButton*>(u"cmdAdd"_qs)->click();
        auto* dialog = window->findChild<frmAddGoogleKeywords*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->lblCampaign->text(), campaign);
        QCOMPARE(dialog->lblGroup->text(), group);
        dialog->txtKeywords->setPlainText(u"green shoes"_qs);
        dialog->txtCPC->setText(u"0.7"_qs);
        dialog->txtMaxBid->setText(u"1"_qs);
        dialog->cmdAdd->click();
        dialog->cmdOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 60000);
        QCOMPARE(w->site->posts.size(), 1);
        QCOMPARE(w->site->posts.last().groupId, groupId);
        QVERIFY(w->site->posts.last().lines.contains(u"green shoes ** 0.70"_qs));

        for (const QString& text : {mine, other}) // both ad groups have a new bid
            keywordOfText(window->keywordsObject()->Keywords(), text)->get()->setNewBid(u"0.45"_qs);
        QVERIFY(window->categoryBar()->chooseGroup(CampaignGroupChoice::group(campaign, group)));
        window->mnuRunMenuBidsItemsClick(4); // Update Bids
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && shell->descriptions.contains(u"Look up completed"_qs), 60000);
        QCOMPARE(w->site->posts.size(), 2);
        QCOMPARE(w->site->posts.last().groupId, groupId);
        QStringList holds = engineHolds();
        holds.sort();
        const QString otherId = groupId == u"21"_qs ? u"31"_qs : u"21"_qs;
        QStringList expected{groupId + u": green shoes=0.70"_qs, groupId + u": "_qs + mine + u"=0.45"_qs,
                             otherId + u": "_qs + other + u"=0.40"_qs};
        expected.sort();
        QCOMPARE(holds, expected);
        window->unload();
    }

    // A campaign whose budget or whose cost today the campaign list shows as no number ("$nan"), on
    // every edition and under the user's locales: what is not known keeps the bids ("red shoes"
    // stays at 0.40 on the site, nothing is posted), the log says why, and the keywords show "Over
    // Budget", also after the update and in the account's files. A campaign over its budget shows
    // it the same way; one within it raises the bid.
    void aBudgetOrCostNotKnownKeepsTheBids_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("bid");    // "red shoes" on the site after the run
        QTest::addColumn<QString>("status"); // of "red shoes" after the run
        QTest::addColumn<QString>("logged"); // in the error log ("" for nothing asked)
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const QString& ed : {u"Google"_qs, u"Google(DE)"_qs}) {
            for (const QString& locale : {u"en_US"_qs, u"de_DE"_qs}) {
                const QByteArray at = (u" on "_qs + ed + u" under "_qs + locale).toUtf8();
                QTest::addRow("cost not a number%s", at.constData())
                    << ed << locale << 25.0 << nan << u"0.40"_qs << u"Over Budget"_qs
                    << u"the campaign list shows no number for the cost of the campaign Brand Terms"_qs;
                QTest::addRow("budget not a number%s", at.constData())
                    << ed << locale << nan << 12.5 << u"0.40"_qs << u"Over Budget"_qs
                    << u"the campaign list shows no number for the budget of the campaign Brand Terms"_qs;
                QTest::addRow("over budget%s", at.constData())
                    << ed << locale << 25.0 << 25.0 << u"0.40"_qs << u"Over Budget"_qs
                    << u"Over Budget - Campaingn: Brand Terms - Budget: 25, Cost: 25"_qs;
                QTest::addRow("within budget%s", at.constData())
                    << ed << locale << 25.0 << 12.5 << u"0.41"_qs << u"Success"_qs << QString();
            }
        }
    }

    void aBudgetOrCostNotKnownKeepsTheBids()
    {
        QFETCH(QString, edition);
        QFETCH(QString, locale);
        QFETCH(double, budget);
        QFETCH(double, cost);
        QFETCH(QString, bid);
        QFETCH(QString, status);
        QFETCH(QString, logged);
        startWorld(edition, locale);
        SimGoogleCampaign& brand = w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, budget);
        brand.cost.insert(u"today"_qs, cost);
        brand.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL).addKeyword(u"red shoes"_qs, u"0.40"_qs);
        openAccount({u"red shoes"_qs});
        storeCampaigns({{u"Brand Terms=11"_qs, {u"Shoes=21"_qs}}});
        storeKeywordSpecs(*account, {u"red shoes: CurBid=0.40; MaxBid=1.50; Target=1; WebsiteID=Brand Terms; "
                                     u"ListingId=Shoes; URL="_qs +
                                     ownURL});
        runScheduled();

        QCOMPARE(engineHolds(), QStringList{u"21: red shoes="_qs + bid});
        QCOMPARE(w->site->posts.size(), bid == u"0.40"_qs ? 0 : 1);
        QVERIFY2(logged.isEmpty() || w->env.errorLog().contains(logged.toUtf8()), w->env.errorLog().constData());
        clsKeywords stored;
        stored.setEngine(edition);
        stored.setAccountName(u"Brand Terms"_qs);
        stored.LoadKeywordsetting(2.0f, 0.05f, ownURL);
        QCOMPARE(stored.Count(), 1);
        QCOMPARE(stored.Keywords().at(1)->UpdateNumber(), status);
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogleCampaigns)
#include "tst_frmAutoBidGoogleCampaigns.moc"
