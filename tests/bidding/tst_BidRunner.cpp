#include "BidRunner.h"
#include "CampaignGroupChoice.h"
#include "ConnectorRegistry.h"
#include "FakeConnector.h"
#include "MarketTestSupport.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QSignalSpy>

#include <stdexcept>

namespace {

QString stateName(BidRunner::RunState state)
{
    switch (state) {
    case BidRunner::RunIdle:
        return QStringLiteral("idle");
    case BidRunner::RunLookup:
        return QStringLiteral("lookup");
    case BidRunner::RunConnector:
        return QStringLiteral("connector");
    }
    return QString();
}

// The smallest kind of run, without a window (a scheduled run has none): after a download the
// automatic bid's lookup, after that lookup the update, after the update the end. Its steps go to
// the error log as "trace: <step> <the runner's state>"; a download and a computation change the
// keywords (as every kind's do), so that the next save writes the keyword files and logs it.
class RecordingRun : public BidRunner
{
public:
    CampaignGroupChoice group = CampaignGroupChoice::everyGroup();
    bool recomputeEnds = false;
    bool recomputeThrows = false;

    explicit RecordingRun(AccountRunState& state)
        : BidRunner(state, testLabels(), {u"no keyword"_qs, u"no selection"_qs, u"no URL for '"_qs, u"'"_qs})
    {}

    void UpdateBids() override
    {
        guard().step(labels().updateBids, [this] {
            saveKeywords();
            startJob(Job::Update, labels().updateBids);
        });
    }
    // The new bids: as a pass that fails in a scheduled run, it may end the run or throw.
    void passKeywords() override
    {
        note(QStringLiteral("recompute"));
        keywordsChanged(true);
        if (recomputeThrows)
            throw std::runtime_error("the pass broke");
        if (recomputeEnds)
            endRun();
    }

protected:
    QString getBidsCompletedLine(qint32 lErrorCode, const QString&) const override
    {
        return QStringLiteral("downloaded ") + QString::number(lErrorCode);
    }
    void getBidsEnded(qint32 lErrorCode, const QString&) override
    {
        note(QStringLiteral("get bids ") + QString::number(lErrorCode));
        if (lErrorCode != 0) {
            endRun();
            return;
        }
        keywordsChanged(true);
        setLookupType(LookupAutoBid);
        LookupInServerKeyword();
    }
    QString updateCompletedLine(qint32 lErrorCode, const QString&) const override
    {
        return QStringLiteral("updated ") + QString::number(lErrorCode);
    }
    void updateEnded(qint32 lErrorCode, const QString&) override
    {
        note(QStringLiteral("update ") + QString::number(lErrorCode));
        endRun();
    }
    void lookupStarting() override { note(QStringLiteral("lookup")); }
    void lookupEnded(const QDateTime&) override { note(QStringLiteral("looked up")); }
    void autoBidLookupEnded() override { UpdateBids(); }
    AccountRunState::Limits engineLimits(const QString&) const override { return {}; }
    void lookupCancelling() override { note(QStringLiteral("cancelled")); }
    CampaignGroupChoice campaignGroup() const override { return group; }

private:
    void note(const QString& sWhat) const
    {
        modCommon::WriteErrorLog(QStringLiteral("trace: ") + sWhat + QLatin1Char(' ') + stateName(state()));
    }

    static Labels testLabels()
    {
        Labels labels;
        labels.tick = u"tick: "_qs;
        labels.getBids = u"getbids: "_qs;
        labels.getBidsCompleted = u"getbids completed: "_qs;
        labels.lookupInServer = u"lookup: "_qs;
        labels.lookupAll = u"lookup all: "_qs;
        labels.lookUpSelected = u"lookup selected: "_qs;
        labels.startRanking = u"ranking: "_qs;
        labels.connect = u"connect: "_qs;
        labels.lookupCompleted = u"lookup completed: "_qs;
        labels.lookupCancelled = u"lookup cancelled: "_qs;
        labels.updateBids = u"update: "_qs;
        labels.updateCompleted = u"update completed: "_qs;
        return labels;
    }
};

} // namespace

// The run machinery of both kinds, driven without a window (as a scheduled run has none) by the
// smallest kind of run: the steps of a scheduled run in order, the keyword files saved before each
// job, each job's end seen from the idle state, one Completed on every path, the chain stopped where
// the computation ended the run, and late events ignored.
class tst_BidRunner : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;
    std::unique_ptr<AccountRunState> state;
    std::unique_ptr<RecordingRun> run;
    FakeConnector* connector = nullptr;

    // The run's steps and saves from the error log (from the byte given on): each step as the run
    // noted it, "save" for a save of the keyword files before a job.
    QStringList trace(qsizetype from = 0) const
    {
        QStringList out;
        for (const QString& line : QString::fromLatin1(w->env.errorLog().mid(from)).split(u"\r\n"_qs)) {
            if (line.startsWith(u"trace: "_qs))
                out << line.mid(7);
            else if ((line == u"SaveKeywords start ..."_qs || line == u"SaveKeywordsSetting start ..."_qs) &&
                     (out.isEmpty() || out.last() != u"save"_qs))
                out << u"save"_qs;
        }
        return out;
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
        w->setKeywords(u"Kanoodle.com"_qs, {u"roses"_qs, u"tulips"_qs});
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        w->setMarket(u"tulips"_qs, u"0.50"_qs);
        state = std::make_unique<AccountRunState>(nullptr);
        state->account = std::make_shared<clsAccount>();
        state->account->setEngine(u"Kanoodle.com"_qs);
        state->account->setname(u"Shop"_qs);
        state->account->setUserName(u"shopkeeper"_qs);
        // The keywords the market world was given, held by the run, both files to be saved.
        auto keywords = std::make_unique<clsKeywords>();
        keywords->setEngine(w->keywords.Engine());
        keywords->setAccountName(u"Shop"_qs);
        for (const auto& k : w->keywords.Keywords().items())
            keywords->AddKeyword(k);
        state->held.hold(std::move(keywords), state->account);
        state->held.setBothChanged();
        state->engine = std::shared_ptr<clsEngine>(std::shared_ptr<void>(), &w->engine);
        state->setScheduled(true, RunContext::hidden());
        ConnectorRegistry::add({u"Kanoodle.com"_qs}, [this] {
            connector = new FakeConnector;
            connector->download = {{u"roses"_qs, u"0.40"_qs}, {u"tulips"_qs, u"0.40"_qs}};
            return connector;
        });
        run = std::make_unique<RecordingRun>(*state);
        run->chooseConnector();
    }

    void cleanup()
    {
        ConnectorRegistry::remove({u"Kanoodle.com"_qs});
        run.reset();
        state.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.reset();
    }

    void scheduledRun_data()
    {
        QTest::addColumn<bool>("getBidsFirst");
        QTest::addColumn<int>("getBidsCode");
        QTest::addColumn<CampaignGroupChoice>("group"); // the campaign/ad-group filter of the lookups
        QTest::addColumn<QString>("fault");             // "recompute ends", "recompute throws", "no connector"
        QTest::addColumn<QStringList>("trace");
        QTest::addColumn<QString>("logged"); // a line the run wrote, or ""
        const QStringList download = {u"save"_qs, u"get bids 0 idle"_qs};
        const QStringList lookup = {u"save"_qs, u"lookup lookup"_qs, u"looked up idle"_qs};
        const QStringList compute = {u"recompute idle"_qs};
        const QStringList update = {u"save"_qs, u"update 0 idle"_qs};
        QTest::newRow("download, lookup, update") << true << 0 << CampaignGroupChoice::everyGroup() << QString()
                                                  << download + lookup + compute + update << u"updated 0"_qs;
        QTest::newRow("lookup, update") << false << 0 << CampaignGroupChoice::everyGroup() << QString()
                                        << lookup + compute + update << u"Lookup_completed: Shop at ..."_qs;
        QTest::newRow("a failed download ends the run")
            << true << 200200 << CampaignGroupChoice::everyGroup() << QString()
            << QStringList{u"save"_qs, u"get bids 200200 idle"_qs} << u"downloaded 200200"_qs;
        QTest::newRow("no keyword passes the filter")
            << true << 0 << CampaignGroupChoice::group(u"Spring"_qs, u"Roses"_qs) << QString() << download << QString();
        QTest::newRow("a computation that ends the run stops the chain")
            << false << 0 << CampaignGroupChoice::everyGroup() << u"recompute ends"_qs << lookup + compute << QString();
        QTest::newRow("a computation that throws is logged and ends the run")
            << false << 0 << CampaignGroupChoice::everyGroup() << u"recompute throws"_qs << lookup + compute
            << u"lookup completed: the pass broke"_qs;
        QTest::newRow("no connector") << true << 0 << CampaignGroupChoice::everyGroup() << u"no connector"_qs
                                      << QStringList{u"save"_qs}
                                      << u"getbids: the engine Kanoodle.com has no connector"_qs;
    }

    // A scheduled run takes its steps in order, saving the keyword files before each job, each
    // job's end handled from the idle state, and raises Completed exactly once, leaving the runner
    // idle.
    void scheduledRun()
    {
        QFETCH(bool, getBidsFirst);
        QFETCH(int, getBidsCode);
        QFETCH(CampaignGroupChoice, group);
        QFETCH(QString, fault);
        QFETCH(QStringList, trace);
        QFETCH(QString, logged);
        state->account->setGetBidBeforeUpdate(getBidsFirst ? 1 : 0);
        connector->getBidsCode = getBidsCode;
        run->group = group;
        run->recomputeEnds = fault == u"recompute ends"_qs;
        run->recomputeThrows = fault == u"recompute throws"_qs;
        if (fault == u"no connector"_qs)
            run->releaseConnector();
        QSignalSpy completed(run.get(), &BidRunner::Completed);

        run->tmrScheduler_Timer();
        w->runUntil(completed);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(this->trace(), trace);
        QVERIFY(!run->Online());
        if (!logged.isEmpty())
            QVERIFY2(w->env.errorLog().contains(logged.toUtf8()), w->env.errorLog().constData());
    }

    // A tick that finds the runner busy ends the run at once and takes no step; a run stopped during
    // its lookup ends once, after the cancel's computation; events that come after the end take no
    // step and raise nothing.
    void endsOnceWhateverComes()
    {
        QSignalSpy completed(run.get(), &BidRunner::Completed);
        run->setState(BidRunner::RunConnector);
        run->tmrScheduler_Timer();
        QCOMPARE(completed.size(), 1);
        QVERIFY(trace().isEmpty());
        run->setState(BidRunner::RunIdle);

        w->server.setFault(u"/kanoodle-partner/cgi-bin/bidmanager.cgi"_qs, SimFault::hang());
        run->tmrScheduler_Timer();
        QTRY_COMPARE(run->state(), BidRunner::RunLookup);
        run->Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && completed.size() > 1, 10000);
        QCOMPARE(completed.size(), 2);
        QCOMPARE(trace(),
                 (QStringList{u"save"_qs, u"lookup lookup"_qs, u"cancelled lookup"_qs, u"recompute lookup"_qs}));
        QVERIFY(!run->Online());
        // Both keywords' lookups were cut short: each is logged once and kept without market data.
        QCOMPARE(run->withoutMarket(), (QSet<QString>{u"roses"_qs, u"tulips"_qs}));
        QCOMPARE(w->env.errorLog().count("' not optimised: no market data from this run's lookup"), 2);

        const qsizetype logged = w->env.errorLog().size();
        Q_EMIT connector->GetBidsCompleted(0, QString());
        Q_EMIT connector->UpdateBidsCompleted(0, QString());
        QCOMPARE(completed.size(), 2);
        QVERIFY(trace(logged).isEmpty());
    }
    void lookUpSelected_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<QStringList>("selected"); // "<keyword>:<url>:<optimize>"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lookedUp");
        QTest::newRow("no keyword row") << 0 << QStringList{} << u"no keyword"_qs << QStringList{};
        QTest::newRow("no selected row") << 2 << QStringList{} << u"no selection"_qs << QStringList{};
        QTest::newRow("rows before one without URL") << 2 << QStringList{u"roses:u:-1"_qs, u"tulips::-1"_qs}
                                                     << u"no URL for 'tulips'"_qs << QStringList{u"roses"_qs};
        QTest::newRow("only rows whose Optimize is set")
            << 2 << QStringList{u"roses:u:0"_qs, u"tulips:u:-1"_qs} << QString() << QStringList{u"tulips"_qs};
    }

    // Lookup Selected: the window's boxes in its own words, then the lookup of the optimised rows
    // up to the first row without a URL.
    void lookUpSelected()
    {
        QFETCH(int, dataRows);
        QFETCH(QStringList, selected);
        QFETCH(QString, message);
        QFETCH(QStringList, lookedUp);
        state->setScheduled(false, RunContext::user());
        QList<BidRunner::SelectedRow> rows;
        for (const QString& row : selected)
            rows.append({row.section(u':', 0, 0), row.section(u':', 1, 1), row.section(u':', 2, 2)});
        run->setLookupType(BidRunner::LookupSelected);
        run->LookUpSelectedKeyword(dataRows, rows);
        QTRY_VERIFY(!run->Online());
        QCOMPARE(w->env.messages.boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(w->env.messages.boxes[0].prompt, message);
        QStringList actual;
        for (const auto& k : state->keywords()->Keywords().items()) {
            if (!k->Status().isEmpty())
                actual << k->Keyword();
        }
        QCOMPARE(actual, lookedUp);
    }
};

QUORLEN_TEST_MAIN(tst_BidRunner)
#include "tst_BidRunner.moc"
