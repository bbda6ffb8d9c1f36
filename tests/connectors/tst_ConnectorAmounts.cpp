#include "ConnectorBench.h"
#include "ConnectorStatusRelay.h"
#include "LycosParty.h"
#include "NumberText.h"
#include "SprinksParty.h"
#include "TestMain.h"
#include "XuppaParty.h"
#include "modCommon.h"

// Amounts and counts of a thousand and more through every engine's wire, under a decimal point and
// under a decimal comma: the engine shows its bids grouped ("1,250.00"); a download reads each once,
// to its value; an update posts what the user meant and the engine holds it afterwards; a bid the
// update does not change goes back as it came. The counts a page states ("of 1,100") are read whole.

namespace {

const QString user = u"adv"_qs;
const QString password = u"pw-secret"_qs;

void useLocale(const QString& name)
{
    if (name == u"de")
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    else if (name == u"fr")
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    else
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// What the simulated engine holds of a keyword's bid, read as the engine reads it; -1 when it holds
// no bid it could read.
double held(const SimEngineModel& model, const QString& keyword)
{
    const SimKeywordRow* row = model.row(keyword);
    return row ? SimEngineModel::bidValue(row->bid).value_or(-1.0) : -1.0;
}

// A new bid as the program holds one it computed or the user typed: the user's form.
QString userForm(double value)
{
    return NumberText::formatPattern(value, u"#0.00");
}

} // namespace

class tst_ConnectorAmounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    // An update run that ends in success.
    bool update()
    {
        bench->runToEnd(u"Update"_qs);
        return bench->completions().size() == 1 &&
               bench->completions().first().startsWith(u"UpdateBidsCompleted|0|"_qs);
    }

    // The engine's account (its party installed): "big shoes" at the bid the engine shows, "red
    // shoes" at 0.50, the balance, read by a download that succeeds (its events recorded); the
    // engine's model.
    SimEngineModel& readBigAndRed(const QString& engine, const QString& bigBid, const QString& balance = u"125.40"_qs)
    {
        SimEngineModel& model = bench->engines.model(engine);
        model.userName = user;
        model.password = password;
        model.balance = balance;
        model.addKeyword(u"big shoes"_qs, bigBid, u"http://www.mysite.example/big"_qs);
        model.addKeyword(u"red shoes"_qs, u"0.50"_qs, u"http://www.mysite.example/red"_qs);
        [&] {
            QVERIFY(bench->start());
            QVERIFY(bench->create(engine, user, password));
            // (The download's events stay recorded.)
            bench->runToEnd(u"GetBids"_qs);
            QVERIFY2(bench->completions() == QStringList{u"GetBidsCompleted|0|"_qs}, bench->env.errorLog().constData());
            QVERIFY(bench->keyword(u"big shoes"_qs) && bench->keyword(u"red shoes"_qs));
        }();
        return model;
    }

    // A page-reading engine whose party the test tunes.
    template <class Party> Party* startParty(const QString& engine)
    {
        bench = std::make_unique<ConnectorBench>();
        bench->engines.setDataFile(ConnectorBench::dataFile());
        Party* party = bench->installParty<Party>(engine, user, password, u"125.40"_qs);
        if (!bench->start() || !bench->create(engine, user, password))
            return nullptr;
        return party;
    }

private slots:
    void cleanup()
    {
        useLocale(u"en"_qs);
        if (bench)
            ConnectorBench::close(bench, {password.toUtf8()}, "Error.log holds the password");
    }

    void everyEnginePostsLargeAmountsAsMeant_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        for (const char* engine : {"Espotting", "BrainFox", "Epilot", "Kanoodle.com", "SearchFeed", "FindWhat",
                                   "Enhance", "7Search", "Sprinks.com", "Xuppa(Bay9)", "Lycos"}) {
            for (const char* locale : {"en", "de", "fr"})
                QTest::addRow("%s, %s", engine, locale) << QString::fromLatin1(engine) << QString::fromLatin1(locale);
        }
    }

    void everyEnginePostsLargeAmountsAsMeant()
    {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        useLocale(locale);
        bench = std::make_unique<ConnectorBench>();
        bench->engines.setDataFile(ConnectorBench::dataFile());
        bench->engines.installAll(bench->server);
        SimEngineModel& model = readBigAndRed(engine, u"1,250.00"_qs);
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<clsKeyword> big = bench->keyword(u"big shoes"_qs);
        const std::shared_ptr<clsKeyword> red = bench->keyword(u"red shoes"_qs);
        QCOMPARE(modCommon::ParseAmount(big->CurBid()), 1250.0f);
        // (A FindWhat download leaves the new bid of a keyword it adds empty.)
        if (!big->NewBid().isEmpty())
            QCOMPARE(modCommon::ParseAmount(big->NewBid()), 1250.0f);

        // Another keyword's change: the large bid goes back as it came, or not at all.
        red->setNewBid(userForm(0.6));
        QVERIFY2(update(),
                 qPrintable(bench->completions().join(u'\n') + u'\n' + QString::fromUtf8(bench->env.errorLog())));
        QCOMPARE(held(model, u"red shoes"_qs), 0.6);
        QCOMPARE(held(model, u"big shoes"_qs), 1250.0);

        // The large bid itself changed, typed in the user's form.
        big->setNewBid(userForm(12345.5));
        QVERIFY2(update(),
                 qPrintable(bench->completions().join(u'\n') + u'\n' + QString::fromUtf8(bench->env.errorLog())));
        QCOMPARE(held(model, u"big shoes"_qs), 12345.5);
        QCOMPARE(held(model, u"red shoes"_qs), 0.6);
    }

    // A bid an engine shows is read in the form its edition writes: "1,000" is a thousand and
    // "1.000" one where a point is the decimal mark; where the form is not known (Espotting's
    // editions for lands that write a decimal comma) a text that reads two ways is no amount, and
    // "1,00,0" is none anywhere. A bid that is no amount is neither the keyword's bid (in the window
    // nor in the account's files) nor posted by an update of another keyword: the engine keeps what
    // it has.
    void aBidIsReadInTheEnginesForm_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("bid"); // -1: no amount
        for (const char* engine : {"Espotting", "Espotting(DE)", "BrainFox", "Epilot", "Kanoodle.com", "SearchFeed",
                                   "FindWhat", "Enhance", "7Search", "Sprinks.com", "Xuppa(Bay9)", "Lycos"}) {
            const bool known = QLatin1String(engine) != QLatin1String("Espotting(DE)");
            for (const char* locale : {"en", "de", "fr"}) {
                QTest::addRow("%s, a thousand or one, comma, %s", engine, locale)
                    << QString::fromLatin1(engine) << QString::fromLatin1(locale) << u"1,000"_qs
                    << (known ? 1000.0 : -1.0);
                QTest::addRow("%s, a thousand or one, point, %s", engine, locale)
                    << QString::fromLatin1(engine) << QString::fromLatin1(locale) << u"1.000"_qs
                    << (known ? 1.0 : -1.0);
                QTest::addRow("%s, no amount, %s", engine, locale)
                    << QString::fromLatin1(engine) << QString::fromLatin1(locale) << u"1,00,0"_qs << -1.0;
            }
        }
    }

    void aBidIsReadInTheEnginesForm()
    {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(double, bid);
        useLocale(locale);
        bench = std::make_unique<ConnectorBench>();
        bench->engines.setDataFile(ConnectorBench::dataFile());
        if (engine == u"Sprinks.com"_qs)
            bench->installParty<SprinksParty>(engine, user, password, u"125.40"_qs)
                ->options.shownBids.insert(u"big shoes"_qs, shown);
        else if (engine == u"Xuppa(Bay9)"_qs)
            bench->installParty<XuppaParty>(engine, user, password, u"125.40"_qs)
                ->options.shownBids.insert(u"big shoes"_qs, shown);
        else
            bench->engines.installAll(bench->server);
        SimEngineModel& model = readBigAndRed(engine, shown);
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<clsKeyword> big = bench->keyword(u"big shoes"_qs);
        const std::shared_ptr<clsKeyword> red = bench->keyword(u"red shoes"_qs);
        const QString held = bid < 0 ? QString() : NumberText::formatPattern(bid, u"##0.00");
        QCOMPARE(big->CurBid(), held);
        if (!big->NewBid().isEmpty()) // (a FindWhat download leaves the new bid empty)
            QCOMPARE(big->NewBid(), held);

        red->setNewBid(userForm(0.6));
        QVERIFY2(update(),
                 qPrintable(bench->completions().join(u'\n') + u'\n' + QString::fromUtf8(bench->env.errorLog())));
        QCOMPARE(::held(model, u"red shoes"_qs), 0.6);
        if (bid < 0)
            QCOMPARE(model.row(u"big shoes"_qs)->bid, shown); // as the engine had it: nothing posted
        else
            QCOMPARE(::held(model, u"big shoes"_qs), bid);
        const QStringList files = bench->filesHold();
        QVERIFY2(
            files.contains(u"big shoes|"_qs + (bid < 0 ? QString() : NumberText::formatPointPattern(bid, u"0.00"))),
            qPrintable(files.join(u'\n')));
        QVERIFY2(files.contains(u"red shoes|0.60"_qs), qPrintable(files.join(u'\n')));
    }

    // A balance an engine shows is read in the form it writes: "1,000" is a thousand where a point
    // is the decimal mark, and the account's window shows it so in the user's form; where the
    // engine's form is not known it reads two ways and is shown as nothing.
    void aBalanceIsReadInTheEnginesForm_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("known");
        for (const char* engine : {"Espotting", "Espotting(DE)", "Epilot", "Kanoodle.com", "SearchFeed", "FindWhat",
                                   "7Search", "Sprinks.com", "Xuppa(Bay9)", "Lycos"}) {
            for (const char* locale : {"en", "de", "fr"})
                QTest::addRow("%s, %s", engine, locale) << QString::fromLatin1(engine) << QString::fromLatin1(locale)
                                                        << (QLatin1String(engine) != QLatin1String("Espotting(DE)"));
        }
    }

    void aBalanceIsReadInTheEnginesForm()
    {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(bool, known);
        useLocale(locale);
        bench = std::make_unique<ConnectorBench>();
        bench->engines.setDataFile(ConnectorBench::dataFile());
        bench->engines.installAll(bench->server);
        readBigAndRed(engine, u"0.40"_qs, u"1,000"_qs);
        if (QTest::currentTestFailed())
            return;
        const QStringList shown = bench->recorded(u"ShowBalance"_qs);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(ConnectorStatusRelay::balanceText(shown.last()),
                 known ? u"Balance: "_qs + NumberText::formatPattern(1000, u"###0.00#") : QString());
    }

    // A count a page states is read whole, its thousands grouped by the mark the page writes, so a
    // walk that the pages end short of it fails (logged) and leaves the account's keywords as they
    // were: the Sprinks keyword list ("Showing 1-25 of 1,100", its third page without a next link),
    // the Lycos keyword pages ("Page 1 of 1,234 (", the eleventh page no keyword page) and the Lycos
    // web-site list ("Page 1 of 1,234 (", its second page the first again).
    void aStatedCountIsReadWhole_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("logged");
        const QList<std::pair<QString, QString>> marks{{u"comma"_qs, u","_qs},
                                                       {u"point"_qs, u"."_qs},
                                                       {u"no-break blank"_qs, u"\u00A0"_qs},
                                                       {u"narrow no-break blank"_qs, u"\u202F"_qs}};
        for (const auto& [markName, mark] : marks) {
            for (const char* locale : {"en", "de", "fr"}) {
                QTest::addRow("Sprinks keywords, %s, %s", qPrintable(markName), locale)
                    << u"sprinks"_qs << mark << QString::fromLatin1(locale)
                    << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs
                    << u"The pages end after 75 of the 1100 keywords they state."_qs;
                QTest::addRow("Lycos keyword pages, %s, %s", qPrintable(markName), locale)
                    << u"lycos keywords"_qs << mark << QString::fromLatin1(locale)
                    << u"GetBidsCompleted|200106|Unable to retrieve keyword bids from "_qs
                    << u"m_sKeywordFormStart or m_sKeywordFormEnd."_qs;
                QTest::addRow("Lycos web-site list, %s, %s", qPrintable(markName), locale)
                    << u"lycos web sites"_qs << mark << QString::fromLatin1(locale)
                    << u"GetBidsCompleted|200104|Unable get into Account Manager"_qs << u"Number of page=1234"_qs;
            }
        }
    }

    void aStatedCountIsReadWhole()
    {
        QFETCH(QString, walk);
        QFETCH(QString, mark);
        QFETCH(QString, locale);
        QFETCH(QString, completion);
        QFETCH(QString, logged);
        useLocale(locale);
        if (walk == u"sprinks"_qs) {
            SprinksParty* party = startParty<SprinksParty>(u"Sprinks.com"_qs);
            QVERIFY(party);
            party->options.countMark = mark;
            party->options.pageWithoutNextLink = 3;
            SimEngineModel& model = bench->engines.model(u"Sprinks.com"_qs);
            model.pageSize = 25;
            for (int i = 1; i <= 1100; ++i)
                model.addKeyword(u"keyword "_qs + QString::number(i), u"0.50"_qs, u"http://www.mysite.example/"_qs);
        } else {
            LycosParty* party = startParty<LycosParty>(u"Lycos"_qs);
            QVERIFY(party);
            party->options.countMark = mark;
            SimEngineModel& model = bench->engines.model(u"Lycos"_qs);
            if (walk == u"lycos keywords"_qs) {
                party->options.statedKeywordPages = 1234;
                model.faults.failPage = 11;
            } else {
                party->options.statedListPages = 1234;
                party->options.sitesPerListPage = 1;
                party->options.firstListPageOnly = true;
            }
            model.addKeyword(u"keyword 1"_qs, u"0.50"_qs, u"http://www.mysite.example/"_qs);
            model.addKeyword(u"keyword 2"_qs, u"0.50"_qs, u"http://www.mysite.example/"_qs).webSite = u"2"_qs;
        }
        bench->addKeyword(u"keyword 1"_qs, u"0.30"_qs);
        bench->keyword(u"keyword 1"_qs)->setsource(3);
        const QStringList before = bench->filesHold();
        QCOMPARE(before, QStringList{u"keyword 1|0.30"_qs});

        bench->runToEnd(u"GetBids"_qs, 60000);
        QCOMPARE(bench->completions().size(), 1);
        QVERIFY2(bench->completions().first().startsWith(completion),
                 qPrintable(bench->completions().first() + u'\n' + QString::fromUtf8(bench->env.errorLog())));
        QVERIFY2(bench->env.errorLog().contains(logged.toUtf8()), bench->env.errorLog().constData());
        QCOMPARE(bench->snapshot(), QStringList{u"keyword 1|0.30|0.30|3|"_qs});
        QCOMPARE(bench->filesHold(), before);
    }
};

QUORLEN_TEST_MAIN(tst_ConnectorAmounts)
#include "tst_ConnectorAmounts.moc"
