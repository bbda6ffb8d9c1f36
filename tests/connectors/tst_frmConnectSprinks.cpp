/*
 * Drives the Sprinks connector through a simulated web site of HTML pages and forms: it logs in,
 * reads the balance, walks the keyword list by posting each page's form, and changes bids by
 * posting a page with its bid inputs. init() installs the site, fills the model with 57 keywords,
 * then starts the server and creates the connector. Tests bend the model, the party's options or
 * the server's faults before they start an action, then check the completion event, the posted
 * forms, the keyword list and the error log. Tests of an update mostly run a download first,
 * because a recent login lets the update post at once instead of reading the pages again.
 */
#include "ConnectorBench.h"
#include "SprinksParty.h"

#include <QTest>
#include <QUrlQuery>

namespace {

const QString engine = u"Sprinks.com"_qs;
const QString user = u"adv-sprinks"_qs;
const QString password = u"Spr1nks-secret"_qs;

// The login page is read at one path and its form posted to another, so a fault can be set on
// either step alone.
const QString loginPath = u"/sprinks/login"_qs;
const QString loginPostPath = u"/sprinks/amc/login.htm"_qs;
const QString logoutPath = u"/sprinks/amc/log_out.htm"_qs;
// The first list page is read with a plain request and the later ones by posting the form to the
// same path. Hence listPosts() is one shorter than the number of pages read in a download.
const QString listPath = u"/sprinks/amc/manage_listings.htm"_qs;

QString keywordText(int i)
{
    return u"garden item "_qs + QString::number(i);
}

} // namespace

class tst_frmConnectSprinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    // Belongs to the current bench's setup and is not deleted here. init() sets it anew with each
    // bench.
    SprinksParty* party = nullptr;

    SimEngineModel& model() { return bench->engines.model(engine); }

    // `count` keywords, 20 a page.
    void fillModel(int count)
    {
        SimEngineModel& m = model();
        // init() has already filled the model, so the old rows go first and a test can call this
        // again with its own count.
        m.rows.clear();
        m.pageSize = 20;
        // Each row gets its own bid, 0.20 + 0.01 x i: keyword 3 has 0.23 and keyword 57 has 0.77.
        // A bid assigned to the wrong keyword therefore shows.
        for (int i = 1; i <= count; ++i)
            m.addKeyword(keywordText(i), QString::number(0.20 + 0.01 * i, 'f', 2),
                         u"http://www.garden.example/"_qs + QString::number(i));
    }

    QList<QUrlQuery> listPosts() const { return bench->formsPostedTo(listPath); }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        party = bench->installParty<SprinksParty>(engine, user, password, u"25.00"_qs);
        // 57 keywords make two full pages of 20 and a last one of 17.
        fillModel(57);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup() { ConnectorBench::close(bench, {user.toUtf8()}, "Error.log holds the user name"); }

    void getBidsReadsEveryPageAndMergesTheList()
    {
        // Held with another bid than the engine's 0.23, so the checks below show that the download
        // overwrites both its bids.
        bench->addKeyword(keywordText(3), u"0.10"_qs, u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"25.00"_qs});
        QVERIFY(bench->events.contains(u"State|NotChange|NotChange|+7"_qs));
        QVERIFY(bench->events.contains(
            u"State|Retrieving keywords from your account (3 of 4 pages) ...|NotChange|NotChange"_qs));
        QCOMPARE(model().logins(), 1);

        // 57 keywords: "1-20 of 57", then two page posts (the third page has no next link).
        const QList<QUrlQuery> posts = listPosts();
        QCOMPARE(posts.size(), 2);
        for (int i = 0; i < posts.size(); ++i) {
            // Post i is sent from page i + 1 and asks for page i + 2: first from 1 to 2, then from
            // 2 to 3.
            QCOMPARE(posts.at(i).queryItemValue(u"currentPage"_qs), QString::number(i + 1));
            QCOMPARE(posts.at(i).queryItemValue(u"pagenumber"_qs), QString::number(i + 2));
            QCOMPARE(posts.at(i).queryItemValue(u"selectPage"_qs), u"true"_qs);
            // The hash comes from the page being left and holds an ampersand. Posted without
            // percent-encoding, it would be cut there and start a new form item.
            QCOMPARE(posts.at(i).queryItemValue(u"bidResultHash"_qs, QUrl::FullyDecoded),
                     u"h&"_qs + QString::number(i + 1));
            // The page's own bid inputs follow the form's fields.
            QCOMPARE(posts.at(i).queryItemValue(u"bid_"_qs + QString::number(20 * i + 1)),
                     QString::number(0.20 + 0.01 * (20 * i + 1), 'f', 2));
        }

        // 57 and not 58: the keyword held before was merged, not added a second time.
        QCOMPARE(bench->snapshot().size(), 57);
        const auto k3 = bench->keyword(keywordText(3));
        QCOMPARE(k3->CurBid(), u"0.23"_qs);
        QCOMPARE(k3->NewBid(), u"0.23"_qs);
        QCOMPARE(k3->FirstBid(), u"0.33"_qs);
        QCOMPARE(k3->SecondBid(), u"0.28"_qs);
        QCOMPARE(k3->ThirdBid(), QString()); // "n/a" is no amount
        QCOMPARE(k3->URL(), u"http://www.garden.example/3"_qs);
        QCOMPARE(bench->keyword(keywordText(57))->CurBid(), u"0.77"_qs);
    }

    // The engine's site answers the login with a redirection to the account, and may move a page:
    // the connector follows, posts the login once and reads the whole list.
    void redirectionsAreFollowed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location"); // "" for the request's own address, once
        QTest::newRow("login answered by 302 with no body") << loginPostPath << 302 << loginPath;
        // The data function runs before init(), when this row's server does not exist yet. The
        // bare scheme just marks the case, and the test puts the server's full address in its
        // place.
        QTest::newRow("login answered by 303 with the whole address") << loginPostPath << 303 << u"http://"_qs;
        QTest::newRow("list page moved once") << listPath << 301 << QString();
    }

    void redirectionsAreFollowed()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, location);
        // The redirection to the same address is given for one request. If it stayed in force,
        // following it would go round for ever.
        if (location.isEmpty())
            bench->server.setFault(path, SimFault::forNext(1, SimFault::redirectToItself(status)));
        else if (location == u"http://"_qs)
            bench->server.setFault(path, SimFault::redirect(status, bench->server.url(loginPath)));
        else
            bench->server.setFault(path, SimFault::redirect(status, location));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->keywords.Keywords().Count(), 57);
        QCOMPARE(bench->requestsSince(loginPostPath, u"POST"_qs).size(), 1);
        QCOMPARE(model().logins(), 1);
    }

    void updatePostsEveryPageWithItsBids()
    {
        // 25 keywords make a page of 20 and a page of 5, so keywords 2 and 5 are on page 1 and
        // keyword 24 is on page 2.
        fillModel(25);
        bench->getBids();
        // A failed check inside a called function leaves that function alone, not the test, so the
        // test has to stop itself here.
        if (QTest::currentTestFailed())
            return;
        bench->keyword(keywordText(2))->setNewBid(u"0.3"_qs);
        bench->keyword(keywordText(24))->setNewBid(u"0.9"_qs);
        bench->keyword(keywordText(5))->setNewBid(u"0.75"_qs);
        model().faults.refuseBid(keywordText(5));
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(model().logins(), 1); // the login is still fresh

        // Back to page 1, then one post per page with that page's bid inputs.
        const QList<QUrlQuery> posts = listPosts();
        // The posts counted are the update's own. The download's page change, which asked for page
        // 2, is not among them.
        QCOMPARE(posts.size(), 3);
        QCOMPARE(posts.at(0).queryItemValue(u"currentPage"_qs), u"1"_qs);
        QCOMPARE(posts.at(0).queryItemValue(u"pagenumber"_qs), u"1"_qs);
        QCOMPARE(posts.at(1).queryItemValue(u"currentPage"_qs), u"1"_qs);
        // A post that carries bids names no page to go to; this is how it differs from the page
        // change before it.
        QCOMPARE(posts.at(1).queryItemValue(u"pagenumber"_qs), QString());
        // The bid typed as 0.3 is posted in the form's own style, with a dollar sign and two
        // decimals.
        QCOMPARE(posts.at(1).queryItemValue(u"bid_2"_qs, QUrl::FullyDecoded), u"$0.30"_qs);
        // Keyword 1 was not changed, yet its bid is posted too: the whole page goes back, changed
        // or not.
        QCOMPARE(posts.at(1).queryItemValue(u"bid_1"_qs, QUrl::FullyDecoded), u"$0.21"_qs);
        // The item "Page" is repeated once for each row of the page: 20 times on page 1, and 5
        // times with the value 2 on page 2.
        QCOMPARE(posts.at(1).allQueryItemValues(u"Page"_qs).size(), 20);
        // bid_21 is on page 2 and must not be mixed into the post of page 1.
        QVERIFY(!posts.at(1).hasQueryItem(u"bid_21"_qs));
        QCOMPARE(posts.at(2).queryItemValue(u"currentPage"_qs), u"2"_qs);
        QCOMPARE(posts.at(2).queryItemValue(u"bid_24"_qs, QUrl::FullyDecoded), u"$0.90"_qs);
        QCOMPARE(posts.at(2).allQueryItemValues(u"Page"_qs), QStringList(5, u"2"_qs));

        QCOMPARE(model().row(keywordText(2))->bid, u"0.30"_qs);
        QCOMPARE(model().row(keywordText(24))->bid, u"0.90"_qs);
        // The reply pages are read back: the refused change keeps the bid the engine shows.
        QCOMPARE(bench->keyword(keywordText(2))->CurBid(), u"0.30"_qs);
        QCOMPARE(bench->keyword(keywordText(5))->CurBid(), u"0.25"_qs);
        // The 0.75 asked for is replaced as well, so the keyword no longer looks changed after the
        // refusal.
        QCOMPARE(bench->keyword(keywordText(5))->NewBid(), u"0.25"_qs);
    }

    // A bid input whose value is not an amount, or that is not one whole tag, is neither posted (a
    // page change posts the page's bid inputs back, and the engine takes what they hold) nor taken
    // as the keyword's bid; the log names the keyword as it stands, also where its text holds the
    // login name's letters. A value written with a character reference is read, and posted, as the
    // amount it stands for.
    void aBidThatIsNoAmountIsNeitherReadNorPosted_data()
    {
        // A text with "%n" is the input's whole HTML, where %n stands for the row's number. Any
        // other text is just the value put into the usual input.
        QTest::addColumn<QString>("shown"); // the bid input's value, or its whole HTML
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("read"); // the value read ("" when the bid is not read)
        QTest::newRow("the start of a tag") << u"<input type="_qs << user << keywordText(3) << QString();
        QTest::newRow("a letter before, a quote after") << u"t0.50\""_qs << user << keywordText(3) << QString();
        QTest::newRow("no digit after the point") << u"0.d"_qs << user << keywordText(3) << QString();
        QTest::newRow("below zero") << u"-0.25"_qs << user << keywordText(3) << QString();
        QTest::newRow("a keyword holding the login's letters")
            << u"0.d"_qs << u"brand"_qs << u"Brand Terms"_qs << QString();
        // The input lost its value and its end and runs into the next tag: "1" is that tag's.
        QTest::newRow("a tag that lost its end")
            << u"<input type=\"text\" name=\"bid_%n\" vinput type=\"checkbox\" name=\"pause_%n\" value=\"1\">"_qs
            << user << keywordText(3) << QString();
        // Character reference 48 is the digit 0, so the value reads as 0.23, which is also the
        // model's bid for the third row.
        QTest::newRow("a value written with a character reference")
            << u"<input type=\"text\" name=\"bid_%n\" value=\"&#48;.23\">"_qs << user << keywordText(3) << u"0.23"_qs;
    }

    void aBidThatIsNoAmountIsNeitherReadNorPosted()
    {
        QFETCH(QString, shown);
        QFETCH(QString, login);
        QFETCH(QString, keyword);
        QFETCH(QString, read);
        // Two pages are needed, because it is the change from page 1 to page 2 that posts the bid
        // inputs back.
        fillModel(25);
        // The model's rows count from 0, so index 2 is the third keyword, whose input is bid_3 and
        // whose bid is 0.23.
        model().rows[2].keyword = keyword;
        model().userName = login;
        // The connector made in init() has the default login, so one with this row's login is
        // created.
        QVERIFY(bench->create(engine, login, password));
        if (shown.contains(u"%n"_qs))
            party->options.bidInputHtml.insert(keyword, shown);
        else
            party->options.shownBids.insert(keyword, shown);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // The page change posted the amounts read, not that text.
        QCOMPARE(listPosts().size(), 1);
        QCOMPARE(listPosts().constFirst().queryItemValue(u"bid_3"_qs), read);
        // queryItemValue() gives an empty text both for a missing item and for an empty one. This
        // check tells them apart: an unread bid must be left out, not posted empty.
        QCOMPARE(listPosts().constFirst().hasQueryItem(u"bid_3"_qs), !read.isEmpty());
        // The next row is unharmed: one bad input does not stop the rest of the page from being
        // read and posted.
        QCOMPARE(listPosts().constFirst().queryItemValue(u"bid_4"_qs), u"0.24"_qs);
        // The page change must not alter the engine's own bid, whatever the input showed.
        QCOMPARE(model().row(keyword)->bid, u"0.23"_qs);
        QCOMPARE(bench->keyword(keyword)->CurBid(), read);
        QCOMPARE(bench->keyword(keyword)->NewBid(), read);
        const QByteArray log = bench->env.errorLog();
        if (read.isEmpty()) {
            // In the row whose input lost its end, the value logged is the "1" of the tag it ran
            // into, not the whole HTML.
            const QString value = shown.contains(u"%n"_qs) ? u"1"_qs : shown;
            const QByteArray line = "frmConnectSprinks_RetrieveKeywordAndField error: 1 bid(s) of page 1 are no "
                                    "amount read whole (the first: the bid \"" +
                                    value.toUtf8() + "\" of the keyword \"" + keyword.toUtf8() +
                                    "\"); they are neither read nor posted.";
            QVERIFY2(log.contains(line), log.constData());
        } else {
            QVERIFY2(!log.contains("RetrieveKeywordAndField"), log.constData());
        }

        // An update posts every other bid input, and that one only when it was read.
        bench->keyword(keyword)->setNewBid(u"0.55"_qs);
        bench->keyword(keywordText(4))->setNewBid(u"0.66"_qs);
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        if (read.isEmpty()) {
            for (const QUrlQuery& post : listPosts())
                QVERIFY(!post.hasQueryItem(u"bid_3"_qs));
        }
        // Without a readable input the new bid of 0.55 has nowhere to go and the engine keeps
        // 0.23. The update still ends with code 0, and keyword 4 on the same page gets its 0.66.
        QCOMPARE(model().row(keyword)->bid, read.isEmpty() ? u"0.23"_qs : u"0.55"_qs);
        QCOMPARE(model().row(keywordText(4))->bid, u"0.66"_qs);
    }

    // However many bid inputs of a page went wrong, the log has one line for the page.
    void theBidsNotReadAreLoggedOneLineAPage()
    {
        fillModel(25);
        // Spoils 22 bids: keywords 2 to 20 on page 1, which are 19, and keywords 21 to 23 on page
        // 2, which are 3.
        for (int i = 2; i <= 23; ++i)
            party->options.shownBids.insert(keywordText(i), u"n/a"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QByteArray log = bench->env.errorLog();
        // Two pages with bad bids give two lines, each with its own count and the first keyword
        // concerned.
        QCOMPARE(log.count("RetrieveKeywordAndField"), 2);
        QVERIFY2(log.contains("error: 19 bid(s) of page 1 are no amount read whole (the first: the bid \"n/a\" of "
                              "the keyword \"garden item 2\")"),
                 log.constData());
        QVERIFY2(log.contains("error: 3 bid(s) of page 2 are no amount read whole (the first: the bid \"n/a\" of "
                              "the keyword \"garden item 21\")"),
                 log.constData());
    }

    // Text of a page read as Windows-1252 that holds the UTF-8 bytes of a line break (U+2028,
    // U+0085) would write those bytes back into the log and split its line for a UTF-8 viewer: they
    // are blanked as the other line breaks are.
    void aLogLineStaysOneLine()
    {
        fillModel(25);
        party->charset = SimPageParty::Charset::Windows1252;
        // Written as Windows-1252, the first three special characters are the bytes E2 80 A8, the
        // UTF-8 form of U+2028. The last two are C2 85, the form of U+0085.
        const QString keyword = u"garden \u00E2\u20AC\u00A8item \u00C2\u2026x"_qs;
        model().rows[2].keyword = keyword;
        party->options.shownBids.insert(keyword, u"n/a"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        const QByteArray log = bench->env.errorLog();
        QVERIFY(!log.contains("\xE2\x80\xA8"));
        QVERIFY(!log.contains("\xC2\x85"));
        // Each of the two byte sequences becomes a single blank, which next to the blank already
        // there makes two. The line end that follows is the log's own.
        QVERIFY2(log.contains("of the keyword \"garden  item  x\"); they are neither read nor posted.\r\n"),
                 log.constData());
    }

    // The walk follows what the pages say: their own range and their next link, whatever page
    // size the engine data file names; a read that ends short of the total the pages state fails.
    void theWalkFollowsThePages_data()
    {
        QTest::addColumn<int>("keywords");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("statedTotal");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QByteArray>("logged");
        // 125 keywords at 25 a page are 5 pages, so 4 posts. Counting with the file's 20 would
        // expect 7 pages.
        QTest::newRow("25 a page against the file's 20")
            << 125 << 25 << QString() << u"GetBidsCompleted|0|"_qs << 4 << QByteArray();
        // The model has pages of 20 and 10 keywords, but the pages state 45. After one post the
        // walk has 30, and the download fails instead of passing a short list off as whole.
        QTest::newRow("pages ending short of their total")
            << 30 << 20 << u"45"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << 1
            << QByteArray("frmConnectSprinks_GetAllPageKeywordBidsd error: The pages end after 30 of the 45 "
                          "keywords they state.");
    }

    void theWalkFollowsThePages()
    {
        QFETCH(int, keywords);
        QFETCH(int, pageSize);
        QFETCH(QString, statedTotal);
        QFETCH(QString, completion);
        QFETCH(int, posts);
        QFETCH(QByteArray, logged);
        fillModel(keywords);
        // Has to come after fillModel(), which sets the page size back to 20.
        model().pageSize = pageSize;
        party->options.statedTotal = statedTotal;
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(listPosts().size(), posts);
        if (logged.isEmpty()) {
            QCOMPARE(bench->snapshot().size(), keywords + 1); // and the keyword held before
            QCOMPARE(bench->keyword(keywordText(keywords))->CurBid(), QString::number(0.20 + 0.01 * keywords, 'f', 2));
        } else {
            // Just the kept keyword is left: the 30 keywords read before the failure are not
            // added.
            QCOMPARE(bench->snapshot().size(), 1);
            QVERIFY2(bench->env.errorLog().contains(logged), bench->env.errorLog().constData());
        }
    }

    // The pages the first page counts are read within the bound of every page walk, and a page
    // that shows the rows of a page read before fails the download.
    void theKeywordPagesAreReadWithinTheirBound_data()
    {
        QTest::addColumn<QString>("statedTotal");
        QTest::addColumn<bool>("firstPageOnly");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QByteArray>("logged");
        // A total far beyond 32 bits. The page count is refused from the first page alone, before
        // any page is posted.
        QTest::newRow("more pages than the bound")
            << u"99999999999999"_qs << false << 0
            << QByteArray("frmConnectSprinks_GetAllPageKeywordBidsd error: The pages go on beyond 5000 pages in this "
                          "run; the list read is not whole.");
        // 100000 keywords at 20 a page come to 5000, and a total of this size is already refused
        // without a post.
        QTest::newRow("just over the bound")
            << u"100000"_qs << false << 0
            << QByteArray("frmConnectSprinks_GetAllPageKeywordBidsd error: The pages go on beyond 5000 pages in this "
                          "run; the list read is not whole.");
        // The one post, meant to bring page 2, is answered with page 1 again. The repeat is
        // noticed at once, so its rows are not counted as new ones.
        QTest::newRow("every page the first")
            << QString() << true << 1
            << QByteArray("frmConnectSprinks_GetAllPageKeywordBidsd error: A page repeats a page already read.");
    }

    void theKeywordPagesAreReadWithinTheirBound()
    {
        QFETCH(QString, statedTotal);
        QFETCH(bool, firstPageOnly);
        QFETCH(int, posts);
        QFETCH(QByteArray, logged);
        // The model keeps the 57 keywords from init(). What varies is the total the pages state
        // and which page they show.
        party->options.statedTotal = statedTotal;
        party->options.firstPageOnly = firstPageOnly;
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs});
        QCOMPARE(listPosts().size(), posts);
        QCOMPARE(bench->snapshot().size(), 1);
        QVERIFY2(bench->env.errorLog().contains(logged), bench->env.errorLog().constData());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("completion");
        // How many requests go to the log-out address, and in the next column the balances shown
        // before the run ends. Together they tell how far the run got.
        QTest::addColumn<int>("logouts");
        QTest::addColumn<QStringList>("balances");
        QTest::newRow("login refused") << u"refuse"_qs << u"GetBidsCompleted|200101|Login Fail."_qs << 0
                                       << QStringList();
        // The site shows this user as already logged in, and the connector logs out once before it
        // ends. When the zero balance comes in answer to the login itself, as in the next row,
        // there is no log-out.
        QTest::newRow("logged in with $0") << u"zero logged in"_qs
                                           << u"GetBidsCompleted|200104|YOUR SPRINKS ACCOUNT HAS A $0 BALANCE - "
                                              "Log out!"_qs
                                           << 1 << QStringList{u"$0.00"_qs};
        QTest::newRow("login answers $0")
            << u"zero after login"_qs
            << u"GetBidsCompleted|200105|YOUR SPRINKS ACCOUNT HAS A $0 BALANCE. Please add money to your account."_qs
            << 0 << QStringList{u"$0.00"_qs};
        // Somebody else's session is open. The connector logs out and starts over, but the site
        // goes on showing the other user, so it gives up after 3 log-outs and 3 reads of the login
        // page.
        QTest::newRow("another login, restarts end")
            << u"other user"_qs << u"GetBidsCompleted|200101|Login Fail."_qs << 3 << QStringList();
        // An empty answer and, in the next row, a dropped connection end with the same text; the
        // codes 200102 and 200103 tell them apart.
        QTest::newRow("login page empty")
            << u"empty login page"_qs << u"GetBidsCompleted|200102|Unable to Connect to Sprink"_qs << 0
            << QStringList();
        QTest::newRow("login page unreachable")
            << u"drop login page"_qs << u"GetBidsCompleted|200103|Unable to Connect to Sprink"_qs << 0 << QStringList();
        QTest::newRow("no login form") << u"no login form"_qs << u"GetBidsCompleted|200105|Unable to get login page"_qs
                                       << 0 << QStringList();
        // From here on the login has succeeded, so the balance of 25.00 is shown before the list
        // fails.
        QTest::newRow("manage-listing page unreachable")
            << u"drop list"_qs << u"GetBidsCompleted|200106|Get ManageListing page fail"_qs << 0
            << QStringList{u"25.00"_qs};
        QTest::newRow("first page without its form")
            << u"fail page 1"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << 0
            << QStringList{u"25.00"_qs};
        // Pages 1 and 2 are read well and the last of the three fails; their 40 keywords must not
        // reach the list.
        QTest::newRow("later page without its form")
            << u"fail page 3"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << 0
            << QStringList{u"25.00"_qs};
        QTest::newRow("page size empty") << u"no page size"_qs
                                         << u"GetBidsCompleted|20400|Error occured while initialize connect."_qs << 0
                                         << QStringList();
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, completion);
        QFETCH(int, logouts);
        QFETCH(QStringList, balances);
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        if (setup == u"refuse"_qs)
            model().faults.refuseLogin = true;
        if (setup == u"zero logged in"_qs) {
            // The model's "0" is shown as "$0.00" in the ShowBalance event.
            model().balance = u"0"_qs;
            party->options.loggedInUser = user;
        }
        if (setup == u"zero after login"_qs)
            model().balance = u"0"_qs;
        if (setup == u"other user"_qs)
            party->options.loggedInUser = u"someone-else"_qs;
        if (setup == u"empty login page"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, QByteArray()));
        if (setup == u"drop login page"_qs)
            bench->server.setFault(loginPath, SimFault::closeWithoutAnswer());
        // The page has the words of the login page but no form, so the words alone do not get the
        // connector past this step.
        if (setup == u"no login form"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, "<html>LOG IN TO YOUR ACCOUNT later</html>"));
        if (setup == u"drop list"_qs)
            bench->server.setFault(listPath, SimFault::closeWithoutAnswer());
        if (setup == u"fail page 1"_qs)
            model().faults.failPage = 1;
        if (setup == u"fail page 3"_qs)
            model().faults.failPage = 3;
        // The setting is emptied after init() made the connector, so the failure shows that it
        // counts at the time of the run.
        if (setup == u"no page size"_qs)
            bench->setEngineKey(u"DefaultKeywordSize"_qs, QString());

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(logoutPath), logouts);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), balances);
        // A failed download removes and adds nothing.
        QCOMPARE(bench->snapshot().size(), 1);
        QCOMPARE(bench->keyword(u"kept keyword"_qs)->CurBid(), u"0.40"_qs);
        // One read at the start and one after each of two restarts.
        if (setup == u"other user"_qs)
            QCOMPARE(bench->requestsTo(loginPath), 3);
    }

    void loginReuse_data()
    {
        QTest::addColumn<int>("laterMinutes");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("12 minutes: posts at once") << 12 << true;
        QTest::newRow("13 minutes: reads the pages first") << 13 << false;
    }

    void loginReuse()
    {
        QFETCH(int, laterMinutes);
        QFETCH(bool, fresh);
        fillModel(5);
        // One second before the full hour, so a minute of the clock turns right after the login.
        bench->env.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 59, 59)));
        bench->getBids();
        bench->keyword(keywordText(1))->setNewBid(u"0.55"_qs);
        // The clock moves on by one second less than the minutes named. 12 gives 11 min 59 s and
        // the time 10:11:58; 13 gives 12 min 59 s and 10:12:58. Counted in turns of the clock's
        // minute since 9:59 these are 12 and 13, and the second makes the login stale.
        bench->env.clock.advance(laterMinutes * 60000 - 1000);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // This message belongs to reading the pages anew, so it appears just when the login is no
        // longer fresh.
        QCOMPARE(bench->events.contains(u"State|Update Bids in Sprinks -Connecting... |0|20"_qs), !fresh);
        // The session is still open: a fresh read finds the account logged in and posts no login.
        QCOMPARE(model().logins(), 1);
        // The download's own read of the login page is included: 1 means the update read none, 2
        // that it began there again.
        QCOMPARE(bench->requestsTo(loginPath), fresh ? 1 : 2);
        QCOMPARE(model().row(keywordText(1))->bid, u"0.55"_qs);
    }

    void anUpdateAddsTheKeywordsItReadBackOnlyWhenItSucceeds_data()
    {
        QTest::addColumn<int>("failPage");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<int>("keywords");
        // Page number 0 matches no page, so this row runs without a fault.
        QTest::newRow("succeeded: the engine's keywords are added") << 0 << u"UpdateBidsCompleted|0|"_qs << 25;
        QTest::newRow("page 2 without its form: the keywords of page 1 are not added")
            << 2 << u"UpdateBidsCompleted|200107|Retrieving keyword bid failed."_qs << 1;
    }

    void anUpdateAddsTheKeywordsItReadBackOnlyWhenItSucceeds()
    {
        QFETCH(int, failPage);
        QFETCH(QString, completion);
        QFETCH(int, keywords);
        fillModel(25);
        // The one keyword held. On success the engine's other 24 join it, which makes 25; on
        // failure it stays alone.
        bench->addKeyword(keywordText(3), u"0.23"_qs, u"0.45"_qs);
        model().faults.failPage = failPage;
        bench->run(u"Update"_qs); // not logged in: the pages are read first, then posted and read back
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->snapshot().size(), keywords);
        QVERIFY(bench->keyword(keywordText(3)));
    }

    void anEmptyFormCollectionFailsTheUpdate()
    {
        // With no keywords at the engine, the download leaves no page of bid inputs to post. The
        // keyword added by hand afterwards has no place in a form, and the update ends with 200300
        // instead of reporting success.
        fillModel(0);
        bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->addKeyword(u"lonely"_qs, u"0.40"_qs, u"0.50"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200300|Update Bid failed"_qs});
    }

    void cancelledRunsEndWithTheCancelCode_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("completion");
        // The two actions have their own cancel codes. 200101 is also the code of a failed login,
        // so just the text tells the two apart.
        QTest::newRow("get bids") << u"GetBids"_qs << u"GetBidsCompleted|200101|Connection Cancelled"_qs;
        QTest::newRow("update") << u"Update"_qs << u"UpdateBidsCompleted|200201|Connection Cancelled"_qs;
    }

    void cancelledRunsEndWithTheCancelCode()
    {
        QFETCH(QString, action);
        QFETCH(QString, completion);
        // After a download the login is fresh, so the update goes straight to the list page, where
        // the fault below holds it.
        if (action == u"Update"_qs)
            bench->getBids();
        if (QTest::currentTestFailed())
            return;
        // Taken after the download, whose requests to the same path are counted too.
        const int before = bench->requestsTo(listPath);
        // Set after the download, which would otherwise never finish. The list request then stays
        // open, so the cancel has to break a request in progress.
        bench->server.setFault(listPath, SimFault::hang());
        bench->run(action);
        // Disconnecting before the request has arrived would test a cancel at some earlier step,
        // such as the login.
        QTRY_COMPARE(bench->requestsTo(listPath), before + 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
    }

    void actionIgnoresLetterCase()
    {
        // The action in small letters runs the normal download, and the completion event still has
        // its usual spelling.
        bench->run(u"getbids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
    }
};

QTEST_MAIN(tst_frmConnectSprinks)
#include "tst_frmConnectSprinks.moc"
