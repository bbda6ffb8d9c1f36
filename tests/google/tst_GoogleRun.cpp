#include "AiosmtpdServer.h"
#include "ConnectorRegistry.h"
#include "EngineDataParty.h"
#include "Globals.h"
#include "GoogleBidComputation.h"
#include "GoogleParty.h"
#include "GoogleRun.h"
#include "GoogleRunWorld.h"
#include "IniFile.h"
#include "KeywordOfText.h"
#include "KeywordSpec.h"
#include "MarketParty.h"
#include "ScheduledAccountRun.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsEngine.h"
#include "clsKeywords.h"
#include "clsPreference.h"
#include "frmSendMail.h"
#include "google/frmConnectGoogle.h"
#include "modCommon.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <memory>

namespace {

const QString ownURL = QStringLiteral("http://www.mysite.example/shoes");

// The Google window as it shows the program's runner: what the run works on (the account "Brand
// Terms" on "Google", its keywords, campaigns and connector), a campaign/ad-group selector, and a
// record of what the runner asked. Its new bids are the runner's own pass over the keywords.
class GoogleWindowStub : public BidRunWindow, public GoogleRunWindow
{
public:
    GoogleRun* runner = nullptr;
    AccountRunState state{nullptr};
    CampaignGroupChoice selector;
    QStringList trace;
    int updates = 0;

    CampaignGroupChoice campaignGroupChoice() const override { return selector; }
    void selectFirstCampaignGroup() override { selector = CampaignGroupChoice::everyGroup(); }
    void PopulateCampaignGroups() override
    {
        trace << QStringLiteral("campaigns");
        selector = CampaignGroupChoice::everyGroup();
    }
    void refill() override { trace << QStringLiteral("refill"); }
    void recompute() override
    {
        trace << QStringLiteral("recompute");
        runner->passKeywords();
    }
    void refreshRows() override { trace << QStringLiteral("refresh rows"); }
    void updateUI() override { ++updates; }
    void showProgress(int) override {}
};

// The status panel "Description" of a run: its last text.
struct Panel : StatusSink
{
    QString description;
    void setPanelText(const QString& sKey, const QString& sText) override
    {
        if (sKey == Description)
            description = sText;
    }
};

} // namespace

// The Google runs on the runner both account windows share, with the real Google connector against
// the simulated AdWords site and the simulated market: the steps of a scheduled run and its one
// Completed on every path, the report mailed after the update, and the interactive commands.
class tst_GoogleRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<GoogleRunWorld> w;
    std::unique_ptr<GoogleWindowStub> window;
    std::unique_ptr<GoogleRun> run;
    // The program's scheduled run of the account, once one was made (scheduledRunToItsEnd).
    std::unique_ptr<ScheduledAccountRun> scheduled;

    // What the run works on: the scheduled run's, once one was made, else the window's.
    const AccountRunState& held() const { return scheduled ? scheduled->state() : window->state; }
    clsAccount& account() const { return *held().account; }
    clsKeywords& keywords() const { return *held().keywords(); }
    clsAllCampaigns& campaigns() const { return *held().campaigns; }
    EngineConnector* connector() const { return window->state.connector.get(); }

    // The site's account: campaign "Brand Terms" with the ad groups "Shoes" (two keywords) and
    // "Boots" (one); the market shows the account's own listing second behind one rival.
    void fillSite()
    {
        SimGoogleCampaign& campaign = w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0);
        SimGoogleAdGroup& shoes = campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs);
        shoes.addKeyword(u"blue shoes"_qs, u"0.40"_qs);
        SimGoogleAdGroup& boots = campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, ownURL);
        boots.addKeyword(u"brown boots"_qs, u"0.40"_qs);
        w->ownListingSecond({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs}, ownURL);
    }

    // The campaigns as the window loaded them from the account's file: the site's, unchanged.
    void holdCampaigns()
    {
        for (const SimGoogleCampaign& c : w->site->account.campaigns) {
            clsCampaign campaign;
            campaign.setname(c.name);
            campaign.setID(c.id);
            campaign.setBudget(float(c.budget));
            for (const SimGoogleAdGroup& g : c.groups) {
                GoogleAdGroup group;
                group.sName = g.name;
                group.sId = g.id;
                group.sDefaultBid = g.defaultBid;
                group.sDefaultURL = g.defaultUrl;
                group.bChanged = false;
                campaign.Groups().Add(group, g.name);
            }
            campaigns().Campaigns().Add(campaign, c.name);
        }
    }

    // The keywords the window holds before the run: optimised, target 1, with limits.
    void holdKeywords(const QStringList& texts, const QString& extra = QString())
    {
        for (const QString& text : texts) {
            const QString campaignGroup = text.contains(u"boots"_qs) ? u"WebsiteID=Brand Terms; ListingId=Boots; "_qs
                                                                     : u"WebsiteID=Brand Terms; ListingId=Shoes; "_qs;
            auto k = keywordFromSpec(text, campaignGroup +
                                               u"CurBid=0.40; MaxBid=2.00; MinBid=0.05; Target=1; "
                                               u"URL="_qs +
                                               ownURL + extra);
            k->setsource(3);
            keywords().AddKeyword(k);
        }
    }

    void account(bool getBidsFirst, bool lookupAfterUpdate, int reportFormat, const QString& password = u"demo"_qs)
    {
        clsAccount& a = account();
        a.setEngine(keywords().Engine());
        a.setname(u"Brand Terms"_qs);
        a.setUserName(u"demo"_qs);
        a.setPassword(password);
        a.setMaxBid(2.0f);
        a.setMinBid(0.05f);
        a.setURL(ownURL);
        a.setGetBidBeforeUpdate(getBidsFirst ? 1 : 0);
        a.setLookupAfterUpdate(lookupAfterUpdate ? 1 : 0);
        a.setSentReport(reportFormat >= 0);
        a.setReportFormat(reportFormat);
        a.setMailTO(u"owner@example.test"_qs);
        connector()->setAccount(a);
    }

    // The steps of the run from the error log.
    QStringList steps() const
    {
        static const std::pair<QString, QString> marks[] = {
            {u"m_frmGoogle_GetBidsCompleted: Account= Brand Terms, "_qs, u"read "_qs},
            {u"Lookup_completed: Brand Terms"_qs, u"lookup"_qs},
            {u"UpdateBidCompleted: Account= Brand Terms, "_qs, u"update "_qs}};
        QStringList out;
        for (const QString& line : QString::fromLatin1(w->env.errorLog()).split(u"\r\n"_qs)) {
            for (const auto& [mark, step] : marks) {
                if (line.startsWith(mark))
                    out << (step.endsWith(u' ') ? step + line.mid(mark.size()).section(u' ', 0, 0) : step);
            }
        }
        return out;
    }

    // What the site holds in an ad group of "Brand Terms": "keyword bid" each.
    QStringList siteHolds(const QString& groupId) const
    {
        QStringList out;
        SimGoogleAdGroup* group = w->site->account.group(u"11"_qs, groupId);
        for (const SimGoogleKeyword& k : group->keywords)
            out << k.text + u' ' + group->bidOf(k);
        return out;
    }

    // The lines of every post, joined.
    QString postedLines() const
    {
        QStringList lines;
        for (const GoogleParty::EditPost& post : w->site->posts)
            lines << post.groupId + u": "_qs + post.lines.join(u" | "_qs);
        return lines.join(u'\n');
    }

    void runUntilCompleted(QSignalSpy& completed, int timeout = 60000)
    {
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && completed.size() > 0, timeout);
        for (int i = 0; i < 5; ++i) {
            w->env.clock.advance(1000);
            QTest::qWait(20);
        }
    }

    // The program's scheduled run of the account to its end: the account, its keywords and its
    // campaigns as the window holds them are in their files, the run made of them starts a second
    // later and raises Completed once. Its status texts go to the sink given (none: nowhere).
    void scheduledRunToItsEnd(const std::shared_ptr<StatusSink>& status = {})
    {
        clsAccount& a = account();
        QVERIFY(a.SaveSettings());
        QVERIFY(keywords().SaveKeywordsSetting(a.MaxBid(), a.MinBid(), a.URL(), QString()));
        QVERIFY(keywords().SaveKeywords());
        QVERIFY(campaigns().SaveCampaigns());
        scheduled = std::make_unique<ScheduledAccountRun>(window->state.account, window->state.engine, nullptr);
        if (status)
            scheduled->runner().accountState().setContext(RunContext::hidden(status));
        QSignalSpy completed(scheduled.get(), &ScheduledRun::Completed);
        scheduled->start();
        QVERIFY(scheduled->startPending());
        runUntilCompleted(completed);
        QCOMPARE(completed.size(), 1);
        QVERIFY(!scheduled->Online());
    }

    // A scheduled run to its end that reads, looks up and updates (with the update's code).
    void runScheduledReadLookupUpdate(const QString& update = u"update 0"_qs)
    {
        scheduledRunToItsEnd();
        QVERIFY2((steps() == QStringList{u"read 0"_qs, u"lookup"_qs, update}), w->env.errorLog().constData());
    }

    // The program's reports are mailed through the server, with its login.
    static void reportsGoTo(const AiosmtpdServer& smtp)
    {
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setEmail(u"robot@example.test"_qs);
        p.setSMTPServer(u"127.0.0.1"_qs);
        p.setSMTPPort(QString::number(smtp.port()));
        p.setSMTPAuthentication(1);
        p.setSMTPUsername(AiosmtpdServer::user);
        p.setSMTPPassword(AiosmtpdServer::password);
        p.SaveSettings();
    }

    // The world on the edition, and the window of the account "Brand Terms" on it with its runner.
    bool setUp(const QString& edition)
    {
        w = std::make_unique<GoogleRunWorld>();
        if (!w->start(edition))
            return false;
        fillSite();

        window = std::make_unique<GoogleWindowStub>();
        AccountRunState& state = window->state;
        state.engine = std::shared_ptr<clsEngine>(std::shared_ptr<void>(), w->engine.get());
        state.account = std::make_shared<clsAccount>();
        state.account->setEngine(edition);
        state.account->setname(u"Brand Terms"_qs);
        auto held = std::make_unique<clsKeywords>();
        held->setEngine(edition);
        held->setAccountName(u"Brand Terms"_qs);
        state.held.hold(std::move(held), state.account);
        state.campaigns = std::make_shared<clsAllCampaigns>();
        state.campaigns->setEngine(edition);
        state.campaigns->setAccountName(u"Brand Terms"_qs);
        state.campaigns->setTimePeriod(u"today"_qs);
        run = std::make_unique<GoogleRun>(state);
        run->setWindow(window.get(), window.get());
        window->runner = run.get();
        run->chooseConnector();
        return qobject_cast<frmConnectGoogle*>(connector()) != nullptr;
    }

    void tearDown()
    {
        scheduled.reset();
        run.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmSendMail::releaseInstance();
        w.reset();
    }

private slots:
    void init() { QVERIFY(setUp(u"Google"_qs)); }

    void cleanup() { tearDown(); }

    void scheduledRun_data()
    {
        QTest::addColumn<bool>("getBidsFirst");
        QTest::addColumn<bool>("lookupAfterUpdate");
        QTest::addColumn<int>("reportFormat"); // -1: no report
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("mail"); // a text the mailed body holds; "" for no mail
        QTest::newRow("read, lookup, update, HTML report")
            << true << false << 0 << QString() << QStringList{u"read 0"_qs, u"lookup"_qs, u"update 0"_qs}
            << u"<td><font face=arial size=2>red shoes</font></td>"_qs;
        QTest::newRow("lookup, update, lookup again, text report")
            << false << true << 1 << QString() << QStringList{u"lookup"_qs, u"update 0"_qs, u"lookup"_qs}
            << u"Campaign/AdGroup: Brand Terms/Shoes"_qs;
        QTest::newRow("a refused login ends the read")
            << true << false << 0 << u"wrong password"_qs << QStringList{u"read 1"_qs} << QString();
        QTest::newRow("no optimised keyword with a URL")
            << false << false << 0 << u"no URL"_qs << QStringList{} << QString();
        QTest::newRow("an update that reads nothing back mails why")
            << false << false << 1 << u"reply without rows"_qs << QStringList{u"lookup"_qs, u"update 1"_qs}
            << GoogleRun::NoKeywordChanged;
        QTest::newRow("a report format of neither kind mails nothing")
            << false << false << 2 << QString() << QStringList{u"lookup"_qs, u"update 0"_qs} << QString();
    }

    // A scheduled run takes its steps, mails its report after the update (or not at all), and
    // raises Completed exactly once, leaving the runner idle.
    void scheduledRun()
    {
        QFETCH(bool, getBidsFirst);
        QFETCH(bool, lookupAfterUpdate);
        QFETCH(int, reportFormat);
        QFETCH(QString, fault);
        QFETCH(QStringList, expected);
        QFETCH(QString, mail);
        AiosmtpdServer smtp(false);
        reportsGoTo(smtp);
        account(getBidsFirst, lookupAfterUpdate, reportFormat, fault == u"wrong password"_qs ? u"nope"_qs : u"demo"_qs);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs},
                     fault == u"no URL"_qs ? u"; Show=0"_qs : QString());
        if (fault == u"reply without rows"_qs)
            w->site->faults.replyWithoutRows = true;

        scheduledRunToItsEnd();
        QVERIFY2(steps() == expected, w->env.errorLog().constData());
        QCOMPARE(scheduled->runner().updateMode(), int(BidRunner::UpdateModeBids));
        if (mail.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(smtp.mails().isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(smtp.mails().size(), 1, 15000);
        const QByteArray content = QByteArray::fromBase64(smtp.mails().first().value(u"content").toString().toLatin1());
        QVERIFY(content.contains("\r\nSubject: Report for Google-Brand Terms\r\n"));
        QVERIFY2(content.contains(mail.toUtf8()), content.constData());
    }

    // A scheduled run that reads first looks the keywords up, posts every ad group whose bids rose
    // and asks nothing; the account's files hold the bids the engine took.
    void aScheduledRunPostsEveryAdGroup()
    {
        account(true, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs});
        scheduledRunToItsEnd();
        QList<QString> posted;
        for (const GoogleParty::EditPost& post : w->site->posts)
            posted << post.groupId;
        QCOMPARE(posted, (QList<QString>{u"21"_qs, u"22"_qs}));
        QCOMPARE(keywordOfText(keywords().Keywords(), u"red shoes"_qs)->get()->CurBid(), u"0.41"_qs);
        QVERIFY(w->boxes().isEmpty());
        scheduled->unload();
        clsKeywords stored;
        stored.setEngine(u"Google"_qs);
        stored.setAccountName(u"Brand Terms"_qs);
        stored.LoadKeywordsetting(2.0f, 0.05f, ownURL);
        stored.FillKeywordsLookupValue(true);
        QCOMPARE(keywordOfText(stored.Keywords(), u"brown boots"_qs)->get()->CurBid(), u"0.41"_qs);
    }

    void aDailyBudgetIsComparedWithTodaysCost_data()
    {
        QTest::addColumn<double>("today");       // what "Brand Terms" (budget 25) cost today
        QTest::addColumn<QStringList>("held");   // what the site holds after the run
        QTest::addColumn<QString>("overBudget"); // the log line of the read, "" for none
        QTest::newRow("today's cost below the budget")
            << 24.99 << QStringList{u"red shoes 0.41"_qs, u"blue shoes 0.41"_qs, u"brown boots 0.41"_qs} << QString();
        QTest::newRow("today's cost reaches the budget")
            << 25.0 << QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs, u"brown boots 0.40"_qs}
            << u"Over Budget - Campaingn: Brand Terms - Budget: 25, Cost: 25"_qs;
    }

    // A scheduled run of an account whose statistics period is "last 7 days" (the campaign cost
    // 87.30 then, more than its daily budget of 25): every keyword takes its new bid while what the
    // campaign cost today is below the budget, and none once it reaches it ("Over Budget").
    void aDailyBudgetIsComparedWithTodaysCost()
    {
        QFETCH(double, today);
        QFETCH(QStringList, held);
        QFETCH(QString, overBudget);
        SimGoogleCampaign& campaign = w->site->account.campaigns[0];
        campaign.cost.insert(u"last7days"_qs, 87.3);
        campaign.cost.insert(u"today"_qs, today);
        account(true, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs});
        campaigns().setTimePeriod(u"last 7 days"_qs);
        // Nothing to post once every keyword keeps its bid.
        runScheduledReadLookupUpdate(overBudget.isEmpty() ? u"update 0"_qs : u"update 1"_qs);
        QCOMPARE(campaigns().Campaigns().at(1).Cost(), 87.3f); // the period shown
        QCOMPARE(siteHolds(u"21"_qs) + siteHolds(u"22"_qs), held);
        const QString log = QString::fromLatin1(w->env.errorLog());
        QCOMPARE(log.contains(u"Over Budget - Campaingn:"_qs), !overBudget.isEmpty());
        if (!overBudget.isEmpty()) {
            QVERIFY2(log.contains(overBudget + u"\r\n"_qs), qPrintable(log));
            QVERIFY(w->site->posts.isEmpty());
            return;
        }
        for (const QString& text : {u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs})
            QCOMPARE((*keywordOfText(keywords().Keywords(), text))->UpdateNumber(), u"Success"_qs);
    }

    // A text held by two ad groups is a keyword of each: the run reads both, computes each one's
    // bid, and the posts of the two ad groups leave the engine holding it in both, each at the bid
    // the window shows for it. Held under its text alone, the second ad group's row took the first
    // one's place, and the post of the first ad group deleted it there.
    void aKeywordInTwoAdGroupsStaysInBoth()
    {
        SimGoogleAdGroup& boots = w->site->account.campaigns[0].groups[1];
        boots.addKeyword(u"red shoes"_qs, u"0.30"_qs);
        account(true, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs});
        auto inBoots = keywordFromSpec(u"red shoes"_qs, u"WebsiteID=Brand Terms; ListingId=Boots; CurBid=0.30; "
                                                        u"MaxBid=2.00; MinBid=0.05; Target=1; URL="_qs +
                                                            ownURL);
        inBoots->setsource(3);
        keywords().AddKeyword(inBoots);
        runScheduledReadLookupUpdate();

        const KeywordCollection& held = keywords().Keywords();
        QCOMPARE(held.Count(), 4);
        for (const SimGoogleAdGroup& g : w->site->account.campaigns[0].groups) {
            const std::shared_ptr<clsKeyword>* k =
                held.find(clsKeywords::googleKey(u"Brand Terms"_qs, g.name, u"red shoes"_qs));
            QVERIFY2(k && *k, qPrintable(g.name));
            QCOMPARE((*k)->ListingId(), g.name);
            const SimGoogleKeyword* onEngine = const_cast<SimGoogleAdGroup&>(g).keyword(u"red shoes"_qs);
            QVERIFY2(onEngine, qPrintable(u"\"red shoes\" left the ad group "_qs + g.name));
            QCOMPARE(modCommon::ParseAmount(g.bidOf(*onEngine)), modCommon::ParseAmount((*k)->CurBid()));
        }
        QCOMPARE(w->site->account.campaigns[0].groups[0].keywords.size(), size_t(2));
        QCOMPARE(w->site->account.campaigns[0].groups[1].keywords.size(), size_t(2));
    }

    // A campaign and an ad group renamed on the site, and a keyword moved to another ad group there,
    // since the last read: the scheduled run's read finds each keyword again with its strategy under
    // the new names, and the update leaves the engine holding the bids of those strategies (the
    // keywords not optimised at the bids they had, the optimised one at its computed bid), each
    // keyword once, in its ad group.
    void renamesAndAMoveOnTheSiteKeepTheStrategies()
    {
        account(true, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs});
        for (const QString& text : {u"blue shoes"_qs, u"brown boots"_qs}) {
            clsKeyword& k = **keywordOfText(keywords().Keywords(), text);
            k.setShow(false);
            k.setMaxBid(u"1.23"_qs);
            k.setTarget(u"4"_qs);
        }
        SimGoogleAccount& site = w->site->account;
        QVERIFY(site.renameCampaign(u"11"_qs, u"Brand Terms 2024"_qs));
        QVERIFY(site.renameGroup(u"22"_qs, u"Winter Boots"_qs));
        QVERIFY(site.moveKeyword(u"blue shoes"_qs, u"21"_qs, u"22"_qs));
        runScheduledReadLookupUpdate();

        const KeywordCollection& held = keywords().Keywords();
        QStringList keywords;
        for (int i = 1; i <= held.Count(); ++i) {
            const clsKeyword& k = *held.at(i);
            QCOMPARE(held.keyAt(i), clsKeywords::keyOf(u"Google"_qs, k));
            keywords << k.Keyword() + u'|' + k.WebsiteID() + u'|' + k.ListingId() + u'|' + k.MaxBid() + u'|' +
                            k.Target() + u'|' + QString::number(k.Show());
        }
        QCOMPARE(keywords, (QStringList{u"red shoes|Brand Terms 2024|Shoes|2.00|1|1"_qs,
                                        u"blue shoes|Brand Terms 2024|Winter Boots|1.23|4|0"_qs,
                                        u"brown boots|Brand Terms 2024|Winter Boots|1.23|4|0"_qs}));
        QCOMPARE(campaigns().Campaigns().Count(), 1);
        QCOMPARE(campaigns().Campaigns().at(1).name(), u"Brand Terms 2024"_qs);

        QStringList onSite;
        for (const SimGoogleAdGroup& g : site.campaigns[0].groups) {
            for (const SimGoogleKeyword& k : g.keywords)
                onSite << g.name + u": "_qs + k.text + u' ' + g.bidOf(k);
        }
        QCOMPARE(onSite, (QStringList{u"Shoes: red shoes 0.41"_qs, u"Winter Boots: brown boots 0.40"_qs,
                                      u"Winter Boots: blue shoes 0.40"_qs}));
    }

    void interactiveGetBids_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("keywordsHeld");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("trace");
        QTest::newRow("Yes looks up the optimised keywords with a URL")
            << int(vbYes) << true << QStringList{u"read 0"_qs, u"lookup"_qs}
            << QStringList{u"campaigns"_qs, u"refill"_qs, u"recompute"_qs};
        QTest::newRow("No refills and recomputes") << int(vbNo) << true << QStringList{u"read 0"_qs}
                                                   << QStringList{u"campaigns"_qs, u"refill"_qs, u"recompute"_qs};
        QTest::newRow("Yes with no keyword does no more")
            << int(vbYes) << false << QStringList{u"read 0"_qs} << QStringList{u"campaigns"_qs};
    }

    void aFailedAdGroupIsReported_data()
    {
        QTest::addColumn<int>("status");       // of the failed ad group's posts
        QTest::addColumn<int>("reportFormat"); // -1: an interactive update
        QTest::addColumn<QStringList>("mail"); // texts the mailed body holds
        QTest::addColumn<QString>("panel");    // the last text of the status panel "Description"
        const QString heading = u"Campaign/AdGroup: Brand Terms/Boots"_qs;
        const QString note = u"1 ad group(s) not posted: Brand Terms -- Boots (its post was not read back)"_qs;
        QTest::newRow("500, text report")
            << 500 << 1
            << QStringList{u"red shoes"_qs, heading,
                           u"brown boots"_qs + QString(27, u' ') + u"0.40      0.41      not sent  "_qs, u"Failed"_qs}
            << note;
        QTest::newRow("a page without the keyword table, HTML report")
            << 200 << 0
            << QStringList{u"<td><font face=arial size=2>red shoes</font></td>"_qs, heading,
                           u"<td><font face=arial size=2>brown boots</font></td>"_qs,
                           u"<td align=center><font face=arial size=2>not sent</font></td>"_qs,
                           u"<td align=center><font face=arial size=2>Failed</font></td>"_qs}
            << note;
        QTest::newRow("500, interactive") << 500 << -1 << QStringList() << u"Look up completed ("_qs + note + u')';
    }

    // One ad group's post fails while the other's goes through: the update ends as it always has
    // (0), the log line says how many ad groups were not posted, and the mailed report lists the
    // failed ad group's keywords under its heading with their failure beside the keywords posted.
    void aFailedAdGroupIsReported()
    {
        QFETCH(int, status);
        QFETCH(int, reportFormat);
        QFETCH(QStringList, mail);
        QFETCH(QString, panel);
        AiosmtpdServer smtp(false);
        reportsGoTo(smtp);
        account(false, false, reportFormat);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs}, u"; CurPos=2; PreserveBidValue=0.01"_qs);
        connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (r.path != w->site->editPostPath())
                return;
            if (!QString::fromUtf8(r.bodyItem(u"keywords"_qs)).contains(u"brown boots"_qs))
                w->server.clearFault(r.path);
            else if (status == 500)
                w->server.setFault(r.path, SimFault::page(500, "<html><body>Internal Server Error</body></html>"));
            else
                w->server.setFault(r.path, SimFault::page(200, "<html><body>Your changes were saved.</body></html>"));
        });
        const auto sink = std::make_shared<Panel>();
        const bool scheduled = reportFormat >= 0;
        if (scheduled) {
            scheduledRunToItsEnd(sink);
            QCOMPARE(steps(), (QStringList{u"lookup"_qs, u"update 0"_qs}));
        } else {
            window->state.setContext(RunContext::user(sink));
            connector()->setContext(RunContext::hidden());
            window->selector = CampaignGroupChoice::everyGroup();
            run->setLookupType(BidRunner::LookupAutoBid);
            run->LookupInServerKeyword();
            QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && steps().size() == 3 && !run->Online(), 60000);
            QCOMPARE(steps(), (QStringList{u"lookup"_qs, u"update 0"_qs, u"lookup"_qs}));
        }
        QCOMPARE(sink->description, panel);
        QVERIFY2(w->env.errorLog().contains("UpdateBidCompleted: Account= Brand Terms, 0 -  (1 ad group(s) not "
                                            "posted: Brand Terms -- Boots (its post was not read back))\r\n"),
                 w->env.errorLog().constData());
        QCOMPARE(keywordOfText(keywords().Keywords(), u"brown boots"_qs)->get()->UpdateNumber(), u"Failed"_qs);
        if (!scheduled)
            return;
        QTRY_COMPARE_WITH_TIMEOUT(smtp.mails().size(), 1, 15000);
        const QString content =
            QString::fromUtf8(QByteArray::fromBase64(smtp.mails().first().value(u"content").toString().toLatin1()));
        for (const QString& text : mail)
            QVERIFY2(content.contains(text), qPrintable(text + u"\n"_qs + content));
    }

    void aBidThatReadsZeroNeverReachesTheEngine_data()
    {
        QTest::addColumn<QString>("siteBid");   // of "brown boots" on the engine
        QTest::addColumn<QString>("newBid");    // of "brown boots" in the window
        QTest::addColumn<QString>("update");    // the code the log shows
        QTest::addColumn<QStringList>("boots"); // what the engine holds in "Boots" afterwards
        QTest::addColumn<QString>("panel");     // the status panel "Description" afterwards
        QTest::newRow("a new bid of 0 goes at the bid the engine holds")
            << u"0.40"_qs << u"0.00"_qs << u"update 0"_qs << QStringList{u"brown boots 0.40"_qs, u"tall boots 0.45"_qs}
            << QString();
        QTest::newRow("a bid the engine shows as 0 holds the ad group back")
            << u"0.00"_qs << u"0.00"_qs << u"update 1"_qs << QStringList{u"brown boots 0.00"_qs, u"tall boots 0.40"_qs}
            << u"No keyword to be updated (1 ad group(s) not posted: Brand Terms -- Boots (its keyword \"brown "
               u"boots\" cannot be posted: its bid \"0.00\" is no amount of at least 0.05, nor is the bid the "
               u"engine holds for it (\"0.00\")))"_qs;
    }

    // "Boots" is posted for the new bid of "tall boots" while "brown boots" has a bid that reads 0:
    // the engine would refuse its line "brown boots ** 0.00" and, as the list replaces the ad
    // group's keywords, delete it. The line goes at the bid the engine holds; when that reads 0 too,
    // the ad group is not posted, and the status panel and the log say why.
    void aBidThatReadsZeroNeverReachesTheEngine()
    {
        QFETCH(QString, siteBid);
        QFETCH(QString, newBid);
        QFETCH(QString, update);
        QFETCH(QStringList, boots);
        QFETCH(QString, panel);
        SimGoogleAdGroup& onSite = w->site->account.campaigns[0].groups[1];
        onSite.keyword(u"brown boots"_qs)->bid = siteBid;
        onSite.addKeyword(u"tall boots"_qs, u"0.40"_qs);
        account(false, false, -1);
        holdCampaigns();
        holdKeywords({u"brown boots"_qs, u"tall boots"_qs});
        clsKeyword* brown = keywordOfText(keywords().Keywords(), u"brown boots"_qs)->get();
        brown->setCurBid(siteBid);
        brown->setNewBid(newBid);
        keywordOfText(keywords().Keywords(), u"tall boots"_qs)->get()->setNewBid(u"0.45"_qs);
        const auto sink = std::make_shared<Panel>();
        window->state.setContext(RunContext::user(sink));
        connector()->setContext(RunContext::hidden());
        window->selector = CampaignGroupChoice::group(u"Brand Terms"_qs, u"Boots"_qs);
        run->setUpdateMode(BidRunner::UpdateModeBids);
        run->UpdateBids();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !steps().isEmpty() && !run->Online(), 60000);
        QCOMPARE(steps().first(), update);
        QVERIFY2(!postedLines().contains(u"** 0.00"_qs), qPrintable(postedLines()));
        QCOMPARE(siteHolds(u"22"_qs), boots);
        if (!panel.isEmpty())
            QCOMPARE(sink->description, panel);
    }

    void anAdGroupNotPostedIsNamedWithItsReason_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("boots"); // what the engine holds in "Boots" afterwards
        QTest::newRow("a keyword the engine did not keep")
            << u"refused"_qs << u"the engine did not keep its list: \"brown boots\" is not on the engine"_qs
            << QStringList{u"tall boots 0.41"_qs};
        QTest::newRow("a keyword its list cannot carry")
            << u"cyrillic"_qs
            << u"its keyword \"\u0437\u0438\u043c\u043d\u0438\u0435 boots\" cannot be posted: the pages of "
               u"Google cannot carry its character \"\u0437\""_qs
            << QStringList{u"brown boots 0.40"_qs, u"tall boots 0.40"_qs};
    }

    // A scheduled run whose update leaves "Boots" not posted (the engine dropped a keyword sent, or
    // a keyword of it cannot go into its list): the update's log line names the ad group with the
    // reason, the log keeps every letter of the keyword, and the mailed report lists the ad group's
    // keywords under its heading, which gives the reason; its keywords are not "Success".
    void anAdGroupNotPostedIsNamedWithItsReason()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QFETCH(QStringList, boots);
        AiosmtpdServer smtp(false);
        reportsGoTo(smtp);
        w->site->account.campaigns[0].groups[1].addKeyword(u"tall boots"_qs, u"0.40"_qs);
        w->ownListingSecond({u"tall boots"_qs}, ownURL);
        account(false, false, 1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs, u"tall boots"_qs},
                     u"; CurPos=2; PreserveBidValue=0.01"_qs);
        if (fault == u"refused"_qs)
            w->site->faults.refusedKeywords.insert(u"brown boots"_qs);
        if (fault == u"cyrillic"_qs)
            holdKeywords({u"\u0437\u0438\u043c\u043d\u0438\u0435 boots"_qs}, u"; Show=0"_qs);

        scheduledRunToItsEnd();
        QCOMPARE(siteHolds(u"22"_qs), boots);
        const QString line = u"UpdateBidCompleted: Account= Brand Terms, 0 -  (1 ad group(s) not posted: Brand "
                             u"Terms -- Boots ("_qs +
                             reason + u"))\r\n"_qs;
        QVERIFY2(w->env.errorLog().contains(line.toUtf8()), w->env.errorLog().constData());
        QVERIFY(keywordOfText(keywords().Keywords(), u"brown boots"_qs)->get()->UpdateNumber() != u"Success"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(smtp.mails().size(), 1, 15000);
        const QString content =
            QString::fromUtf8(QByteArray::fromBase64(smtp.mails().first().value(u"content").toString().toLatin1()));
        QVERIFY2(content.contains(u"Campaign/AdGroup: Brand Terms/Boots. Budget: "_qs), qPrintable(content));
        QVERIFY2(content.contains(u". Not posted: "_qs + reason), qPrintable(content));
    }

    void anAddWhoseAnswerIsLostIsReadBeforeItIsDecided_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("box");
        const QString unknown = u"Add Keywords: "_qs + GoogleRun::AddOutcomeUnknown;
        // The first attempt is answered with an empty page, the second gets no answer at all.
        QTest::newRow("the answer lost: the ad group is read back")
            << u"lost"_qs << u"Add Keywords: Keywords has been added successfully!"_qs;
        QTest::newRow("stopped: kept until a read") << u"stop"_qs << unknown;
        // Two posts in a row without an answer: the engine counts as silent and the update stops.
        QTest::newRow("the engine silent: kept until a read") << u"silent"_qs << unknown;
    }

    // The engine takes the add's list but its answer never comes. The added keyword is not dropped
    // on a guess: the ad group is read back, or, when the update could not go on (stopped, or the
    // engine silent), the keyword is kept and its ad group posts nothing until a read has shown what
    // the engine holds, so the engine keeps the keyword throughout.
    void anAddWhoseAnswerIsLostIsReadBeforeItIsDecided()
    {
        QFETCH(QString, fault);
        QFETCH(QString, box);
        const bool kept = fault != u"lost"_qs;
        account(false, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs});
        auto added = keywordFromSpec(u"green shoes"_qs, u"WebsiteID=Brand Terms; ListingId=Shoes; NewBid=0.70; "
                                                        u"MaxBid=2.00"_qs);
        added->setsource(1);
        keywords().AddKeyword(added);
        GoogleAdGroup* shoes = campaigns().Campaigns().find(u"Brand Terms"_qs)->Groups().find(u"Shoes"_qs);
        shoes->bChanged = true;
        int posts = 0;
        const QMetaObject::Connection watch =
            connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
                if (r.path != w->site->editPostPath())
                    return;
                ++posts;
                if (fault == u"stop"_qs)
                    w->server.setFault(r.path, SimFault::hang());
                else if (fault == u"silent"_qs || posts > 2)
                    w->server.setFault(r.path, SimFault::closeWithoutAnswer());
                else
                    w->server.setFault(r.path, SimFault::page(200, QByteArray()));
            });
        window->state.setContext(RunContext::user());
        window->selector = CampaignGroupChoice::group(u"Brand Terms"_qs, u"Shoes"_qs);
        run->setUpdateMode(BidRunner::UpdateModeAdd);
        run->UpdateBids();
        if (fault == u"stop"_qs) {
            QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && posts > 0, 60000);
            run->Disconnect();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !run->Online(), 60000);
        disconnect(watch);
        QCOMPARE(w->boxes(), QStringList{box});
        QCOMPARE(siteHolds(u"21"_qs),
                 (QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs, u"green shoes 0.70"_qs}));
        const std::shared_ptr<clsKeyword>* green = keywordOfText(keywords().Keywords(), u"green shoes"_qs);
        QVERIFY(green);
        QCOMPARE((*green)->source(), kept ? 1 : 2);
        if (!kept)
            return;

        // An update of the bids before the next read posts nothing for "Shoes".
        const qsizetype postsBefore = w->site->posts.size();
        keywordOfText(keywords().Keywords(), u"red shoes"_qs)->get()->setNewBid(u"0.45"_qs);
        run->setUpdateMode(BidRunner::UpdateModeBids);
        run->UpdateBids();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !run->Online(), 60000);
        QCOMPARE(w->site->posts.size(), postsBefore);
        QCOMPARE(siteHolds(u"21"_qs),
                 (QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs, u"green shoes 0.70"_qs}));

        // Get Bids reads it: the keyword is the engine's, and the ad group is posted again.
        w->env.messages.answers.enqueue(vbNo);
        run->setGetBidsAction(BidRunner::GetBidsManual);
        run->GetBids();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !run->Online() && steps().last().startsWith(u"read"_qs), 60000);
        QCOMPARE((*keywordOfText(keywords().Keywords(), u"green shoes"_qs))->source(), 3);
        QCOMPARE(campaigns().Campaigns().find(u"Brand Terms"_qs)->Groups().find(u"Shoes"_qs)->bHeld, false);
    }

    // Get Bids in the window: the read run, the campaigns taken, then the look-again question in
    // the window's words; Yes looks up (LookupAll), No refills and recomputes.
    void interactiveGetBids()
    {
        QFETCH(int, answer);
        QFETCH(bool, keywordsHeld);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, trace);
        account(false, false, -1);
        window->state.setContext(RunContext::user());
        w->env.messages.answers.enqueue(answer);
        run->setGetBidsAction(BidRunner::GetBidsManual);
        if (!keywordsHeld) {
            // A read that returns no keyword: the site's account holds none.
            w->site->account.campaigns.clear();
            w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0)
                .addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        }
        run->GetBids();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && steps().size() == expected.size() && !run->Online(), 60000);
        QCOMPARE(steps(), expected);
        QCOMPARE(w->env.messages.boxes.size(), 1);
        QCOMPARE(w->env.messages.boxes[0].prompt,
                 u"Do you want to perform keyword look up again? \r\n"
                 u"The keyword ranking results may be changed since you last look up."_qs);
        QCOMPARE(w->env.messages.boxes[0].buttons, vbQuestion + vbYesNo);
        QCOMPARE(w->env.messages.boxes[0].title, u"Google - Brand Terms"_qs);
        QCOMPARE(window->trace, trace);
        QCOMPARE(campaigns().Campaigns().Count(), 1);
        QCOMPARE(keywords().Count(), keywordsHeld ? 3 : 0);
    }

    void aReadKeepsThePositionsTheLookupFound_data()
    {
        QTest::addColumn<QString>("edition");
        for (const char* edition : {"Google", "Google(CN)", "Google(DE)", "Google(FR)"})
            QTest::newRow(edition) << QString::fromLatin1(edition);
    }

    // The pages of a read give no position: on every edition each keyword keeps the one its last
    // lookup found. Get Bids answered No, then Update Bids, leaves the engine holding the bids of
    // keywords that stand at their target. A read that emptied the positions had every optimised
    // keyword taken for one not listed and posted a step up.
    void aReadKeepsThePositionsTheLookupFound()
    {
        QFETCH(QString, edition);
        tearDown();
        QVERIFY(setUp(edition));
        account(false, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs}, u"; CurPos=2; Target=2"_qs);
        window->state.setContext(RunContext::user());
        w->env.messages.answers.enqueue(vbNo);
        run->setGetBidsAction(BidRunner::GetBidsManual);

        run->GetBids();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !steps().isEmpty() && !run->Online(), 60000);
        QCOMPARE(steps(), QStringList{u"read 0"_qs});
        QCOMPARE(keywords().Count(), 3);

        window->selector = CampaignGroupChoice::everyGroup();
        run->setUpdateMode(BidRunner::UpdateModeBids);
        run->UpdateBids();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && steps().size() > 1 && !run->Online(), 60000);
        for (const SimGoogleAdGroup& g : w->site->account.campaigns[0].groups) {
            for (const SimGoogleKeyword& k : g.keywords)
                QVERIFY2(g.bidOf(k) == u"0.40"_qs, qPrintable(k.text + u" holds "_qs + g.bidOf(k)));
        }
        QVERIFY(w->site->posts.isEmpty());
        for (const auto& k : keywords().Keywords().items()) {
            QVERIFY2(k->CurPos() == u"2"_qs, qPrintable(k->Keyword() + u": "_qs + k->CurPos()));
            QCOMPARE(k->NewBid(), k->CurBid());
        }
    }

    void updateEnds_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("update"); // the code the log shows
        QTest::addColumn<QString>("box");    // "<title>: <text>", or ""
        QTest::addColumn<int>("completed");
        const QString add = u"Add Keywords: "_qs;
        QTest::newRow("added") << int(BidRunner::UpdateModeAdd) << false << QString() << u"update 0"_qs
                               << add + u"Keywords has been added successfully!"_qs << 0;
        // The list read back without the keyword added: the ad group's post failed.
        QTest::newRow("an added keyword the engine refused")
            << int(BidRunner::UpdateModeAdd) << false << u"refuse"_qs << u"update 4"_qs
            << add + u"Error: Error occured while updating campaign. Some keywords can not be added."_qs << 0;
        QTest::newRow("deleted") << int(BidRunner::UpdateModeDelete) << false << QString() << u"update 0"_qs
                                 << u"Delete Keywords: Keywords has been deleted successfully!"_qs << 0;
        // A stop before anything was read back ends as "nothing posted" (1), one after an ad group
        // was posted as a stopped update (2).
        QTest::newRow("stopped while adding") << int(BidRunner::UpdateModeAdd) << false << u"stop"_qs << u"update 1"_qs
                                              << add + GoogleRun::AddOutcomeUnknown << 0;
        QTest::newRow("stopped while posting bids")
            << int(BidRunner::UpdateModeBids) << false << u"stop"_qs << u"update 1"_qs << QString() << 0;
        QTest::newRow("a scheduled run stopped between ad groups")
            << int(BidRunner::UpdateModeBids) << true << u"stop after one"_qs << u"update 2"_qs << QString() << 1;
        QTest::newRow("a scheduled update the connector refused to start")
            << int(BidRunner::UpdateModeBids) << true << u"no start"_qs << QString() << QString() << 1;
    }

    // How an update ends by mode and code: the result boxes of the add and delete runs, a stop, and
    // a connector that would not start (a scheduled run still ends once); the mode is back to bids.
    void updateEnds()
    {
        QFETCH(int, mode);
        QFETCH(bool, scheduled);
        QFETCH(QString, fault);
        QFETCH(QString, update);
        QFETCH(QString, box);
        QFETCH(int, completed);
        account(false, false, -1);
        holdCampaigns();
        holdKeywords({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs});
        keywordOfText(keywords().Keywords(), u"red shoes"_qs)->get()->setNewBid(u"0.41"_qs);
        keywordOfText(keywords().Keywords(), u"brown boots"_qs)->get()->setNewBid(u"0.45"_qs);
        if (mode == BidRunner::UpdateModeAdd) {
            auto added = keywordFromSpec(u"green shoes"_qs, u"WebsiteID=Brand Terms; ListingId=Shoes; CurBid=0.30; "
                                                            u"NewBid=0.30; MaxBid=2.00"_qs);
            added->setsource(1);
            keywords().AddKeyword(added);
            campaigns().Campaigns().find(u"Brand Terms"_qs)->Groups().find(u"Shoes"_qs)->bChanged = true;
        }
        if (mode == BidRunner::UpdateModeDelete) {
            keywords().Keywords().Remove(u"blue shoes"_qs);
            campaigns().Campaigns().find(u"Brand Terms"_qs)->Groups().find(u"Shoes"_qs)->bChanged = true;
        }
        if (fault == u"refuse"_qs)
            w->site->faults.refusedKeywords.insert(u"green shoes"_qs);
        if (fault == u"stop"_qs)
            w->server.setFault(w->site->editPostPath(), SimFault::hang());
        if (fault == u"no start"_qs)
            connector()->setAccount(clsAccount());
        if (scheduled) {
            // The runner of a scheduled run, which has no window: the update posts every ad group.
            run->setWindow(nullptr, nullptr);
            window->state.setScheduled(true, RunContext::hidden());
        }
        QSignalSpy completedSpy(run.get(), &BidRunner::Completed);
        if (scheduled)
            run->guard().begin();
        window->selector = CampaignGroupChoice::group(u"Brand Terms"_qs, u"Shoes"_qs);
        run->setUpdateMode(mode);
        run->UpdateBids();
        if (fault == u"stop"_qs) {
            // The post hangs: the run is stopped while it waits for the answer.
            const auto posting = [this] {
                for (const SimRequest& r : w->server.requests()) {
                    if (r.path == w->site->editPostPath())
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && posting(), 60000);
            run->Disconnect();
        }
        if (fault == u"stop after one"_qs) {
            // The second ad group's post hangs: the run is stopped while it waits for that answer.
            int posted = 0;
            const QMetaObject::Connection watch =
                connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
                    if (r.path == w->site->editPostPath() && ++posted == 2)
                        w->server.setFault(r.path, SimFault::hang());
                });
            QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && posted == 2, 60000);
            disconnect(watch);
            run->Disconnect();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !run->Online(), 60000);
        if (!update.isEmpty())
            QCOMPARE(steps(), QStringList{update});
        QCOMPARE(run->updateMode(), int(BidRunner::UpdateModeBids));
        QCOMPARE(completedSpy.size(), completed);
        QStringList boxes;
        for (const auto& b : w->env.messages.boxes)
            boxes << b.title + u": "_qs + b.prompt;
        QCOMPARE(boxes, box.isEmpty() ? QStringList{} : QStringList{box});
        // The keywords the engine did not create are gone after an add run; one whose post was
        // stopped before its answer came is kept for a read to tell.
        if (mode == BidRunner::UpdateModeAdd)
            QCOMPARE(keywordOfText(keywords().Keywords(), u"green shoes"_qs) != nullptr, fault != u"refuse"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_GoogleRun)
#include "tst_GoogleRun.moc"
