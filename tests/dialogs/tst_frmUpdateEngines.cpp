/*
 * Runs frmUpdateEngines against a local server, both unattended through AutoUpdate and as a
 * visible dialog, and compares what ends up in the engine data file, its backup, the registry and
 * the log. Before each test, init writes an old file and an old LastUpdate date, so a replaced
 * state can be told from an untouched one. A test that needs a failure puts a fault on the served
 * path before it starts the download. The automatic tests wait for the Completed signal and then
 * for the form to disappear, while the dialog test reads labels and buttons and expects no signal.
 */
#include "DateText.h"
#include "EngineDataParty.h"
#include "EngineDataUpdate.h"
#include "Globals.h"
#include "MessageSink.h"
#include "PublisherSettings.h"
#include "RegistryAPI.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "clsEngine.h"
#include "frmHTTP.h"
#include "frmUpdateEngines.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

Q_DECLARE_METATYPE(SimFault)

namespace {

const QByteArray oldFile = "[Engines]\r\n1=Former\r\n\r\n[Former]\r\nEngineURL=http://former.example/\r\n";

const QString successText = u"Engine files have been successfully updated.\r\n\r\nWe recommend that you update your "
                            u"Engine Data at least once per month to keep the Engine Data fresh."_qs;
const QString cancelledText = u"Update engine data file cancelled"_qs;

QString preference(const QString& name)
{
    return RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, name, RegistryAPI::REG_SZ,
                                         QString())
        .toString();
}

} // namespace

class tst_frmUpdateEngines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;
    QString servedFile;

    // The file the simulator serves, as the program receives it.
    QByteArray servedBytes() const
    {
        // The file on disk holds a placeholder where the host and port belong. The expected bytes
        // are therefore built at the time of the call from the running server, so init must have
        // succeeded first.
        QByteArray bytes = TestEnvironment::readFile(servedFile);
        return bytes.replace(EngineDataParty::placeholder(), server->hostAndPort().toLatin1());
    }

    QString route() const { return EngineDataParty::path(); }

    static QColor titleColour(frmUpdateEngines& form) { return form.lblTitle()->palette().color(QPalette::WindowText); }

private slots:
    // The server must be listening before its baseUrl goes into the preference from which fileUrl
    // takes the server. The date 1/1/2001 and the bytes of oldFile are the marks that show later
    // whether an update went through. A check that fails here makes Qt Test skip the test
    // function.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        servedFile = TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs;
        QVERIFY(QFileInfo::exists(servedFile));
        server = std::make_unique<SimServer>();
        EngineDataParty(servedFile).install(*server);
        QVERIFY2(server->listen(), qPrintable(server->errorString()));
        setPreference(QString::fromUtf16(EngineDataUpdate::serverSetting), server->baseUrl());
        setPreference(u"LastUpdate"_qs, u"1/1/2001"_qs);
        TestEnvironment::writeFile(g_sEngineDataFile, oldFile);
    }

    // Goes in reverse order of creation, so the server is gone before its environment. Resetting
    // an empty pointer does nothing, which covers an init that stopped early.
    void cleanup()
    {
        server.reset();
        env.reset();
    }

    // Host and port of a usable setting are kept and its own path is dropped: localhost on port 81
    // with the path /x yields port 81 with /enginedata/rovore.dat. Plain HTTP survives for the
    // loopback rows; another host is moved to HTTPS. A setting that cannot be used yields the
    // whole fallback address, not a repaired one.
    void fileUrl_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("url");
        const QString path = u"/enginedata/rovore.dat"_qs;
        const QString fallback = u"https://enginedata.vantric.example"_qs + path;
        QTest::newRow("none: the publisher's server") << QString() << fallback;
        QTest::newRow("loopback keeps plain HTTP") << u"http://127.0.0.1:8080"_qs << u"http://127.0.0.1:8080"_qs + path;
        QTest::newRow("localhost keeps plain HTTP") << u"http://localhost:81/x"_qs << u"http://localhost:81"_qs + path;
        QTest::newRow("other hosts only over HTTPS")
            << u"http://updates.example.com"_qs << u"https://updates.example.com"_qs + path;
        QTest::newRow("a plain host name")
            << u"updates.example.com:8443"_qs << u"https://updates.example.com:8443"_qs + path;
        QTest::newRow("another scheme") << u"ftp://updates.example.com"_qs << fallback;
        QTest::newRow("a login in the address") << u"https://me:pw@updates.example.com"_qs << fallback;
    }

    void fileUrl()
    {
        QFETCH(QString, setting);
        QFETCH(QString, url);
        setPreference(QString::fromUtf16(EngineDataUpdate::serverSetting), setting);
        QCOMPARE(EngineDataUpdate::fileUrl(), url);
    }

    // The automatic update replaces the file, keeps the previous one, and the engines load from it.
    void automaticUpdateReplacesTheFile()
    {
        // The form is deleted after its report without help from the test, so it is held by
        // QPointer, which turns null at that moment instead of dangling. Nothing here may delete
        // it.
        QPointer<frmUpdateEngines> form = new frmUpdateEngines;
        form->tmrAutoUnload()->setInterval(10);
        // Connected before AutoUpdate, so that no report can be missed. The spy keeps its records
        // after the form is gone, which the count at the end relies on.
        QSignalSpy completed(form.data(), &frmUpdateEngines::Completed);
        form->AutoUpdate();
        QVERIFY(form->Online());
        QVERIFY(!form->isVisible());

        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.at(0).at(0).value<qint16>(), qint16(0));
        QCOMPARE(completed.at(0).at(1).toString(), successText);
        // The saved file ends with one more CRLF than the server sent, so the expected bytes add
        // it.
        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), servedBytes() + "\r\n");
        QCOMPARE(TestEnvironment::readFile(EngineDataUpdate::backupPath()), oldFile);
        QCOMPARE(preference(u"LastUpdate"_qs), DateText::shortDate(env->clock.now().date()));
        QVERIFY(env->errorLog().contains("EngineFileSaved: 0"));

        clsEngine engines;
        QVERIFY(engines.loadEngineData(*MessageSink::user()));
        // GetEngineIndex gives 0 for a name that is not loaded. Former stands in the old file, so
        // this pair of checks shows that the engines come from the new file.
        QVERIFY(engines.GetEngineIndex(u"Google"_qs) > 0);
        QCOMPARE(engines.GetEngineIndex(u"Former"_qs), 0);

        QTRY_VERIFY(form.isNull()); // unloaded after its report
        QCOMPARE(completed.count(), 1);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().at(0).method, u"GET"_qs);
    }

    // Every failed end is reported once, and the previous file stays as it was.
    void automaticUpdateFailures_data()
    {
        // The table expects code 7 when the download brings no usable reply, and code 6 when a
        // page arrives with status 200 but is refused on saving. Just the second kind names a log
        // line; an empty logLine skips that check.
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("logLine");

        const QByteArray downloadFailed = "";
        QTest::newRow("404") << SimFault::statusOverride(404) << 7 << downloadFailed;
        QTest::newRow("empty reply") << SimFault::page(200, QByteArray(), QString()) << 7 << downloadFailed;
        QTest::newRow("302 is not followed") << SimFault::page(302, "<html>moved</html>") << 7 << downloadFailed;
        QTest::newRow("connection dropped") << SimFault::closeWithoutAnswer() << 7 << downloadFailed;
        QTest::newRow("HTML page with status 200")
            << SimFault::page(200, "<html><body>Service unavailable</body></html>") << 6
            << QByteArray("SaveEngineFileError: Error occur while save Engine Data file.");
    }

    void automaticUpdateFailures()
    {
        QFETCH(SimFault, fault);
        QFETCH(int, code);
        QFETCH(QByteArray, logLine);

        server->setFault(route(), fault);
        QPointer<frmUpdateEngines> form = new frmUpdateEngines;
        form->tmrAutoUnload()->setInterval(10);
        QSignalSpy completed(form.data(), &frmUpdateEngines::Completed);
        form->AutoUpdate();

        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.at(0).at(0).value<qint16>(), qint16(code));
        const QString message = completed.at(0).at(1).toString();
        QVERIFY2(message.contains(u"please contact '"_qs + PublisherSettings::supportEmail()), qPrintable(message));
        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), oldFile);
        // The backup belongs to a replacement that goes through, so a failed run must not leave
        // one.
        QVERIFY(!QFileInfo::exists(EngineDataUpdate::backupPath()));
        QCOMPARE(preference(u"LastUpdate"_qs), u"1/1/2001"_qs);
        QVERIFY(!env->errorLog().contains("EngineFileSaved"));
        if (!logLine.isEmpty())
            QVERIFY(env->errorLog().contains(logLine));

        QTRY_VERIFY(form.isNull());
        QCOMPARE(completed.count(), 1);
    }

    void automaticUpdateCancelled()
    {
        server->setFault(route(), SimFault::hang());
        QPointer<frmUpdateEngines> form = new frmUpdateEngines;
        form->tmrAutoUnload()->setInterval(10);
        QSignalSpy completed(form.data(), &frmUpdateEngines::Completed);
        form->AutoUpdate();
        form->httpPool()->tmrCancel()->setInterval(20);
        // Waits until the server holds the unanswered request, so that Disconnect meets a download
        // that is really running.
        QTRY_COMPARE(server->requestsInFlight(), 1);

        form->Disconnect();
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.at(0).at(0).value<qint16>(), qint16(frmUpdateEngines::UpdateCancelled));
        QCOMPARE(completed.at(0).at(1).toString(), cancelledText);
        QVERIFY(env->errorLog().contains("UpdateEngine Cancel."));
        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), oldFile);

        QTRY_VERIFY(form.isNull());
        QCOMPARE(completed.count(), 1);
    }

    // The dialog: a failure in red with both buttons enabled, a cancel, then one download that works.
    void dialogFailsCancelsAndSucceeds()
    {
        // On the stack, unlike the form of the automatic runs: this one must outlive its Close
        // button, since the last checks still read it after the click.
        frmUpdateEngines form;
        QSignalSpy completed(&form, &frmUpdateEngines::Completed);
        form.show();
        QCOMPARE(form.windowTitle(), u"Update Engine Data"_qs);
        QPushButton* start = form.findChild<QPushButton*>(u"cmdUpdateEngine_1"_qs);
        QPushButton* close = form.findChild<QPushButton*>(u"cmdUpdateEngine_0"_qs);
        QVERIFY(start && close);
        QCOMPARE(start->text(), u"&Start"_qs);
        QCOMPARE(close->text(), u"&Close"_qs);

        server->setFault(route(), SimFault::statusOverride(404));
        start->click();
        QTRY_VERIFY(!form.Online());
        QVERIFY(form.lblTitle()->text().startsWith(u"An Error occur while updating the engine data. If you are "
                                                   u"connected to the internet through a proxy server"_qs));
        QCOMPARE(titleColour(form), QColor(Qt::red));
        QVERIFY(start->isEnabled() && close->isEnabled());
        QCOMPARE(start->property("Tag").toString(), u"&Start"_qs);

        server->setFault(route(), SimFault::hang());
        start->click();
        QVERIFY(form.Online());
        QCOMPARE(start->text(), u"&Cancel"_qs);
        QCOMPARE(start->property("Tag").toString(), u"&Cancel"_qs);
        QVERIFY(start->isEnabled());
        QVERIFY(!close->isEnabled());
        QCOMPARE(titleColour(form), QColor(Qt::black));
        QCOMPARE(form.lblProgress()->text(), u"Retrieving engine data from the server..."_qs);
        form.httpPool()->tmrCancel()->setInterval(20);
        QTRY_COMPARE(server->requestsInFlight(), 1);
        form.close(); // refused while the download runs
        QVERIFY(form.isVisible());

        start->click();
        QTRY_COMPARE(form.lblTitle()->text(), cancelledText);
        QVERIFY(!form.Online());
        QCOMPARE(titleColour(form), QColor(Qt::red));
        QCOMPARE(start->text(), u"&Start"_qs);
        QVERIFY(start->isEnabled() && close->isEnabled());

        server->clearFaults();
        start->click();
        QTRY_COMPARE(form.lblTitle()->text(), successText);
        QCOMPARE(titleColour(form), QColor(Qt::black));
        // One success is final for the dialog: Start stays disabled and Close is the way out.
        QVERIFY(!start->isEnabled());
        QVERIFY(close->isEnabled());
        QVERIFY(!form.lblProgress()->isVisible());
        QVERIFY(!form.ProgressBar1()->isVisible());
        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), servedBytes() + "\r\n");
        QCOMPARE(completed.count(), 0); // the dialog reports on screen only

        close->click();
        QVERIFY(!form.isVisible());
        QVERIFY(!form.httpPool());
    }
};

QUORLEN_TEST_MAIN(tst_frmUpdateEngines)
#include "tst_frmUpdateEngines.moc"
