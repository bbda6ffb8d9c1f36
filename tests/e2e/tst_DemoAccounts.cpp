#include "ConnectorRegistry.h"
#include "DateText.h"
#include "EngineName.h"
#include "FlexGrid.h"
#include "GoogleKeywordRules.h"
#include "KeywordSettingForm.h"
#include "RoadWorld.h"
#include "SecretStore.h"
#include "SimServer.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "clsKeyword.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

QString demoFolder()
{
    return TestEnvironment::sourceDir() + u"/data/demo"_qs;
}

// The demo's account tree (data/demo/Account.wkv) as (engine, account) pairs in its order.
QList<QPair<QString, QString>> demoTree()
{
    QList<QPair<QString, QString>> accounts;
    QString engine;
    const QString text = QString::fromLatin1(TestEnvironment::readFile(demoFolder() + u"/Account.wkv"_qs));
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            engine = line.mid(1, line.size() - 2);
        else if (line.contains(u'=') && !line.startsWith(u"Last="_qs))
            accounts.append({engine, line.section(u'=', 1)});
    }
    return accounts;
}

// The demo's engines as the simulator starts them from the account folders given.
class DemoSimulator
{
public:
    explicit DemoSimulator(const QString& accountsFolder)
    {
        m_engines.setDataFile(TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs);
        m_engines.installAll(m_server);
        m_engines.demoAccounts(accountsFolder);
        m_engines.demoMarket(m_market);
    }
    // The engine's row of a keyword (nullptr when it holds none).
    const SimKeywordRow* row(const QString& engine, const QString& keyword)
    {
        return std::as_const(m_engines.model(engine)).row(keyword);
    }

private:
    SimServer m_server;
    MarketModel m_market;
    SimEngines m_engines;
};

} // namespace

// The demo's data against the simulator as the demo runs it: every demo account on an engine with
// a connector logs in and gets the simulator's keywords, and the demo's scheduled account runs at
// the scheduler's first tick.
class tst_DemoAccounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadWorld> w;

    // The rows of a demo account window as "key=cell" for one column, in row order.
    static QStringList cells(frmAutoBid& window, int column)
    {
        const FlexGrid& grid = window.keywordGrid().grid();
        QStringList out;
        for (int row = 1; row < grid.Rows(); ++row)
            out << window.keywordGrid().keywordText(row) + u'=' +
                       grid.TextMatrix(row, window.keywordGrid().col(column));
        return out;
    }

    // Opens a demo account in the window and runs Get Bids (declining the lookup it offers), then,
    // when asked, Look Up All; false when a run did not end.
    bool runDemoAccount(frmAutoBid& window, const QString& engine, const QString& name, bool lookUp)
    {
        window.setEngineObject(w->engineObject());
        window.setAccount(clsAccount::withSettings(engine, name));
        window.load();
        w->env.messages.answers.enqueue(vbNo);
        window.mnuRunMenuBidsItemsClick(1);
        w->env.clock.advance(1000);
        const auto ended = [&](const char* line) {
            return QTest::qWaitFor([&] { return w->env.errorLog().contains(line) && !window.Online(); }, 60000);
        };
        if (!ended("GetBidCompleted()"))
            return false;
        if (!lookUp)
            return true;
        window.mnuRunMenuBidsItemsClick(3);
        return ended("Lookup_completed: ");
    }

private slots:
    void init()
    {
        w = std::make_unique<RoadWorld>();
        QVERIFY(w->start());
        w->engines.demoAccounts(demoFolder() + u"/Accounts"_qs);
        w->engines.demoMarket(w->market);
        // The program folder holds the demo's accounts, and each the demo's password, as the demo
        // script gives them.
        QDirIterator files(demoFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            TestEnvironment::writeFile(w->env.programPath(QDir(demoFolder()).relativeFilePath(path)),
                                       TestEnvironment::readFile(path));
        }
        for (const auto& [engine, name] : demoTree()) {
            if (ConnectorRegistry::hasConnector(engine))
                QVERIFY2(QFileInfo::exists(w->env.programPath(u"Accounts/"_qs + engine + u'/' + name)),
                         qPrintable(name));
            QVERIFY(SecretStore::write(u"Account/"_qs + engine + u'/' + name + u"/Password"_qs, u"demo"_qs));
            w->addToTree(engine, name);
        }
    }

    void cleanup() { w.reset(); }

    // Every demo keyword's strategy is one the keyword property dialog takes as it stands: the
    // user's OK on any of them, a new upper limit alone or all its settings, is not refused.
    void everyDemoStrategyPassesThePropertyDialog_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        for (const auto& [engine, name] : demoTree())
            QTest::newRow(qPrintable(engine + u" - "_qs + name)) << engine << name;
    }

    void everyDemoStrategyPassesThePropertyDialog()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        const std::unique_ptr<clsKeywords> keywords = w->storedKeywords(engine, name);
        QVERIFY(keywords->Count() > 0);
        const KeywordSettingForm form(
            10, u"0.05"_qs, engine, EngineName::isGoogle(engine) ? GoogleKeywordRules::of(engine) : KeywordKindRules());
        for (int i = 1; i <= keywords->Keywords().Count(); ++i) {
            const clsKeyword& keyword = *keywords->Keywords().at(i);
            for (const int mode : {int(KeywordSettingForm::AllSettings), int(KeywordSettingForm::UpperLimitOnly)}) {
                KeywordSettingForm::Values values;
                QCOMPARE(form.fill(keyword, 1, values), std::nullopt);
                values.mode = mode;
                const auto refused = form.check(values, RunContext::hidden(), QString());
                QVERIFY2(!refused, qPrintable(keyword.Keyword()));
            }
        }
    }

    // The pay-per-click accounts (a Google account has a window of its own).
    void getBidsAndLookUpFillTheGrid_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        for (const auto& [engine, name] : demoTree()) {
            if (ConnectorRegistry::hasConnector(engine) && !EngineName::isGoogle(engine))
                QTest::newRow(qPrintable(engine)) << engine << name;
        }
    }

    // Get Bids shows the account's own keywords, as its engine holds them; Look Up All then finds
    // the account's own listing of every keyword in the market: its bid, its position and the
    // listings around it.
    void getBidsAndLookUpFillTheGrid()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        frmAutoBid window(&w->shell);
        window.setEngineObject(w->engineObject());
        window.setAccount(clsAccount::withSettings(engine, name));
        window.load();
        // A download that succeeded asks whether to look the keywords up again; a Lycos window only
        // shows the keywords.
        const bool asks = engine != u"Lycos"_qs;
        if (asks)
            w->env.messages.answers.enqueue(vbNo);
        window.mnuRunMenuBidsItemsClick(1);
        w->env.clock.advance(1000);
        // Get Bids is over when the window is no longer busy (the main window enables its commands
        // again): after the download, the rows are filled again in steps while the runner is idle.
        QTRY_VERIFY2_WITH_TIMEOUT(w->env.errorLog().contains("GetBidCompleted()") && !window.Online(),
                                  w->env.errorLog().constData(), 20000);
        QCOMPARE(w->env.messages.boxes.size(), asks ? 1 : 0);
        if (asks)
            QVERIFY(w->env.messages.boxes.first().prompt.startsWith(u"The keyword ranking results may be changed"_qs));
        const FlexGrid& grid = window.keywordGrid().grid();
        QStringList shown;
        for (int row = 1; row < grid.Rows(); ++row) // a row's key names its web site where the engine has several
            shown << clsKeywords::textOfKey(window.keywordGrid().keywordText(row));
        const QList<SimKeywordRow>& held = w->engines.model(engine).rows;
        QVERIFY(held.size() >= 30);
        for (const SimKeywordRow& row : held)
            QVERIFY2(shown.contains(row.keyword), qPrintable(row.keyword));

        window.mnuRunMenuBidsItemsClick(3);
        QCOMPARE(window.BusyState(), frmAutoBid::Busy::Lookup);
        QTRY_VERIFY2_WITH_TIMEOUT(w->env.errorLog().contains("Lookup_completed: ") && !window.Online(),
                                  w->env.errorLog().constData(), 60000);
        QVERIFY2(!w->env.errorLog().contains("no market data from this run's lookup"), w->env.errorLog().constData());
        auto unfilled = [&] {
            QStringList rows;
            for (int row = 1; row < grid.Rows(); ++row) {
                for (const int column : {KeywordColumns::CurBid, KeywordColumns::CurPos, KeywordColumns::FirstBid}) {
                    if (grid.TextMatrix(row, window.keywordGrid().col(column)).isEmpty())
                        rows << window.keywordGrid().keywordText(row);
                }
            }
            return rows;
        };
        QVERIFY2(unfilled().isEmpty(), qPrintable(unfilled().mid(0, 5).join(u", "_qs)));
        // The rows are filled again when the lookup ends, and the ranking list shows the market of
        // the selected keyword.
        const QTreeWidget* ranking = window.findChild<QTreeWidget*>(u"lvwRanking"_qs);
        QTRY_VERIFY(ranking->topLevelItemCount() >= 5);
        window.unload();
    }

    // The 7Search account pages show each keyword where its listing stands in the market: the
    // positions Get Bids reads are the ones a lookup then finds.
    void sevenSearchPagesShowTheMarketsPositions()
    {
        frmAutoBid window(&w->shell);
        QVERIFY(runDemoAccount(window, u"7Search"_qs, u"Trial Account"_qs, false));
        const QStringList downloaded = cells(window, KeywordColumns::CurPos);
        QVERIFY(downloaded.size() >= 30);
        QVERIFY2(downloaded.filter(QRegularExpression(u"=$"_qs)).isEmpty(), qPrintable(downloaded.join(u", "_qs)));
        window.mnuRunMenuBidsItemsClick(3);
        QTRY_VERIFY_WITH_TIMEOUT(w->env.errorLog().contains("Lookup_completed: ") && !window.Online(), 60000);
        QCOMPARE(cells(window, KeywordColumns::CurPos), downloaded);
        window.unload();
    }

    // "Travel Listings" holds "cheap hotels" on two FindWhat web sites: two rows, each a listing
    // of its own, found at its own place in the market (the shop's bid is lower).
    void aFindWhatTextOnTwoWebSitesIsTwoRows()
    {
        frmAutoBid window(&w->shell);
        QVERIFY(runDemoAccount(window, u"FindWhat"_qs, u"Travel Listings"_qs, true));
        QStringList cheap;
        for (const QString& cell : cells(window, KeywordColumns::CurPos)) {
            if (clsKeywords::textOfKey(cell.section(u'=', 0, 0)) == u"cheap hotels"_qs)
                cheap << cell;
        }
        QCOMPARE(cheap, (QStringList{clsKeywords::googleKey(u"1001"_qs, QString(), u"cheap hotels"_qs) + u"=3"_qs,
                                     clsKeywords::googleKey(u"2002"_qs, QString(), u"cheap hotels"_qs) + u"=4"_qs}));
        window.unload();
    }

    // "Brand Terms" in the Google window: Get Bids reads the campaigns, ad groups and keywords of the
    // simulated AdWords account into the grid and asks, in the window's caption, whether to look up.
    void theGoogleAccountInItsWindow()
    {
        frmAutoBidGoogle window(&w->shell);
        window.setEngineObject(w->engineObject());
        window.setAccount(clsAccount::withSettings(u"Google"_qs, u"Brand Terms"_qs));
        window.load();
        w->env.messages.answers.enqueue(vbNo);
        window.mnuRunMenuBidsItemsClick(1);
        QTRY_VERIFY2_WITH_TIMEOUT((w->env.clock.advance(1000), !window.Online() && !w->env.messages.boxes.isEmpty()),
                                  w->env.errorLog().constData(), 60000);
        QVERIFY(w->env.errorLog().contains("m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 0 - "));
        QVERIFY(w->env.messages.boxes.first().prompt.startsWith(u"Do you want to perform keyword look up again? "_qs));
        QCOMPARE(w->env.messages.boxes.first().title, u"Google - Brand Terms"_qs);
        QVERIFY(window.gridRows() > 5);
        window.unload();
    }

    // The demo's Espotting account and its Google account "Brand Terms" are due at once: the first
    // tick (a minute after the start) runs them one after another, each in the window of its kind
    // and each ending once; the Espotting account gets its keywords from the simulator, finds new
    // bids in the market and posts them; "Brand Terms" reads its campaigns and keywords from the
    // simulated AdWords site, looks them up and updates its ad groups.
    void theScheduledAccountRunsAtTheFirstTick()
    {
        QVERIFY(w->runBatch(60000));
        QCOMPARE(w->completed, (QStringList{u"Garden Shop"_qs, u"Brand Terms"_qs}));
        const auto logged = [this](const QString& start) {
            const QStringList lines = w->logLines();
            return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(start); });
        };
        QVERIFY(logged(u"m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 0 - "_qs));
        QVERIFY(logged(u"Lookup_completed: Brand Terms at ..."_qs));
        QVERIFY2(logged(u"UpdateBidCompleted: Account= Brand Terms, "_qs), w->env.errorLog().constData());
        QVERIFY(w->logLines().contains(u"Scheduler_AutoBid start for account: Garden Shop on 3/2/2026 9:01:00 AM"_qs));
        const QStringList changes = w->engines.model(u"Espotting"_qs).bidChanges();
        QVERIFY(changes.size() >= 20);
        QVERIFY(w->logLines().contains(u"UpdateBidCompleted: Account= Garden Shop"_qs));
        // The account holds its keywords with the bids posted, as the engine does.
        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(u"Espotting"_qs, u"Garden Shop"_qs);
        QCOMPARE(stored->Keywords().Count(), 40);
        for (const QString& change : changes) {
            const QString keyword = change.section(u'=', 0, 0);
            const QString bid = change.section(u'=', 1);
            QCOMPARE(w->engines.model(u"Espotting"_qs).row(keyword)->bid, bid);
            const std::shared_ptr<clsKeyword>* held = stored->Keywords().find(keyword);
            QVERIFY2(held, qPrintable(keyword));
            QCOMPARE((*held)->CurBid().toDouble(), bid.toDouble());
        }
    }
    // The demo restarted after its first batch: a simulator given the accounts the batch left in the
    // program folder (as the demo's script gives it the demo's own) holds every keyword at the bid
    // the account shows, on the Espotting engine and in the AdWords ad groups, where a simulator of
    // the shipped accounts holds some at the bids before the runs' posts.
    void aRestartedSimulatorHoldsTheBidsTheRunsPosted()
    {
        QVERIFY(w->runBatch(60000));
        DemoSimulator restarted(w->env.programPath(u"Accounts"_qs));
        DemoSimulator shipped(demoFolder() + u"/Accounts"_qs);
        for (const auto& [engine, name] :
             {std::pair{u"Espotting"_qs, u"Garden Shop"_qs}, std::pair{u"Google"_qs, u"Brand Terms"_qs}}) {
            const std::unique_ptr<clsKeywords> stored = w->storedKeywords(engine, name);
            int posted = 0;
            for (int i = 1; i <= stored->Keywords().Count(); ++i) {
                const clsKeyword& k = *stored->Keywords().at(i);
                if (k.Keyword().startsWith(u'-'))
                    continue; // a negative keyword has no bid
                const SimKeywordRow* held = restarted.row(engine, k.Keyword());
                QVERIFY2(held, qPrintable(k.Keyword()));
                QCOMPARE(held->bid.toDouble(), k.CurBid().toDouble());
                const SimKeywordRow* before = shipped.row(engine, k.Keyword());
                QVERIFY2(before, qPrintable(k.Keyword()));
                posted += before->bid.toDouble() != held->bid.toDouble() ? 1 : 0;
            }
            QVERIFY2(posted > 0, qPrintable(name));
        }
    }

    // A scheduled demo account is due at the first tick wherever the demo runs: its last run must
    // read in any locale (a date in one locale's form is read as "now" elsewhere, and the account
    // then waits a day).
    void scheduledAccountsAreDueInAnyLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void scheduledAccountsAreDueInAnyLocale()
    {
        QFETCH(QString, locale);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        int scheduled = 0;
        for (const auto& [engine, name] : demoTree()) {
            const QSettings file(demoFolder() + u"/Accounts/"_qs + engine + u'/' + name + u'/' + name + u".dat"_qs,
                                 QSettings::IniFormat);
            if (file.value(u"Login Detail/SchedlerEnable"_qs).toString() != u"True"_qs)
                continue;
            ++scheduled;
            const QString lastRun = file.value(u"Login Detail/LastLookup"_qs).toString();
            QVERIFY2(DateText::readDateTime(lastRun).has_value(), qPrintable(name + u": "_qs + lastRun));
        }
        QLocale::setDefault(previous);
        QCOMPARE(scheduled, 2);
    }
};

QUORLEN_TEST_MAIN(tst_DemoAccounts)
#include "tst_DemoAccounts.moc"
