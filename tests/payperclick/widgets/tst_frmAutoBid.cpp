#include "AccountFolder.h"
#include "ColumnOrder.h"
#include "ConnectorRegistry.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "ReadFailure.h"
#include "RegistryAPI.h"
#include "SteppedWork.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"
#include "modCommon.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

// The account window driven offscreen with a fake main window and a fake connector registered for
// "Espotting" and "Kanoodle.com": re-targeting and refreshing with the keyword files, the
// connector chosen by engine name, the engine's last position, the column order kept across
// windows, editing through the grid, the connector's balance and State, stopping and unloading.
class tst_frmAutoBid : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;
    QList<QPointer<FakeConnector>> connectors;

    struct Keyword
    {
        QString text;
        bool show = true;
        QString maxBid = QStringLiteral("1.00");
    };

    std::shared_ptr<clsAccount> makeAccount(const QString& engine, const QString& name, float maxBid, float minBid,
                                            const QString& url, const QString& userName)
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(engine);
        account->setname(name);
        account->setMaxBid(maxBid);
        account->setMinBid(minBid);
        account->setURL(url);
        account->setUserName(userName);
        account->SaveSettings();
        shell->addAccount(engine, name);
        return account;
    }

    static void storeKeywords(const clsAccount& account, const QList<Keyword>& keywords)
    {
        clsKeywords store;
        store.setEngine(account.Engine());
        store.setAccountName(account.name());
        for (const Keyword& k : keywords) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(k.text);
            keyword->setShow(k.show);
            keyword->setMaxBid(k.maxBid);
            keyword->setMinBid(QStringLiteral("0.05"));
            keyword->setTargetRange(QStringLiteral("2-5"));
            keyword->setCurBid(QStringLiteral("0.40"));
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
        store.SaveKeywords();
    }

    // The keywords of an account's settings file.
    static std::unique_ptr<clsKeywords> storedKeywords(const clsAccount& account)
    {
        auto store = std::make_unique<clsKeywords>();
        store->setEngine(account.Engine());
        store->setAccountName(account.name());
        store->LoadKeywordsetting(0, 0, QString());
        return store;
    }

    std::unique_ptr<frmAutoBid> open(const std::shared_ptr<clsAccount>& account)
    {
        auto window = std::make_unique<frmAutoBid>(shell.get());
        window->setAccount(account);
        window->load();
        return window;
    }

    static FlexGrid* grid(const frmAutoBid& window) { return window.findChild<FlexGrid*>(u"grdBidsManage"_qs); }

    static void writeEngineData(const QString& sections)
    {
        TestEnvironment::writeFile(g_sEngineDataFile, sections.toLatin1());
    }

    static QString storedColumnOrder()
    {
        return RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, u"ColumOrder"_qs,
                                             RegistryAPI::REG_SZ, QString())
            .toString();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        connectors.clear();
        writeEngineData(u"[Espotting]\r\nMinBid=0.10\r\nLastPosition=10\r\n[Kanoodle.com]\r\nLastPosition=8\r\n"_qs);
        ConnectorRegistry::add(FakeConnector::fakeProfile().engineNames, [this] {
            auto* connector = new FakeConnector;
            connectors << connector;
            return connector;
        });
    }

    void cleanup()
    {
        SteppedWork::resetSlicing();
        ConnectorRegistry::remove(FakeConnector::fakeProfile().engineNames);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        env.reset();
    }

    // Each account's keywords are saved with that account's own limits and URL filling their gaps.
    void resetFormSavesEachAccountsOwnDefaults()
    {
        auto garden =
            makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, u"http://garden.example"_qs, u"gardener"_qs);
        auto shoes =
            makeAccount(u"Kanoodle.com"_qs, u"Shoes"_qs, 2.0f, 0.2f, u"http://shoes.example"_qs, u"cobbler"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        storeKeywords(*shoes, {{u"boots"_qs}, {u"sandals"_qs}});
        auto window = open(garden);
        QCOMPARE(window->gridRows(), 2);
        QCOMPARE(window->windowTitle(), u"Espotting - Garden Shop"_qs);

        const auto addBare = [&](const QString& text) {
            auto keyword = std::make_shared<clsKeyword>(); // as a download brings it: no limits, no URL
            keyword->setKeyword(text);
            window->keywordsObject()->AddKeyword(keyword);
        };
        addBare(u"tulips"_qs);
        window->setAccount(shoes);
        window->ResetForm();
        QCOMPARE(window->windowTitle(), u"Kanoodle.com - Shoes"_qs);
        QCOMPARE(window->gridRows(), 3);
        const std::shared_ptr<clsKeyword> tulips = *storedKeywords(*garden)->Keywords().Item(u"tulips"_qs);
        QCOMPARE(tulips->MaxBid(), u"0.50"_qs);
        QCOMPARE(tulips->MinBid(), u"0.05"_qs);
        QCOMPARE(tulips->URL(), u"http://garden.example"_qs);

        addBare(u"clogs"_qs);
        window->setAccount(garden);
        window->ResetForm();
        const std::shared_ptr<clsKeyword> clogs = *storedKeywords(*shoes)->Keywords().Item(u"clogs"_qs);
        QCOMPARE(clogs->MaxBid(), u"2.00"_qs);
        QCOMPARE(clogs->MinBid(), u"0.20"_qs);
        QCOMPARE(clogs->URL(), u"http://shoes.example"_qs);
        QCOMPARE(window->gridRows(), 3); // roses and tulips
    }

    // Leaving an account writes a keyword file only when it changed: an account opened and left as it
    // was keeps both files untouched; a change reaches its file.
    void leavingWritesOnlyTheChangedFiles_data()
    {
        QTest::addColumn<int>("edit"); // 0 nothing, 1 the Optimise Off command, 2 a URL typed in the grid
        QTest::addColumn<bool>("settingsWritten");
        QTest::newRow("nothing changed") << 0 << false;
        QTest::newRow("optimise off") << 1 << true;
        QTest::newRow("a grid edit") << 2 << true;
    }

    void leavingWritesOnlyTheChangedFiles()
    {
        QFETCH(int, edit);
        QFETCH(bool, settingsWritten);
        auto garden =
            makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, u"http://garden.example"_qs, u"gardener"_qs);
        storeKeywords(*garden, {{u"roses"_qs}, {u"tulips"_qs}});
        open(garden)->unload(); // the files as the window writes them (the update status read as "0")
        auto window = open(garden);
        const QString settingsPath = window->keywordsObject()->settingsFilePath();
        const QString valuesPath = window->keywordsObject()->valuesFilePath();
        TestEnvironment::ageFile(settingsPath);
        const QDateTime old = TestEnvironment::ageFile(valuesPath);
        if (edit == 1) {
            window->mnuKeywordsItemClick(15);
        } else if (edit == 2) {
            window->show();
            QWidget* editor = openCellEditor(
                *grid(*window), 1, window->keywordGrid().col(KeywordColumns::DestinationURL), u"www.roses.example"_qs);
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(window->keywordsObject()->Keywords().Item(u"roses"_qs).value()->URL(),
                         u"www.roses.example"_qs);
        }
        window->unload();
        QCOMPARE(QFileInfo(settingsPath).lastModified() != old, settingsWritten);
        QCOMPARE(QFileInfo(valuesPath).lastModified(), old);
        if (edit == 2)
            QCOMPARE(storedKeywords(*garden)->Keywords().Item(u"roses"_qs).value()->URL(), u"www.roses.example"_qs);
    }

    // A keyword file the window could not read is not written when it leaves the account, even with
    // a change waiting, and neither is its pair, written from keywords that lack the file's: the user
    // is told at the load, naming the file, that the account's keyword changes cannot be saved
    // meanwhile, and again when a change is not saved; the log says why they stayed.
    void keywordFilesItCouldNotReadStayAtTheSwitch_data()
    {
        QTest::addColumn<bool>("values"); // Keywords.dat, else KeywordsSetting.dat
        QTest::addColumn<bool>("folder");
        QTest::newRow("settings, read refused") << false << false;
        QTest::newRow("settings, a folder in its place") << false << true;
        QTest::newRow("values, read refused") << true << false;
    }

    void keywordFilesItCouldNotReadStayAtTheSwitch()
    {
        QFETCH(bool, values);
        QFETCH(bool, folder);
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, QString(), u"gardener"_qs);
        auto shoes = makeAccount(u"Kanoodle.com"_qs, u"Shoes"_qs, 2.0f, 0.2f, QString(), u"cobbler"_qs);
        storeKeywords(*garden, {{u"roses"_qs}, {u"tulips"_qs}});
        clsKeywords names;
        names.setEngine(garden->Engine());
        names.setAccountName(garden->name());
        const QString path = values ? names.valuesFilePath() : names.settingsFilePath();
        const QByteArray before = TestEnvironment::readFile(path);
        QVERIFY(!before.isEmpty());
        const QString pair = values ? names.settingsFilePath() : names.valuesFilePath();
        const QByteArray pairBefore = TestEnvironment::readFile(pair);
        if (folder) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            ReadFailure::inject(path);
        }

        auto window = open(garden);
        QCOMPARE(env->messages.boxes.size(), 1);
        const QString unsaved = u"The keyword changes of this account cannot be saved until the file can be read "
                                u"again: the file "_qs +
                                path + u" could not be read."_qs;
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The file "_qs + path + u" could not be read ("_qs +
                     (folder ? u"it is not a file"_qs : u"Permission denied"_qs) +
                     u"). The program leaves it as it is and saves nothing over it until it can be read."_qs +
                     u"\r\n\r\n"_qs + unsaved);
        auto keyword = std::make_shared<clsKeyword>(); // as a download brings it
        keyword->setKeyword(u"lilies"_qs);
        window->keywordsObject()->AddKeyword(keyword);
        window->heldKeywords().setSettingsChanged();
        window->heldKeywords().setKeywordsChanged();
        window->setAccount(shoes); // the changes are not saved: the user is told where it happens
        window->ResetForm();
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes[1].prompt, u"Your keyword changes were not saved. "_qs + unsaved +
                                                    u" Until then they are kept in this window only, and are lost "
                                                    u"when the account is loaded again or the program closes."_qs);
        window->setAccount(garden); // back again: told no more
        window->ResetForm();
        window->unload();
        QCOMPARE(env->messages.boxes.size(), 2);

        QVERIFY(TestEnvironment::leftAsItWas(path, folder, before));
        QCOMPARE(TestEnvironment::readFile(pair), pairBefore);
        const QString log = QString::fromUtf8(env->errorLog());
        QCOMPARE(log.count(u"cannot read "_qs + path), 1);
        QVERIFY2(log.contains(path + u" is not saved: it could not be read when it was loaded"_qs), qPrintable(log));
    }

    // A values file that holds text but not one row of values is kept as Keywords.dat.bad before a
    // save writes the values anew.
    void aValuesFileItCouldNotUnderstandIsKeptAsBad()
    {
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, QString(), u"gardener"_qs);
        auto shoes = makeAccount(u"Kanoodle.com"_qs, u"Shoes"_qs, 2.0f, 0.2f, QString(), u"cobbler"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        auto window = open(shoes);
        const QString path = AccountFolder::filePath(garden->Engine(), garden->name(), u"Keywords.dat"_qs);
        const QByteArray garbage("PK\x03\x04 not keyword values\r\n\x00\x01\r\n");
        TestEnvironment::writeFile(path, garbage);
        window->setAccount(garden);
        window->ResetForm();
        window->heldKeywords().setKeywordsChanged();
        window->setAccount(shoes);
        window->ResetForm();
        QCOMPARE(TestEnvironment::readFile(path + u".bad"_qs), garbage);
        QVERIFY(TestEnvironment::readFile(path).startsWith("roses#|#"));
        QVERIFY(QString::fromUtf8(env->errorLog())
                    .contains(u"clsKeywords_SaveKeywords: "_qs + path +
                              u" holds nothing the program can read; it is kept as "_qs + path +
                              u".bad before it is replaced"_qs));
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // A settings file that holds text but not one keyword opens the account without keywords: the
    // user is told why at once, and that its keyword changes cannot be saved meanwhile.
    void aSettingsFileItCouldNotUnderstandIsToldAtTheLoad()
    {
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, QString(), u"gardener"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        const QString path = AccountFolder::filePath(garden->Engine(), garden->name(), u"KeywordsSetting.dat"_qs);
        TestEnvironment::writeFile(path, QByteArray("PK\x03\x04 not keyword settings\r\n"));
        auto window = open(garden);
        QCOMPARE(window->keywordsObject()->Keywords().Count(), 0);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The keyword changes of this account cannot be saved until the file can be read again: the file "_qs +
                     path + u" holds nothing the program can read."_qs);
    }

    // An account deleted from the tree while the window shows it keeps its files deleted, whether
    // the window is re-targeted or unloaded.
    void aDeletedAccountIsNotWrittenAgain_data()
    {
        QTest::addColumn<bool>("retarget");
        QTest::newRow("re-targeted") << true;
        QTest::newRow("unloaded") << false;
    }

    void aDeletedAccountIsNotWrittenAgain()
    {
        QFETCH(bool, retarget);
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, QString(), u"gardener"_qs);
        auto shoes = makeAccount(u"Kanoodle.com"_qs, u"Shoes"_qs, 2.0f, 0.2f, QString(), u"cobbler"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        auto window = open(garden);
        window->mnuKeywordsItemClick(15); // a change waiting to be saved
        const QString folder = window->keywordsObject()->accountFolder();

        shell->removeAccount(u"Espotting"_qs, u"Garden Shop"_qs);
        QVERIFY(QDir(folder).removeRecursively());
        if (retarget) {
            window->setAccount(shoes);
            window->ResetForm();
        } else {
            window->unload();
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    // While a job runs, RefreshForm hands the new account object to the connector and keeps the
    // grid; once idle it reloads the keywords from the files.
    void refreshFormWhileBusyOnlyHandsOverTheAccount()
    {
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, QString(), u"gardener"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        auto window = open(garden);
        QCOMPARE(connectors.size(), 1);
        QCOMPARE(connectors[0]->accounts, QStringList{u"gardener"_qs});

        storeKeywords(*garden, {{u"roses"_qs}, {u"tulips"_qs}}); // a scheduled run wrote newer files
        auto runAccount = std::make_shared<clsAccount>(*garden);
        runAccount->setUserName(u"gardener 2"_qs);
        window->setBusyState(frmAutoBid::Busy::ConnectorJob);
        QVERIFY(window->Online());
        window->setAccount(runAccount);
        window->RefreshForm();
        QCOMPARE(connectors[0]->accounts.last(), u"gardener 2"_qs);
        QCOMPARE(window->gridRows(), 2);

        window->setBusyState(frmAutoBid::Busy::Idle);
        window->RefreshForm();
        QCOMPARE(window->gridRows(), 3);
        QCOMPARE(connectors.size(), 1);
    }

    void connectorByEngineName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("hasConnector");
        QTest::newRow("Espotting") << u"Espotting"_qs << true;
        QTest::newRow("another letter case") << u"ESPOTTING"_qs << true;
        QTest::newRow("Kanoodle.com") << u"Kanoodle.com"_qs << true;
        QTest::newRow("Overture") << u"Overture"_qs << false;
        QTest::newRow("a Nordic edition") << u"Espotting(NO)"_qs << false;
    }

    // Re-targeting lets the previous connector go and takes the one of the new engine, or none.
    void connectorByEngineName()
    {
        QFETCH(QString, engine);
        QFETCH(bool, hasConnector);
        auto first = makeAccount(u"Kanoodle.com"_qs, u"Shoes"_qs, 1, 0, QString(), u"cobbler"_qs);
        auto window = open(first);
        const QPointer<FakeConnector> previous = connectors.value(0);
        QVERIFY(previous);

        window->setAccount(makeAccount(engine, u"Other"_qs, 1, 0, QString(), u"other"_qs));
        window->ResetForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!previous);
        QCOMPARE(window->connector() != nullptr, hasConnector);
        if (hasConnector)
            QCOMPARE(connectors.last()->accounts, QStringList{u"other"_qs});
    }

    void lastPosition_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("lastPosition");
        QTest::newRow("absent") << QString() << 10;
        QTest::newRow("0") << u"LastPosition=0"_qs << 10;
        QTest::newRow("no number") << u"LastPosition=many"_qs << 10;
        QTest::newRow("15") << u"LastPosition=15"_qs << 15;
        QTest::newRow("15 and text") << u"LastPosition=15 slots"_qs << 15;
    }

    // The engine's last position bounds the position lists of Target and BackPos.
    void lastPosition()
    {
        QFETCH(QString, line);
        QFETCH(int, lastPosition);
        writeEngineData(u"[Overture]\r\nMinBid=0.10\r\n"_qs + line + u"\r\n"_qs);
        auto window = open(makeAccount(u"Overture"_qs, u"Summer"_qs, 1, 0, QString(), QString()));
        QCOMPARE(window->lastPosition(), lastPosition);
        QCOMPARE(window->engineMinBid(), u"0.10"_qs);
        const QString list = KeywordColumns::positionList(lastPosition);
        QVERIFY(list.endsWith(u'|' + QString::number(lastPosition)));
        QCOMPARE(grid(*window)->ColComboList(window->keywordGrid().col(KeywordColumns::Target)), list);
        QCOMPARE(grid(*window)->ColComboList(window->keywordGrid().col(KeywordColumns::BackPos)), list);
    }

    // A column dragged elsewhere keeps its meaning for editing, its place is stored at unload and
    // the next window shows it there.
    void columnOrderRoundTrip()
    {
        auto garden =
            makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, u"http://garden.example"_qs, u"gardener"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        auto window = open(garden);
        window->show();
        FlexGrid* g = grid(*window);
        QCOMPARE(g->TextMatrix(0, 15), u"Destination URL"_qs);

        g->horizontalHeader()->moveSection(15, 1);
        QCOMPARE(window->keywordGrid().col(KeywordColumns::DestinationURL), 1);
        QCOMPARE(window->keywordGrid().col(KeywordColumns::Optimize), 2);
        QWidget* editor = openCellEditor(*g, 1, 1, u"www.roses.example"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return); // the commit follows the key press
        QTRY_COMPARE(window->keywordsObject()->Keywords().Item(u"roses"_qs).value()->URL(), u"www.roses.example"_qs);

        window->unload();
        const QString moved = u"0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1,16"_qs;
        QCOMPARE(storedColumnOrder(), moved);

        auto next = open(garden);
        QCOMPARE(grid(*next)->TextMatrix(0, 1), u"Destination URL"_qs);
        QCOMPARE(grid(*next)->TextMatrix(0, 2), u"Optimize"_qs);
        QCOMPARE(grid(*next)->TextMatrix(1, 1), u"www.roses.example"_qs);
        QCOMPARE(grid(*next)->ColDataType(2), FlexGrid::DataType::Boolean);
    }

    void storedOrderThatDoesNotFit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("18 items") << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"_qs;
        QTest::newRow("a repeated item") << u"1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs;
        QTest::newRow("not a number") << u"a,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0"_qs;
    }

    void storedOrderThatDoesNotFit()
    {
        QFETCH(QString, stored);
        RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference);
        RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, u"ColumOrder"_qs,
                                      RegistryAPI::REG_SZ, stored);
        auto window = open(makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString()));
        for (int column = 0; column < KeywordColumns::Count; ++column)
            QCOMPARE(grid(*window)->TextMatrix(0, column), QString::fromUtf16(KeywordColumns::spec(column).caption));
    }

    // A refused value keeps the editor open after its message; an accepted one reaches the keyword
    // (with the target range it implies), the cell shows it formatted, and Save is enabled.
    void editingThroughTheGrid()
    {
        auto garden =
            makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 0.5f, 0.05f, u"http://garden.example"_qs, u"gardener"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        auto window = open(garden);
        window->show();
        FlexGrid* g = grid(*window);
        const KeywordGrid& columns = window->keywordGrid();
        const std::shared_ptr<clsKeyword> roses = *window->keywordsObject()->Keywords().Item(u"roses"_qs);

        QWidget* editor = openCellEditor(*g, 1, columns.col(KeywordColumns::Target), u"11"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].title, u"Espotting - Garden Shop"_qs);
        QVERIFY(g->EditorOpen());
        QVERIFY(roses->Target().isEmpty());
        QVERIFY(!shell->commands.contains(u"toolbar Save on"_qs));

        g->setEditText(u"3"_qs);
        QTest::keyClick(g->viewport()->findChild<QComboBox*>(), Qt::Key_Return);
        QTRY_VERIFY(!g->EditorOpen());
        QCOMPARE(roses->Target(), u"3"_qs);
        QCOMPARE(roses->TargetRange(), u"4-5"_qs);
        QVERIFY(shell->commands.contains(u"toolbar Save on"_qs));

        editor = openCellEditor(*g, 1, columns.col(KeywordColumns::UpperLimit), u"1.5"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(g->TextMatrix(1, columns.col(KeywordColumns::UpperLimit)), u"1.50"_qs);
        QCOMPARE(roses->MaxBid(), u"1.50"_qs);

        // Cells of downloaded values are not opened at all.
        QVERIFY(!openCellEditor(*g, 1, columns.col(KeywordColumns::CurBid), u"9"_qs));

        window->SaveKeywords();
        const std::shared_ptr<clsKeyword> saved = *storedKeywords(*garden)->Keywords().Item(u"roses"_qs);
        QCOMPARE(saved->Target(), u"3"_qs);
        QCOMPARE(saved->MaxBid(), u"1.50"_qs);
    }

    void balance_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("balance"); // "" when nothing changes
        QTest::newRow("25") << u"25"_qs << u"Balance: 25.00"_qs;
        QTest::newRow("12.3456") << u"12.3456"_qs << u"Balance: 12.346"_qs;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no number") << u"n/a"_qs << QString();
    }

    // A reported balance is kept in the account and its settings file, and shown on the main window.
    void balance()
    {
        QFETCH(QString, reported);
        QFETCH(QString, balance);
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), u"gardener"_qs);
        auto window = open(garden);
        Q_EMIT connectors[0]->ShowBalance(reported);
        QCOMPARE(garden->Balance(), balance);
        QCOMPARE(clsAccount::withSettings(u"Espotting"_qs, u"Garden Shop"_qs)->Balance(), balance);
        QCOMPARE(shell->panels.value(u"Balance"_qs), balance);
    }

    // State and the steps of the bar move the main window's status and bar. A refused number is
    // logged with the event's texts.
    void stateReachesTheMainWindow()
    {
        auto account = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString());
        auto window = open(account);
        FakeConnector* connector = connectors.last();
        Q_EMIT connector->State(u"Connect to Espotting"_qs, u"0"_qs, u"6"_qs);
        QCOMPARE(shell->panels.value(u"Description"_qs), u"Connect to Espotting"_qs);
        QCOMPARE(shell->maximum, 6);
        QCOMPARE(shell->value, 0);
        Q_EMIT connector->Progress();
        QCOMPARE(shell->value, 1);
        Q_EMIT connector->State(u"Logged in"_qs, u"0"_qs, u"40000"_qs);
        QCOMPARE(shell->panels.value(u"Description"_qs), u"Logged in"_qs);
        QCOMPARE(shell->maximum, 6);
        QVERIFY(env->errorLog().contains("frmAutoBid_State error: Overflow\r\nMax: 40000, Progress: 0"));
    }

    // Unloading a busy window stops its job first, then writes both keyword files and the column
    // order.
    void unloadOfABusyWindow()
    {
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), u"gardener"_qs);
        storeKeywords(*garden, {{u"roses"_qs}});
        auto window = open(garden);
        const QString settings = window->keywordsObject()->settingsFilePath();
        const QString values = window->keywordsObject()->valuesFilePath();
        QVERIFY(QFile::remove(settings) && QFile::remove(values));
        QVERIFY(storedColumnOrder().isEmpty());

        window->setBusyState(frmAutoBid::Busy::ConnectorJob);
        const QPointer<FakeConnector> connector = connectors[0];
        window->unload();
        QVERIFY(connector && connector->Cancelled());
        QVERIFY(shell->commands.contains(u"mnuRunItems 5 off"_qs));
        QVERIFY(QFileInfo::exists(settings));
        QVERIFY(QFileInfo::exists(values));
        QCOMPARE(storedColumnOrder(), ColumnOrder::Format(ColumnOrder::DefaultOrder(KeywordColumns::Count)));
    }

    // Stop on an idle window only switches the Stop command off.
    void disconnectOnAnIdleWindow()
    {
        auto window = open(makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString()));
        shell->commands.clear();
        window->mnuRunItemsClick(5);
        QCOMPARE(shell->commands, (QStringList{u"mnuRunItems 5 off"_qs, u"toolbar Stop off"_qs}));
        QVERIFY(!connectors[0]->Cancelled());
        QVERIFY(!window->Online());
    }

    // Optimise flags of the selected rows, the view of all or only optimised keywords, and the
    // save-and-back-up command.
    void keywordCommands()
    {
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString());
        storeKeywords(*garden, {{u"roses"_qs}, {u"tulips"_qs}, {u"daisies"_qs, false}});
        auto window = open(garden);
        QVERIFY(shell->commands.contains(u"mnuViewItems 1 checked"_qs));
        FlexGrid* g = grid(*window);
        QCOMPARE(g->SelectedRows(), 1); // the first row is selected after filling
        QCOMPARE(g->SelectedRow(0), 1);

        window->ShowButtonItemsClick(2);
        QCOMPARE(window->gridRows(), 3);
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"2 keywords"_qs);
        window->ShowButtonItemsClick(1);
        QCOMPARE(window->KeywordsCount(), 3);

        g->selectAll();
        window->mnuKeywordsItemClick(15);
        const int optimize = window->keywordGrid().col(KeywordColumns::Optimize);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(g->TextMatrix(row, optimize), u"0"_qs);
        QVERIFY(!window->keywordsObject()->Keywords().Item(u"roses"_qs).value()->Show());
        window->ShowButtonItemsClick(2);
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"0 keywords"_qs);

        window->mnuKeywordsItemClick(2); // not a command of this window
        window->mnuKeywordsItemClick(12);
        QVERIFY(!storedKeywords(*garden)->Keywords().Item(u"roses"_qs).value()->Show());
        QVERIFY(QFileInfo::exists(window->keywordsObject()->settingsBackupPath()));
    }

    // Disable Optimize clears the flag of the keyword each selected row shows, whether the rows stand
    // in the order the keywords were loaded in or a sort has moved them.
    void optimizeFollowsTheRowsKeyword_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("cleared");
        QTest::newRow("rows as loaded") << false << u"tulips"_qs;
        QTest::newRow("rows sorted by keyword") << true << u"daisies"_qs;
    }

    void optimizeFollowsTheRowsKeyword()
    {
        QFETCH(bool, sorted);
        QFETCH(QString, cleared);
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString());
        storeKeywords(*garden, {{u"roses"_qs}, {u"tulips"_qs}, {u"daisies"_qs}, {u"asters"_qs}});
        auto window = open(garden);
        window->show();
        FlexGrid* g = grid(*window);
        const int keyword = window->keywordGrid().col(KeywordColumns::Keyword);
        if (sorted) {
            QHeaderView* header = g->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(header->logicalIndex(keyword)) + 5, 5));
        }
        QCOMPARE(g->TextMatrix(2, keyword), cleared);
        g->SelectRow(2);
        window->mnuKeywordsItemClick(15);
        QVERIFY(!window->Online());

        const int optimize = window->keywordGrid().col(KeywordColumns::Optimize);
        for (int row = 1; row < g->Rows(); ++row) {
            const QString text = g->TextMatrix(row, keyword);
            const bool show = text != cleared;
            QCOMPARE(window->keywordsObject()->Keywords().Item(text).value()->Show(), show);
            QCOMPARE(g->TextMatrix(row, optimize), show ? u"-1"_qs : u"0"_qs);
        }
    }

    // Enable Optimize on many rows works in steps: the window is busy meanwhile (the main window
    // disables its commands and a scheduled run passes the account over), shows its progress, takes
    // no second command and no input on its grid; its end, or whatever needs the keywords whole
    // first (the unload, a save, a refresh after a scheduled run), leaves every row done and both
    // files to be written.
    void optimizeInSteps_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("runs to its end") << u"end"_qs;
        QTest::newRow("the window closes") << u"unload"_qs;
        QTest::newRow("the keywords are saved") << u"save"_qs;
        QTest::newRow("the view is filled again") << u"show"_qs;
    }

    void optimizeInSteps()
    {
        QFETCH(QString, end);
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString());
        QList<Keyword> keywords;
        for (int i = 1; i <= 7; ++i)
            keywords.append({u"keyword "_qs + QString::number(i), false});
        storeKeywords(*garden, keywords);
        auto window = open(garden);
        window->show();
        FlexGrid* g = grid(*window);
        g->selectAll();
        const int optimize = window->keywordGrid().col(KeywordColumns::Optimize);
        const auto shown = [&] {
            QStringList cells;
            for (int row = 1; row < g->Rows(); ++row)
                cells << g->TextMatrix(row, optimize);
            return cells.join(u' ');
        };
        SteppedWork::setSlicing(0, 2);
        const int updates = shell->updates;

        window->mnuKeywordsItemClick(14);
        QVERIFY(window->Online());
        QCOMPARE(shown(), u"-1 -1 0 0 0 0 0"_qs); // the first slice at once
        QCOMPARE(shell->updates, updates + 1);    // the main window disables its commands
        QCOMPARE(shell->value * 7, 2 * shell->maximum);
        window->mnuKeywordsItemClick(15); // no second command meanwhile
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(4, 0)).center());
        QCOMPARE(g->SelectedRows(), 7); // nor a click on the grid
        window->RefreshForm();          // the keywords are not read again under the command
        QVERIFY(window->Online());

        if (end == u"end"_qs) {
            QTRY_VERIFY(!window->Online());
        } else if (end == u"unload"_qs) {
            window->unload();
        } else if (end == u"save"_qs) {
            window->SaveKeywords();
        } else {
            window->ShowButtonItemsClick(2);
        }
        QVERIFY(!window->Online());
        SteppedWork::resetSlicing();
        if (end != u"unload"_qs) {
            QCOMPARE(shown(), u"-1 -1 -1 -1 -1 -1 -1"_qs);
            QCOMPARE(shell->updates, updates + 2); // and enables them again
            window->unload();
        }
        for (const auto& k : storedKeywords(*garden)->Keywords().items())
            QVERIFY2(k->Show(), qPrintable(k->Keyword()));
    }

    // Header tool tips, the scroll tip (never for row 1), no vertical scroll while an editor is open,
    // and the Keywords menu on the right button.
    void tipsScrollingAndTheContextMenu()
    {
        auto garden = makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString());
        QList<Keyword> many;
        for (int i = 0; i < 60; ++i)
            many.append({u"  keyword "_qs + QString::number(i)});
        storeKeywords(*garden, many);
        auto window = open(garden);
        window->show();
        FlexGrid* g = grid(*window);
        QHeaderView* header = g->horizontalHeader();
        const int curBid = window->keywordGrid().col(KeywordColumns::CurBid);
        QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(curBid) + 5, 5));
        QCOMPARE(g->ToolTipText(), u"current bid"_qs);
        QTest::mouseMove(g->viewport(), g->visualRect(g->gridModel()->index(0, 0)).center());
        QCOMPARE(g->ToolTipText(), QString());

        g->setScrollTipText(u"before"_qs);
        Q_EMIT g->BeforeScrollTip(1);
        QCOMPARE(g->ScrollTipText(), u"before"_qs);
        Q_EMIT g->BeforeScrollTip(2);
        QCOMPARE(g->ScrollTipText(), g->TextMatrix(2, window->keywordGrid().col(KeywordColumns::Keyword)).trimmed());

        bool cancel = false;
        Q_EMIT g->BeforeScroll(0, 0, 5, 0, cancel);
        QVERIFY(!cancel);
        QVERIFY(openCellEditor(*g, 1, window->keywordGrid().col(KeywordColumns::NewBid), u"0.5"_qs));
        Q_EMIT g->BeforeScroll(0, 0, 5, 0, cancel);
        QVERIFY(cancel);

        QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(shell->commands.contains(u"mnuKeywords shown"_qs));
    }

    // Dragging the bar moves it by the pointer's offset; releasing lays the window out again, the
    // grid reaching to just above the bar.
    void draggingTheSplitter()
    {
        auto window = open(makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString()));
        window->resize(800, 600);
        auto* bar = window->findChild<QWidget*>(u"picSpliterHorizon"_qs);
        const int top = bar->y();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 1));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 40), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        QCOMPARE(bar->y(), top + 40);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 1));
        QCOMPARE(grid(*window)->geometry().bottom(), bar->y() - 2); // 20 twips above the bar
        QCOMPARE(window->findChild<QWidget*>(u"lvwRanking"_qs)->y(), bar->geometry().bottom() + 1); // under the bar
    }

    // Every caption shows whole: each column is at least as wide as its caption (the sorted one with
    // its sort mark), and the columns share the grid's width as designed where that allows; at the
    // account window's size on a 1280 x 800 screen they fit in the grid side by side.
    void everyCaptionShowsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280 x 800 screen") << 1010;
        QTest::newRow("wide") << 1900;
    }

    void everyCaptionShowsWhole()
    {
        QFETCH(int, width);
        auto window = open(makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString()));
        window->resize(width, 560);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        FlexGrid* g = grid(*window);
        auto columnsFit = [&] {
            int total = 0;
            for (int col = 0; col < g->Cols(); ++col) {
                if (g->ColWidth(col) < g->CaptionWidth(col))
                    return false;
                total += g->ColWidth(col);
            }
            return total <= g->viewport()->width();
        };
        QVERIFY(columnsFit());
        QCOMPARE(g->ColWidth(window->keywordGrid().col(KeywordColumns::Status)), 0);
        const int keyword = g->ColWidth(window->keywordGrid().col(KeywordColumns::Keyword));
        const int shareOfOne = g->ColWidth(window->keywordGrid().col(KeywordColumns::Target));
        if (width > 1600)
            QVERIFY(keyword >= 4 * shareOfOne); // five shares against one
        QHeaderView* header = g->horizontalHeader();
        const int lowerLimit = header->logicalIndex(window->keywordGrid().col(KeywordColumns::LowerLimit));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(lowerLimit) + 5, 5));
        QCOMPARE(header->sortIndicatorSection(), lowerLimit);
        QVERIFY(columnsFit());
    }

    // A bar dragged below the window (or above it) stops inside it: a few pixels of the list stay
    // under it, so it can be dragged back, and the grid keeps its scroll bar in view.
    void theSplitterStaysInsideTheWindow()
    {
        auto window = open(makeAccount(u"Espotting"_qs, u"Garden Shop"_qs, 1, 0, QString(), QString()));
        window->resize(800, 600);
        auto* bar = window->findChild<QWidget*>(u"picSpliterHorizon"_qs);
        auto* list = window->findChild<QWidget*>(u"lvwRanking"_qs);
        auto drag = [bar](int dy) {
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 1));
            QMouseEvent move(QEvent::MouseMove, QPointF(10, dy), QPointF(), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &move);
        };

        drag(2000);
        QVERIFY(bar->geometry().bottom() < window->height());
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 1));
        QVERIFY(list->height() >= 8);
        QVERIFY(list->geometry().bottom() < window->height());
        QCOMPARE(grid(*window)->geometry().bottom(), bar->y() - 2);

        drag(-2000);
        QVERIFY(bar->y() > 0);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 1));
        QVERIFY(grid(*window)->height() >= 8);
        QCOMPARE(list->y(), bar->geometry().bottom() + 1);

        drag(300); // and back to the middle
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 1));
        QVERIFY(grid(*window)->height() > 250);
        QVERIFY(list->height() > 200);
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBid)
#include "tst_frmAutoBid.moc"
