#include "FlexGrid.h"
#include "GoogleAddDialog.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "GoogleRunWorld.h"
#include "KeywordGrid.h"
#include "KeywordOfText.h"
#include "KeywordSpec.h"
#include "ReportListView.h"
#include "ScheduledAccountRun.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBidGoogle.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidgetItem>

#include <memory>

namespace {

const QString ownURL = QStringLiteral("http://www.mysite.example/shoes");

} // namespace

// The amounts of a Google account on the wire, by edition and the user's locale, through the
// program's scheduled run and the account window, the real connector and the simulated AdWords site:
// a scheduled run reads the bids, computes new ones and posts them, then the user adds a keyword in
// the window. What the site holds after each
// step is the same whatever the user's locale; the amounts go as the edition writes them.
class tst_frmAutoBidGoogleAmounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<GoogleRunWorld> w;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsAccount> account;
    QLocale before;

    // What the site's ad group "Shoes" holds: "keyword bid" per keyword, the bid "" for the default.
    QStringList siteShoes() const
    {
        QStringList out;
        for (const SimGoogleKeyword& k : w->site->account.campaigns.front().groups.front().keywords)
            out << k.text + u' ' + k.bid;
        return out;
    }

    // The account "Brand Terms" on the edition, with its campaign file (ad groups "Shoes" and
    // "Boots", default bid 0.50); the scheduled run reads the bids first or not.
    void storeAccount(const QString& edition, bool getBidsFirst)
    {
        account = std::make_shared<clsAccount>();
        account->setEngine(edition);
        account->setname(u"Brand Terms"_qs);
        account->setUserName(u"demo"_qs);
        account->setPassword(u"demo"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.05f);
        account->setURL(ownURL);
        account->setGetBidBeforeUpdate(getBidsFirst ? 1 : 0);
        account->SaveSettings();
        shell->addAccount(edition, u"Brand Terms"_qs);
        QVERIFY(GoogleRunWorld::storeBrandTermsCampaigns(ownURL, {}, edition));
    }

    // The program's scheduled run of the account (no window), to its one Completed; the run is kept
    // for a look at what it holds.
    void runScheduled(std::unique_ptr<ScheduledAccountRun>& run)
    {
        run = std::make_unique<ScheduledAccountRun>(account, w->engine, shell.get());
        QSignalSpy completed(run.get(), &ScheduledRun::Completed);
        run->start();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && completed.size() > 0, 60000);
        for (int i = 0; i < 5; ++i) {
            w->env.clock.advance(1000);
            QTest::qWait(20);
        }
        QCOMPARE(completed.size(), 1);
    }

    // Campaign "Brand Terms", ad group "Shoes" (default bid 0.50): "red shoes" at 1.00 and "blue
    // shoes" on the default bid, on the site and in the account's files, the limit and the step in
    // the user's own form; the market shows the own listing second behind one rival.
    void openAccount(const QString& edition, const QString& limit, const QString& step)
    {
        SimGoogleAdGroup& shoes = w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0)
                                      .addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, u"1.00"_qs);
        shoes.addKeyword(u"blue shoes"_qs);
        w->ownListingSecond({u"red shoes"_qs, u"blue shoes"_qs}, ownURL);
        storeAccount(edition, true);
        const QString common = u"MinBid=0.05; WebsiteID=Brand Terms; ListingId=Shoes; URL="_qs + ownURL;
        storeKeywordSpecs(*account, {u"red shoes: CurBid=1.00; Target=1-3; MaxBid="_qs + limit +
                                         u"; PreserveBidValue="_qs + step + u"; "_qs + common,
                                     u"blue shoes: CurBid=0.50; MaxBid=2.00; "_qs + common});
    }

    std::unique_ptr<frmAutoBidGoogle> open()
    {
        auto window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setEngineObject(w->engine);
        window->setAccount(account);
        window->load();
        return window;
    }

private slots:
    void init() { before = QLocale(); }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        account.reset();
        w.reset();
        QLocale::setDefault(before);
    }

    void amountsFollowTheEdition_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("sent"); // the new bid of "red shoes" as the post carried it
        QTest::addColumn<QString>("added");
        for (const QString& edition : {u"Google"_qs, u"Google(DE)"_qs, u"Google(CN)"_qs}) {
            const bool comma = edition == u"Google(DE)"_qs;
            for (const QString& locale : {u"en_US"_qs, u"de_DE"_qs}) {
                QTest::addRow("%s under %s", qPrintable(edition), qPrintable(locale))
                    << edition << locale << (comma ? u"red shoes ** 1,10"_qs : u"red shoes ** 1.10"_qs)
                    << (comma ? u"green shoes ** 0,70"_qs : u"green shoes ** 0.70"_qs);
            }
        }
    }

    // Read: "red shoes" is held at the page's 1.00. Update: the range 1-3 is reached at position 1
    // for 1.10 (one step of 0.10 over the current bid, within the limit 1.35), "blue shoes" keeps
    // the default bid and goes without one. Add: "green shoes" with the CPC 0.70, the list posted
    // whole. Under either locale the site ends with those bids.
    void amountsFollowTheEdition()
    {
        QFETCH(QString, edition);
        QFETCH(QString, locale);
        QFETCH(QString, sent);
        QFETCH(QString, added);
        QLocale::setDefault(QLocale(locale));
        const bool userComma = QLocale().decimalPoint() == u","_qs;
        w = std::make_unique<GoogleRunWorld>();
        QVERIFY(w->start(edition));
        shell = std::make_unique<FakeShell>();
        openAccount(edition, userComma ? u"1,35"_qs : u"1.35"_qs, userComma ? u"0,10"_qs : u"0.10"_qs);

        // The scheduled run: read, lookup, the new bids, the update.
        {
            std::unique_ptr<ScheduledAccountRun> run;
            runScheduled(run);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(w->site->posts.size(), 1);
            QCOMPARE(w->site->posts.first().lines, (QStringList{sent, u"blue shoes"_qs}));
            QCOMPARE(w->site->posts.first().refused, QStringList{});
            QCOMPARE(siteShoes(), (QStringList{u"red shoes 1.10"_qs, u"blue shoes "_qs}));
            const clsKeyword& red = **keywordOfText(run->state().keywords()->Keywords(), u"red shoes"_qs);
            QCOMPARE(red.OldBid(), u"1.00"_qs);
            QCOMPARE(red.CurBid(), u"1.10"_qs);
            run->unload();
        }

        // Add Keywords in the window.
        auto window = open();
        window->show();
        QVERIFY(addThroughTheDialog(window.get(), u"Brand Terms -- Shoes"_qs, u"green shoes"_qs));
        QVERIFY(window->Online());
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 60000);
        QCOMPARE(w->site->posts.size(), 2);
        QVERIFY2(w->site->posts.last().lines.contains(added), qPrintable(w->site->posts.last().lines.join(u'\n')));
        QCOMPARE(w->site->posts.last().refused, QStringList{});
        // Whether the add posts "red shoes" at a bid computed anew is not asked here: only that it
        // keeps a bid of its own.
        const QStringList held = siteShoes();
        QCOMPARE(held.size(), 3);
        QVERIFY2(held.at(0).startsWith(u"red shoes 1."_qs), qPrintable(held.at(0)));
        QCOMPARE(held.mid(1), (QStringList{u"blue shoes "_qs, u"green shoes 0.70"_qs}));
        QCOMPARE(w->boxes(), QStringList{u"Add Keywords: Keywords has been added successfully!"_qs});
        window->unload();
    }

    void anUnlistedKeywordGoesOneStepUp_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("source"); // where the current bid comes from
        QTest::addColumn<bool>("large");     // a bid above a thousand
        for (const QString& edition : {u"Google"_qs, u"Google(DE)"_qs}) {
            for (const QString& locale : {u"en_US"_qs, u"de_DE"_qs, u"fr_FR"_qs}) {
                for (const QString& source :
                     {u"a page"_qs, u"the files"_qs, u"the files in the point form"_qs, u"typed"_qs}) {
                    for (const bool large : {false, true})
                        QTest::addRow("%s under %s, current bid from %s%s", qPrintable(edition), qPrintable(locale),
                                      qPrintable(source), large ? ", above a thousand" : "")
                            << edition << locale << source << large;
                }
            }
        }
    }

    // "red shoes" at 0.40, which the market does not list: one step of 0.05 up, within the upper
    // limit 1.00, is 0.45 on the site, whether the current bid comes from a page (a scheduled run
    // that reads first), from the keyword files (a scheduled run that does not) or from the files
    // as the window recomputes after the user typed an upper limit; whatever the edition and the
    // user's locale.
    void anUnlistedKeywordGoesOneStepUp()
    {
        QFETCH(QString, edition);
        QFETCH(QString, locale);
        QFETCH(QString, source);
        QFETCH(bool, large);
        QLocale::setDefault(QLocale(locale));
        const bool pointForm = source == u"the files in the point form"_qs;
        const auto form = [pointForm](QString amount) {
            return pointForm ? amount : amount.replace(u'.', QLocale().decimalPoint());
        };
        const QString curBid = large ? u"1234.40"_qs : u"0.40"_qs;
        const QString limit = large ? u"2000.00"_qs : u"1.00"_qs;
        const QString stepped = large ? u"1234.45"_qs : u"0.45"_qs;
        w = std::make_unique<GoogleRunWorld>();
        QVERIFY(w->start(edition));
        shell = std::make_unique<FakeShell>();
        SimGoogleAdGroup& shoes = w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0)
                                      .addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, curBid);
        w->market.setListings(u"red shoes"_qs, MarketModel::market({u"0.90"_qs, u"0.60"_qs, u"0.30"_qs}, 0, ownURL));
        storeAccount(edition, source == u"a page"_qs);
        storeKeywordSpecs(*account,
                          {u"red shoes: CurBid="_qs + curBid + u"; Target=1; MinBid=0.05; PreserveBidValue="_qs +
                           form(u"0.05"_qs) + u"; MaxBid="_qs + form(limit) +
                           u"; WebsiteID=Brand Terms; ListingId=Shoes; URL="_qs + ownURL});

        if (source == u"typed"_qs) {
            auto window = open();
            window->show();
            FlexGrid& g = *window->grid();
            const int upperLimit = window->keywordGrid().col(GoogleColumns::UpperLimit);
            QWidget* editor = openCellEditor(g, 1, upperLimit, form(limit));
            QVERIFY(editor);
            if (large)
                w->env.messages.answers.enqueue(vbYes); // a limit above 3 is confirmed
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!g.EditorOpen());
            QCOMPARE(g.TextMatrix(1, window->keywordGrid().col(GoogleColumns::NewBid)), form(stepped));
            QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
            window->mnuRunMenuBidsItemsClick(4);
            QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && shell->descriptions.contains(u"Look up completed"_qs), 60000);
            window->unload();
        } else {
            std::unique_ptr<ScheduledAccountRun> run;
            runScheduled(run);
            if (QTest::currentTestFailed())
                return;
            run->unload();
        }
        QVERIFY2(w->site->posts.size() == 1, w->env.errorLog().constData());
        QCOMPARE(siteShoes(), QStringList{u"red shoes "_qs + stepped});
        QVERIFY2(!w->env.errorLog().contains("_Bidding error"), w->env.errorLog().constData());
        QVERIFY2(!w->env.errorLog().contains("_SetBidTo error"), w->env.errorLog().constData());
    }

    void theUsersAmountsInTheUsersForm_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("locale");
        for (const QString& edition : {u"Google"_qs, u"Google(DE)"_qs}) {
            for (const QString& locale : {u"en_US"_qs, u"de_DE"_qs})
                QTest::addRow("%s under %s", qPrintable(edition), qPrintable(locale)) << edition << locale;
        }
    }

    // The window and its report show the engine's and the computed amounts in the user's form, beside
    // the upper limit the user typed; the add dialog takes a CPC typed in the user's form; the wire
    // keeps the edition's form.
    void theUsersAmountsInTheUsersForm()
    {
        QFETCH(QString, edition);
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        const auto form = [](QString amount) { return amount.replace(u'.', QLocale().decimalPoint()); };
        const bool comma = edition == u"Google(DE)"_qs;
        w = std::make_unique<GoogleRunWorld>();
        QVERIFY(w->start(edition));
        shell = std::make_unique<FakeShell>();
        openAccount(edition, form(u"1.35"_qs), form(u"0.10"_qs));

        // Get Bids, then no lookup: the grid refilled from the page, the new bids computed.
        auto window = open();
        window->show();
        w->env.messages.answers.enqueue(vbNo);
        window->mnuRunMenuBidsItemsClick(1);
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online() && !w->env.messages.boxes.isEmpty(), 60000);
        const FlexGrid& g = *window->grid();
        const KeywordGrid& columns = window->keywordGrid();
        QCOMPARE(g.TextMatrix(1, columns.col(GoogleColumns::Keyword)), u"red shoes"_qs);
        const auto cell = [&](int column) { return g.TextMatrix(1, columns.col(column)); };
        QCOMPARE(cell(GoogleColumns::MaxCPC), form(u"1.00"_qs));
        QCOMPARE(cell(GoogleColumns::UpperLimit), form(u"1.35"_qs));
        QCOMPARE(cell(GoogleColumns::NewBid), form(u"1.10"_qs));
        const clsKeyword& red = **keywordOfText(window->keywordsObject()->Keywords(), u"red shoes"_qs);
        QCOMPARE(cell(GoogleColumns::AvgCPC), form(red.FourthBid()));
        QCOMPARE(cell(GoogleColumns::Cost), form(red.FifthBid()));

        // The text report: Max CPC after the 45 characters of the keyword, New Bid eleven columns on.
        window->mnuReportItemsClick(2);
        const QString report = QString::fromLatin1(
            TestEnvironment::readFile(w->env.programPath(u"reports/"_qs + edition + u"/Brand Terms.txt"_qs)));
        const qsizetype at = report.indexOf(u"\r\nred shoes"_qs);
        QVERIFY2(at > 0, qPrintable(report));
        const QString row = report.mid(at + 2, report.indexOf(u"\r\n"_qs, at + 2) - at - 2);
        QCOMPARE(row.mid(45, 10).trimmed(), form(u"1.00"_qs));
        QCOMPARE(row.mid(155, 10).trimmed(), form(u"1.10"_qs));

        // Add Keywords: the CPC and the upper limit typed in the user's form.
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
        w->env.messages.boxes.clear();
        window->categoryBar()->findChild<QPushButton*>(u"cmdAdd"_qs)->click();
        auto* dialog = window->findChild<frmAddGoogleKeywords*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->lblDefauldCPC->text(), form(u"0.50"_qs));
        dialog->txtKeywords->setPlainText(u"green shoes"_qs);
        dialog->txtCPC->setText(form(u"0.65"_qs));
        dialog->txtMaxBid->setText(form(u"1.5"_qs));
        dialog->cmdAdd->click();
        QCOMPARE(w->boxes(), QStringList{});
        const QTreeWidgetItem* listed = dialog->lvwNewListing->topLevelItem(0);
        QVERIFY(listed);
        QCOMPARE(listed->text(1), form(u"0.65"_qs));
        QCOMPARE(listed->text(2), form(u"1.50"_qs));
        dialog->cmdOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 60000);
        const QString sent = comma ? u"green shoes ** 0,65"_qs : u"green shoes ** 0.65"_qs;
        QVERIFY2(w->site->posts.last().lines.contains(sent), qPrintable(w->site->posts.last().lines.join(u'\n')));
        QVERIFY(siteShoes().contains(u"green shoes 0.65"_qs));
        QCOMPARE(w->boxes(), QStringList{u"Add Keywords: Keywords has been added successfully!"_qs});
        window->unload();
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogleAmounts)
#include "tst_frmAutoBidGoogleAmounts.moc"
