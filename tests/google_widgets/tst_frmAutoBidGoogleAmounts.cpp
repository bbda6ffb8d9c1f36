#include "GoogleCategoryBar.h"
#include "GoogleRunWorld.h"
#include "KeywordOfText.h"
#include "KeywordSpec.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBidGoogle.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

const QString ownURL = QStringLiteral("http://www.mysite.example/shoes");

} // namespace

// The amounts of a Google account on the wire, by edition and the user's locale, through the
// account window, the real connector and the simulated AdWords site: a scheduled run reads the bids,
// computes new ones and posts them, then the user adds a keyword. What the site holds after each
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
        QVERIFY(GoogleRunWorld::storeBrandTermsCampaigns(ownURL, {}, edition));
        const QString common = u"MinBid=0.05; WebsiteID=Brand Terms; ListingId=Shoes; URL="_qs + ownURL;
        storeKeywordSpecs(*account, {u"red shoes: CurBid=1.00; Target=1-3; MaxBid="_qs + limit +
                                         u"; PreserveBidValue="_qs + step + u"; "_qs + common,
                                     u"blue shoes: CurBid=0.50; MaxBid=2.00; "_qs + common});
    }

    std::unique_ptr<frmAutoBidGoogle> open(bool scheduled)
    {
        auto window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setEngineObject(w->engine);
        window->setAccount(account);
        window->setSchedle(scheduled);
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
            auto window = open(true);
            QSignalSpy completed(window.get(), &AccountWindow::Completed);
            window->startScheduledRun();
            QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && completed.size() > 0, 60000);
            for (int i = 0; i < 5; ++i) {
                w->env.clock.advance(1000);
                QTest::qWait(20);
            }
            QCOMPARE(completed.size(), 1);
            QCOMPARE(w->site->posts.size(), 1);
            QCOMPARE(w->site->posts.first().lines, (QStringList{sent, u"blue shoes"_qs}));
            QCOMPARE(w->site->posts.first().refused, QStringList{});
            QCOMPARE(siteShoes(), (QStringList{u"red shoes 1.10"_qs, u"blue shoes "_qs}));
            const clsKeyword& red = **keywordOfText(window->keywordsObject()->Keywords(), u"red shoes"_qs);
            QCOMPARE(red.OldBid(), u"1.00"_qs);
            QCOMPARE(red.CurBid(), u"1.10"_qs);
            window->unload();
        }

        // Add Keywords in the window.
        auto window = open(false);
        window->show();
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
        window->categoryBar()->findChild<QPushButton*>(u"cmdAdd"_qs)->click();
        auto* dialog = window->findChild<frmAddGoogleKeywords*>();
        QVERIFY(dialog);
        dialog->txtKeywords->setPlainText(u"green shoes"_qs);
        dialog->txtCPC->setText(u"0.7"_qs);
        dialog->txtMaxBid->setText(u"1"_qs);
        dialog->cmdAdd->click();
        dialog->cmdOK->click();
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
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogleAmounts)
#include "tst_frmAutoBidGoogleAmounts.moc"
