#include "ConnectorBench.h"
#include "TestMain.h"
#include "frmConnectGoogle.h"
#include "modCommon.h"

#include <QTest>

namespace {

const QString user = u"adv-google"_qs;
const QString password = u"G00gle-secret"_qs;

// The Google sections of the shipped engine data file.
QStringList googleSections()
{
    QStringList names;
    for (const QString& section : modCommon::ReadINISections(ConnectorBench::dataFile())) {
        if (section.contains(u"Google"_qs, Qt::CaseInsensitive))
            names << section;
    }
    return names;
}

} // namespace

class tst_frmConnectGoogle : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    frmConnectGoogle* google() const { return qobject_cast<frmConnectGoogle*>(bench->connector.get()); }

private slots:
    void init() { bench = std::make_unique<ConnectorBench>(); }
    void cleanup() { ConnectorBench::close(bench); }

    // Every edition the engine data file ships gets the connector, and so does one that a
    // downloaded file adds: the rule takes every name that contains "Google".
    void everyGoogleEditionGetsTheConnector_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("google");
        const QStringList shipped = googleSections();
        QCOMPARE(shipped, (QStringList{u"Google"_qs, u"Google(CN)"_qs, u"Google(DE)"_qs, u"Google(FR)"_qs,
                                       u"Google(IT)"_qs, u"Google(ES)"_qs, u"Google(SP)"_qs}));
        for (const QString& name : shipped)
            QTest::newRow(qPrintable(name)) << name << true;
        QTest::newRow("another case") << u"google(de)"_qs << true;
        QTest::newRow("a later edition") << u"Google(UK)"_qs << true;
        QTest::newRow("not Google") << u"Sprinks.com"_qs << false;
        QTest::newRow("no connector") << u"Overture"_qs << false;
    }

    void everyGoogleEditionGetsTheConnector()
    {
        QFETCH(QString, engine);
        QFETCH(bool, google);
        QCOMPARE(ConnectorRegistry::hasConnector(engine), google || engine == u"Sprinks.com"_qs);
        ConnectorPtr made = ConnectorRegistry::create(engine);
        QCOMPARE(qobject_cast<frmConnectGoogle*>(made.get()) != nullptr, google);
    }

    // Without a user name or a password nothing is sent: the read ends with the login's code.
    void anEmptyPasswordSendsNothing()
    {
        QVERIFY(bench->start());
        QVERIFY(bench->create(u"Google"_qs, user, QString()));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->events,
                 (QStringList{u"State|Retrieving campaign from your account ....|0|50"_qs,
                              u"State|Unable login. Please specify user name and password then try again|NotChange|"
                              "NotChange"_qs,
                              u"GetBidsCompleted|1|Login Failed"_qs}));
        QCOMPARE(bench->server.requests().size(), 0);
    }
};

QUORLEN_TEST_MAIN(tst_frmConnectGoogle)
#include "tst_frmConnectGoogle.moc"
