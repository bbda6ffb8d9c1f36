#include "BidOptimiser.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "KeywordSpec.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"

#include <QHeaderView>

#include <memory>

// The account window computing new bids: the optimiser's pass over the grid's rows with the
// keywords stored in the account's files, the fake clock for the scheduled days and hours, the
// cells it writes (through the column map) and the "NewBid" colour after a load and an edit.
class tst_frmAutoBidBids : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;

    // An Espotting account (engine minimum bid 0.10, last position 10) whose files hold the
    // keywords given as "name: fields" (see keywordFromSpec), shown in a loaded window.
    std::unique_ptr<frmAutoBid> open(const QStringList& keywords)
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(u"Espotting"_qs);
        account->setname(u"Garden Shop"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.1f);
        account->SaveSettings();
        shell->addAccount(account->Engine(), account->name());
        storeKeywordSpecs(*account, keywords);
        auto window = std::make_unique<frmAutoBid>(shell.get());
        window->setAccount(account);
        window->load();
        return window;
    }

    static FlexGrid& grid(const frmAutoBid& window) { return *window.findChild<FlexGrid*>(u"grdBidsManage"_qs); }

    static QString colourName(const QColor& colour)
    {
        if (!colour.isValid())
            return QStringLiteral("-");
        if (colour == BidColours::black)
            return QStringLiteral("black");
        if (colour == BidColours::blue)
            return QStringLiteral("blue");
        if (colour == BidColours::red)
            return QStringLiteral("red");
        return colour.name();
    }

    // A row as the tables write it: "NewBid cell | CurBid colour | NewBid colour".
    static QString rendered(frmAutoBid& window, int row)
    {
        const FlexGrid& g = grid(window);
        const int newBid = window.keywordGrid().col(KeywordColumns::NewBid);
        const int curBid = window.keywordGrid().col(KeywordColumns::CurBid);
        return QStringList{g.TextMatrix(row, newBid), colourName(g.CellForeColor(row, curBid)),
                           colourName(g.CellForeColor(row, newBid))}
            .join(QStringLiteral(" | "));
    }

    // The row showing a keyword.
    static int rowOf(frmAutoBid& window, const QString& sKeyword)
    {
        for (int row = 1; row < grid(window).Rows(); ++row)
            if (window.keywordGrid().keywordText(row) == sKeyword)
                return row;
        return -1;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        TestEnvironment::writeFile(g_sEngineDataFile, "[Espotting]\r\nMinBid=0.10\r\nLastPosition=10\r\n");
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        env.reset();
    }

    // One keyword through the window's pass over all rows. The clock stands on Monday 2 March 2026
    // (weekday digit 2) at the given time.
    void edgeCases_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");

        const QString target = u"CurBid=0.45; NextBid=0.40; CurPos=4; bids=1.00,0.80,0.60,0.45,0.40; "
                               "MinBid=0.10; MaxBid=2.00; PreserveBidValue=0.05; Target=1; BackTarget=2; "_qs;
        QTest::newRow("the schedule does not count in the window") << "09:00" << target + "AutoBidDate=1345"
                                                                   << "1.05 | black | blue";

        QTest::newRow("target beyond the list: the lower limit after the last listing")
            << "09:00"
            << "CurBid=0.50; bids=1.00,0.80,0.60; MinBid=0.20; MaxBid=2.00; Target=5"
            << "0.20 | black | blue";
        QTest::newRow("target reached at the upper limit exactly") << "09:00" << target + "Target=2; MaxBid=0.85"
                                                                   << "0.85 | black | blue";
        QTest::newRow("target one cent beyond the upper limit: the gap removal's bid")
            << "09:00" << target + "Target=2; MaxBid=0.84"
            << "0.45 | black | black";
        const QString limits = u"CurPos=1; CurBid=0.90; NextBid=0.80; bids=0.90,0.80,0.50,0.30,0.20; "
                               "MinBid=0.10; BidType=Fixed; "_qs;
        QTest::newRow("gap bid equal to the upper limit: no limit applied") << "09:00" << limits + "MaxBid=0.81"
                                                                            << "0.81 | red | blue";
        QTest::newRow("gap bid above the upper limit: the upper limit's position") << "09:00" << limits + "MaxBid=0.80"
                                                                                   << "0.51 | red | blue";
        QTest::newRow("gap equal to the step") << "09:00"
                                               << "CurBid=0.31; NextBid=0.30; MinBid=0.10; MaxBid=2.00"
                                               << "0.31 | black | black";
        QTest::newRow("next bid below the lower limit") << "09:00"
                                                        << "CurBid=0.50; NextBid=0.30; MinBid=0.31; MaxBid=2.00"
                                                        << "0.31 | red | blue";
    }

    void edgeCases()
    {
        QFETCH(QString, at);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        env->clock.setNow(
            QDateTime(QDate(2026, 3, 2), QTime::fromString(at, at.size() > 5 ? u"hh:mm:ss"_qs : u"hh:mm"_qs)));
        auto window = open({u"kw:"_qs + keyword});
        window->ChangeNewBid(false);
        QCOMPARE(rendered(*window, 1), expected);
    }

    // A row that cannot be computed is logged; the rows after it get their bids all the same, and
    // the new bids are saved with the keyword settings.
    void aBadRowInTheMiddle()
    {
        const QString gap = u"CurBid=0.50; NextBid=0.30; MinBid=0.10; MaxBid=2.00; "_qs;
        auto window = open({u"first:"_qs + gap, u"broken:"_qs + gap + "Target=2-", u"last:"_qs + gap});
        window->ChangeNewBid(false);
        const QString log = QString::fromLatin1(env->errorLog());
        QVERIFY2(log.contains(u"frmAutoBid_ChangeNewBid error: "_qs), qPrintable(log));
        QVERIFY2(log.endsWith(u"======== ChangeNewBid end ==========\r\n"_qs), qPrintable(log));
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QCOMPARE(rendered(*window, rowOf(*window, u"first"_qs)), u"0.31 | red | blue"_qs);
        QCOMPARE(rendered(*window, rowOf(*window, u"last"_qs)), u"0.31 | red | blue"_qs);

        const std::shared_ptr<clsAccount> account = window->Account();
        window->SaveKeywords();
        clsKeywords stored;
        stored.setEngine(account->Engine());
        stored.setAccountName(account->name());
        stored.LoadKeywordsetting(0, 0, QString());
        QCOMPARE(stored.Keywords().Item(u"last"_qs).value()->NewBid(), u"0.31"_qs);
    }

    // Only the selected rows, in the order of the selection.
    void selectedRowsOnly()
    {
        const QString gap = u"CurBid=0.50; NextBid=0.30; MinBid=0.10; MaxBid=2.00"_qs;
        auto window = open({u"one:"_qs + gap, u"two:"_qs + gap});
        grid(*window).SelectRow(rowOf(*window, u"two"_qs));
        window->ChangeNewBid(true);
        QCOMPARE(rendered(*window, rowOf(*window, u"one"_qs)), u"0.50 | - | black"_qs);
        QCOMPARE(rendered(*window, rowOf(*window, u"two"_qs)), u"0.31 | red | blue"_qs);
    }

    // A NewBid column dragged elsewhere still gets the row's new bid.
    void aMovedNewBidColumn()
    {
        auto window = open({u"kw: CurBid=0.50; NextBid=0.30; MinBid=0.10; MaxBid=2.00"_qs});
        window->show();
        FlexGrid& g = grid(*window);
        const int before = window->keywordGrid().col(KeywordColumns::NewBid);
        g.horizontalHeader()->moveSection(before, 1);
        QCOMPARE(window->keywordGrid().col(KeywordColumns::NewBid), 1);
        window->ChangeNewBid(false);
        QCOMPARE(g.TextMatrix(1, 1), u"0.31"_qs);
        QCOMPARE(rendered(*window, 1), u"0.31 | red | blue"_qs);
    }

    // After a load every row's "NewBid" cell is coloured by its stored bids (money text in any
    // form); after an edit of the NewBid cell the row's colour follows.
    void newBidColourAfterLoadAndEdit()
    {
        auto window = open({u"same: CurBid=0.50; NewBid=0.50"_qs, u"changed: CurBid=0.50; NewBid=0.60"_qs,
                            u"signs: CurBid=$0.50; NewBid=0,5"_qs});
        FlexGrid& g = grid(*window);
        const int newBid = window->keywordGrid().col(KeywordColumns::NewBid);
        QCOMPARE(colourName(g.CellForeColor(rowOf(*window, u"same"_qs), newBid)), u"black"_qs);
        QCOMPARE(colourName(g.CellForeColor(rowOf(*window, u"changed"_qs), newBid)), u"blue"_qs);
        QCOMPARE(colourName(g.CellForeColor(rowOf(*window, u"signs"_qs), newBid)), u"black"_qs);

        const int row = rowOf(*window, u"changed"_qs);
        g.setTextMatrix(row, newBid, u"0.50"_qs);
        emit g.AfterEdit(row, newBid);
        QCOMPARE(colourName(g.CellForeColor(row, newBid)), u"black"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidBids)
#include "tst_frmAutoBidBids.moc"
