#include "ConnectorBench.h"
#include "NumberText.h"
#include "TestMain.h"
#include "modCommon.h"

// Amounts of a thousand and more through every engine's wire, under a decimal point and under a
// decimal comma: the engine shows its bids grouped ("1,250.00"); a download reads each once, to its
// value; an update posts what the user meant and the engine holds it afterwards; a bid the update
// does not change goes back as it came.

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
        SimEngineModel& model = bench->engines.model(engine);
        model.userName = user;
        model.password = password;
        model.balance = u"125.40"_qs;
        model.addKeyword(u"big shoes"_qs, u"1,250.00"_qs, u"http://www.mysite.example/big"_qs);
        model.addKeyword(u"red shoes"_qs, u"0.50"_qs, u"http://www.mysite.example/red"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));

        bench->getBids();
        const std::shared_ptr<clsKeyword> big = bench->keyword(u"big shoes"_qs);
        const std::shared_ptr<clsKeyword> red = bench->keyword(u"red shoes"_qs);
        QVERIFY(big && red);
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
};

QUORLEN_TEST_MAIN(tst_ConnectorAmounts)
#include "tst_ConnectorAmounts.moc"
