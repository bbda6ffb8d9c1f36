#include "AnsiCodePage.h"
#include "BidRunner.h"
#include "ColumnOrder.h"
#include "FlexGrid.h"
#include "GoogleColumns.h"
#include "GoogleKeywordCommands.h"
#include "GoogleKeywordRows.h"
#include "KeywordGrid.h"
#include "KeywordOfText.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "XlsxContent.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmKeywordSetting.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The Google window's keyword commands over a grid of the Google columns (the URL column stored
// first), for an account with two ad groups of campaign "Spring": Boots (red shoes, blue shoes,
// green shoes) and Sandals (beach). The window is a host that records what it is asked.
namespace {

struct Host : AccountWindowActions
{
    std::shared_ptr<clsAccount> account;
    clsKeywords* keywords = nullptr; // held in the state
    std::shared_ptr<clsAllCampaigns> campaigns;
    // What the commands read of the window: the account, the keywords, the campaigns, the context.
    AccountWindowState state{nullptr};
    KeywordGrid* grid = nullptr;
    bool online = false;
    QString selector = u"Spring -- Boots"_qs;
    int settingsChanged = 0;
    int refreshed = 0;
    int restored = 0;
    int idle = 0;
    QList<int> updates; // the modes of the update runs started

    bool Online() const override { return online; }
    bool refusedWhileRunHolds() override { return false; }
    bool keysStillHeld(const QStringList&, const std::shared_ptr<clsAccount>&) override { return true; }
    QString selectedGroup() const override { return selector; }
    void setSettingsChanged() override { ++settingsChanged; }
    void refreshRows() override { ++refreshed; }
    void refillRestored() override { ++restored; }
    void backToIdle() override { ++idle; }
    void UpdateBids(int iMode) override { updates << iMode; }
    QSet<QString> withoutMarket() const override { return {}; }

    void load()
    {
        state.held.hold(std::make_unique<clsKeywords>(), account);
        keywords = state.keywords();
        keywords->setEngine(account->Engine());
        keywords->setAccountName(account->name());
        keywords->LoadKeywordsetting(1, 0, QString());
        keywords->FillKeywordsLookupValue(true);
        grid->fill(keywords->Keywords(), true);
    }
};

} // namespace

class tst_GoogleKeywordCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<QWidget> window;
    FlexGrid* flexGrid = nullptr;
    std::unique_ptr<KeywordGrid> grid;
    std::unique_ptr<Host> host;
    std::unique_ptr<GoogleKeywordCommands> commands;

    // The account's keyword files: the keywords of the rows "keyword|campaign|ad group|target".
    void openAccount(const QString& engine = u"Google"_qs,
                     const QStringList& rows = {u"red shoes|Spring|Boots|3"_qs, u"blue shoes|Spring|Boots|4"_qs,
                                                u"green shoes|Spring|Boots|5"_qs, u"beach|Spring|Sandals|2"_qs})
    {
        QList<int> urlFirst;
        for (int column = 0; column < GoogleColumns::Count; ++column)
            urlFirst << (column == GoogleColumns::DestinationURL  ? 0
                         : column < GoogleColumns::DestinationURL ? column + 1
                                                                  : column);
        ColumnOrder::Write(urlFirst);

        host = std::make_unique<Host>();
        host->account = std::make_shared<clsAccount>();
        host->account->setEngine(engine);
        host->account->setname(u"Shop & Co"_qs);
        host->account->SaveSettings();
        host->state.context = RunContext::user(shell->statusSink());
        clsKeywords store;
        store.setEngine(engine);
        store.setAccountName(host->account->name());
        for (const QString& row : rows) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(row.section(u'|', 0, 0));
            keyword->setWebsiteID(row.section(u'|', 1, 1));
            keyword->setListingId(row.section(u'|', 2, 2));
            keyword->setTarget(row.section(u'|', 3, 3));
            keyword->setCurBid(u"0.3"_qs + QString::number(store.Keywords().Count()));
            keyword->setURL(u"http://shop.example/"_qs + QString::number(store.Keywords().Count()));
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(1, 0, QString(), QString());
        store.SaveKeywords();

        host->campaigns = springCampaigns({u"Boots"_qs, u"Sandals"_qs});

        window = std::make_unique<QWidget>();
        flexGrid = new FlexGrid(window.get());
        grid = std::make_unique<KeywordGrid>(*flexGrid, GoogleColumns::columnSet());
        GoogleKeywordRows::keyRows(*grid, engine);
        grid->InitializeGridControl();
        host->grid = grid.get();
        host->load();
        QCOMPARE(flexGrid->TextMatrix(0, 0), u"Destination URL"_qs);
        host->state.account = host->account;
        host->state.campaigns = host->campaigns;
        host->state.limits.iLastPosition = 10;
        commands = std::make_unique<GoogleKeywordCommands>(*window, host->state, *host, *grid, shell.get());
        window->show();
    }

    // The campaign "Spring" with these ad groups.
    static std::shared_ptr<clsAllCampaigns> springCampaigns(const QStringList& groups)
    {
        auto campaigns = std::make_shared<clsAllCampaigns>();
        clsCampaign spring;
        spring.setname(u"Spring"_qs);
        for (const QString& name : groups) {
            GoogleAdGroup group;
            group.sName = name;
            group.sDefaultBid = u"0.40"_qs;
            group.sDefaultURL = u"www.shop.example"_qs;
            group.bChanged = false;
            spring.Groups().Add(group, name);
        }
        campaigns->Campaigns().Add(spring, spring.name());
        return campaigns;
    }

    // The window loads its account again (as at the end of a scheduled run of it): new keywords
    // from the files and new campaigns with these ad groups.
    void reloadAccount(const QStringList& groups)
    {
        commands->keywordsReloading();
        host->load();
        host->campaigns = springCampaigns(groups);
        host->state.campaigns = host->campaigns;
        commands->keywordsReloaded();
    }

    void selectRows(const QList<int>& rows)
    {
        flexGrid->clearSelection();
        for (int row : rows)
            flexGrid->selectionModel()->select(flexGrid->model()->index(row - 1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    GoogleAdGroup* group(const QString& name) const
    {
        return host->campaigns->Campaigns().find(u"Spring"_qs)->Groups().find(name);
    }

    QStringList held() const
    {
        QStringList texts;
        for (int i = 1; i <= host->keywords->Keywords().Count(); ++i)
            texts << host->keywords->Keywords().at(i)->Keyword();
        return texts;
    }

    QString reportFile(const QString& ending) const
    {
        return env->programPath(u"reports/Google/Shop & Co"_qs + ending);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
    }

    void cleanup()
    {
        commands.reset();
        grid.reset();
        window.reset();
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenPointer::setDefault();
        shell.reset();
        env.reset();
    }

    // Without a selected row the property dialog and the export do nothing and show nothing.
    void nothingWithoutSelection_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Set Keyword Property") << u"setting"_qs;
        QTest::newRow("Export Keywords") << u"export"_qs;
    }

    void nothingWithoutSelection()
    {
        QFETCH(QString, command);
        openAccount();
        selectRows({});
        if (command == u"setting"_qs)
            commands->KeywordsSetting();
        else
            commands->Exportkeywords();
        QVERIFY(!commands->settingDialog());
        QVERIFY(env->fileDialogs.requests.isEmpty());
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(host->settingsChanged, 0);
        for (int row = 1; row < flexGrid->Rows(); ++row)
            QCOMPARE(flexGrid->TextMatrix(row, grid->col(GoogleColumns::Optimize)), u"-1"_qs);
    }

    // The property dialog gets the window's last position, the engine minimum "0.00", the keys of
    // the selected rows in the grid's order of selected rows and the campaigns; Cancel refreshes nothing and marks
    // nothing (the window's dispatcher sets its flags whatever the answer), OK refreshes the rows
    // and marks the settings changed.
    void keywordsSetting_data()
    {
        QTest::addColumn<QString>("answer"); // "" Cancel, else the mode and the text of its box, then OK
        QTest::addColumn<QString>("marked"); // the ad groups marked changed, "Boots,Sandals"
        QTest::newRow("Cancel") << QString() << QString();
        QTest::newRow("OK, the URL of keywords of two ad groups")
            << u"4|txtURL|www.new.example"_qs << u"Boots,Sandals"_qs;
        QTest::newRow("OK, the upper limit") << u"2|txtMaxBid|1.5"_qs << QString();
    }

    void keywordsSetting()
    {
        QFETCH(QString, answer);
        QFETCH(QString, marked);
        openAccount();
        selectRows({4, 1});
        commands->KeywordsSetting();
        frmKeywordSetting* dialog = commands->settingDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->EngineMin(), u"0.00"_qs);
        QCOMPARE(textsOf(dialog->settingKeywords()), (QStringList{u"red shoes"_qs, u"beach"_qs}));
        QCOMPARE(dialog->AllCampaigns(), host->campaigns.get());
        if (answer.isEmpty()) {
            dialog->reject();
        } else {
            auto* modes = dialog->findChild<QComboBox*>(u"cboSelectItem"_qs);
            modes->setCurrentIndex(answer.section(u'|', 0, 0).toInt());
            Q_EMIT modes->activated(modes->currentIndex());
            auto* box = dialog->findChild<QLineEdit*>(answer.section(u'|', 1, 1));
            box->setText(answer.section(u'|', 2, 2));
            Q_EMIT box->textEdited(box->text());
            dialog->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
            QVERIFY(env->messages.boxes.isEmpty());
        }
        QCOMPARE(host->refreshed, answer.isEmpty() ? 0 : 1);
        QCOMPARE(host->settingsChanged, answer.isEmpty() ? 0 : 1);
        QStringList changed;
        for (const QString& name : {u"Boots"_qs, u"Sandals"_qs}) {
            if (group(name)->bChanged)
                changed << name;
        }
        QCOMPARE(changed.join(u','), marked);
        QTRY_VERIFY(!commands->settingDialog());
    }

    // The export writes the keys of the selected rows in the grid's order, replacing a file of that
    // name; a "Google(CN)" account's keys are its keywords' UTF-8 bytes, written as they are.
    void exportKeywords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Google") << u"Google"_qs << QByteArray("red shoes\r\nbeach\r\ngreen shoes\r\n\r\n");
        QTest::newRow("Google(CN)") << u"Google(CN)"_qs
                                    << QByteArray("red shoes\r\nbeach\r\n\xe7\xba\xa2\xe9\x9e\x8b\r\n\r\n");
    }

    void exportKeywords()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, file);
        const QString chinese = AnsiCodePage::decode(QByteArray("\xe7\xba\xa2\xe9\x9e\x8b"));
        openAccount(engine, {u"red shoes|Spring|Boots|3"_qs, u"beach|Spring|Sandals|2"_qs,
                             (engine == u"Google"_qs ? u"green shoes"_qs : chinese) + u"|Spring|Boots|5"_qs});
        if (engine != u"Google"_qs)
            QCOMPARE(flexGrid->TextMatrix(3, grid->col(GoogleColumns::Keyword)), u"\u7ea2\u978b"_qs);
        selectRows({3, 1, 2});
        const QString path = env->root() + u"/keywords.txt"_qs;
        TestEnvironment::writeFile(path, "an earlier export that was longer than this one, much longer");
        env->fileDialogs.choose(path);
        commands->Exportkeywords();
        QCOMPARE(TestEnvironment::readFile(path), file);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // Restoring without a backup shows the missing-backup message only; the keywords stay.
    void restoreWithoutBackup()
    {
        openAccount();
        clsKeywords* before = host->keywords;
        commands->RestoreKeywordSettings();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt,
                 u"Keyword setting back up file is missing. You need to reset your keyword settings again."_qs);
        QCOMPARE(host->restored, 0);
        QCOMPARE(host->idle, 0);
        QCOMPARE(host->keywords, before);
        QVERIFY(!ScreenPointer::isHourglass());
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QVERIFY(shell->descriptions.contains(u"Please wait while restore keyword settings ..."_qs));
    }

    // Restoring after a backup: the keywords held get the strategy the backup holds for them
    // (target, optimise flag, limits, step, days and hours) while what the engine holds stays (bid,
    // URL); a keyword added since keeps its settings, one deleted since does not come back; the
    // window is idle again and says so.
    void restoreAfterBackup()
    {
        openAccount();
        clsKeyword* red = keywordOfText(host->keywords->Keywords(), u"red shoes"_qs)->get();
        red->setMaxBid(u"1.50"_qs);
        red->setPreserveBidValue(u"0.05"_qs);
        red->setAutoBidDate(u"23456"_qs);
        host->keywords->SaveKeywordsSetting(1, 0, QString(), QString());
        QVERIFY(host->keywords->BackupKeywordsSetting());
        red->setTarget(u"9"_qs);
        red->setShow(false);
        red->setMaxBid(u"3.00"_qs);
        red->setPreserveBidValue(u"0.10"_qs);
        red->setAutoBidDate(u"1"_qs);
        red->setCurBid(u"0.77"_qs);
        red->setURL(u"http://shop.example/new"_qs);
        host->keywords->Keywords().RemoveIf(
            [](const std::shared_ptr<clsKeyword>& k) { return k->Keyword() == u"beach"_qs; });
        auto added = std::make_shared<clsKeyword>();
        added->setKeyword(u"pink shoes"_qs);
        added->setTarget(u"7"_qs);
        host->keywords->AddKeyword(added);
        host->keywords->SaveKeywordsSetting(1, 0, QString(), QString());
        clsKeywords* before = host->keywords;
        commands->RestoreKeywordSettings();

        QCOMPARE(host->restored, 1);
        QCOMPARE(host->idle, 1);
        QCOMPARE(host->keywords, before);
        QCOMPARE(held(), (QStringList{u"red shoes"_qs, u"blue shoes"_qs, u"green shoes"_qs, u"pink shoes"_qs}));
        const clsKeyword* restored = keywordOfText(host->keywords->Keywords(), u"red shoes"_qs)->get();
        QCOMPARE(restored->Target(), u"3"_qs);
        QVERIFY(restored->Show());
        QCOMPARE(restored->MaxBid(), u"1.50"_qs);
        QCOMPARE(restored->PreserveBidValue(), u"0.05"_qs);
        QCOMPARE(restored->AutoBidDate(), u"23456"_qs);
        QCOMPARE(restored->CurBid(), u"0.77"_qs);
        QCOMPARE(restored->URL(), u"http://shop.example/new"_qs);
        QCOMPARE(keywordOfText(host->keywords->Keywords(), u"pink shoes"_qs)->get()->Target(), u"7"_qs);
        QCOMPARE(host->campaigns->Campaigns().find(u"Spring"_qs)->Groups().find(u"Boots"_qs)->bChanged, false);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt, u"Restore keyword settings successfully."_qs);
        QCOMPARE(env->messages.boxes.first().buttons, int(vbInformation));
        QCOMPARE(env->messages.boxes.first().title, u"Restore Keyword Settings"_qs);
        QVERIFY(!ScreenPointer::isHourglass());
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
    }

    // While a job runs, the restore is refused with a log line, and adding and deleting do nothing.
    void refusedWhileAJobRuns()
    {
        openAccount();
        host->online = true;
        QVERIFY(host->keywords->BackupKeywordsSetting());
        commands->RestoreKeywordSettings();
        selectRows({1});
        commands->DeleteKeywords();
        commands->AddNewListings();
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(host->restored, 0);
        QCOMPARE(held().size(), 4);
        QVERIFY(!commands->addDialog());
        QVERIFY(host->updates.isEmpty());
        QVERIFY(env->errorLog().contains("RestoreKeywordSettings_Error: a job is running"));
    }

    // Delete: without a selection it says so; anything but Yes to the question stops; Yes removes
    // the selected keywords, marks their ad groups changed and starts the delete run. A delete that
    // would leave an ad group without a keyword removes nothing and starts no run.
    void deleteKeywords_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("run");
        const QString none = u"Please select the keyword(s) you want to remove."_qs;
        const QString sure = u"Are you sure you want to delete the selected keyword(s) from Google server?"_qs;
        const QStringList all{u"red shoes"_qs, u"blue shoes"_qs, u"green shoes"_qs, u"beach"_qs};
        QTest::newRow("no selection") << QList<int>{} << 0 << QStringList{none} << all << QString() << false;
        QTest::newRow("No") << QList<int>{1, 3} << int(vbNo) << QStringList{sure} << all << QString() << false;
        QTest::newRow("two of an ad group") << QList<int>{3, 1} << int(vbYes) << QStringList{sure}
                                            << QStringList{u"blue shoes"_qs, u"beach"_qs} << QString() << true;
        QTest::newRow("every keyword of an ad group")
            << QList<int>{1, 4} << int(vbYes) << QStringList{sure} << all << u"No keyword to be updated"_qs << false;
        QTest::newRow("every keyword of the account") << QList<int>{1, 2, 3, 4} << int(vbYes) << QStringList{sure}
                                                      << all << u"No keyword to be updated"_qs << false;
    }

    void deleteKeywords()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, answer);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, left);
        QFETCH(QString, status);
        QFETCH(bool, run);
        openAccount();
        selectRows(rows);
        env->messages.answers.enqueue(answer);
        commands->DeleteKeywords();
        QStringList shown;
        for (const ScriptedMessages::Box& box : std::as_const(env->messages.boxes)) {
            shown << box.prompt;
            QCOMPARE(box.title, u"Delete Keywords"_qs);
            QCOMPARE(box.buttons, int(box.prompt.startsWith(u"Are"_qs) ? vbQuestion | vbYesNo : vbInformation));
        }
        QCOMPARE(shown, prompts);
        QCOMPARE(held(), left);
        QCOMPARE(shell->panels.value(u"Description"_qs), status);
        QCOMPARE(host->updates, run ? QList<int>{BidRunner::UpdateModeDelete} : QList<int>{});
        QCOMPARE(group(u"Boots"_qs)->bChanged, run);
        QCOMPARE(group(u"Sandals"_qs)->bChanged, false);
    }

    // Add: with every ad group chosen nothing happens; else the dialog opens for the chosen ad group
    // and, unless cancelled, the add run starts with the new keywords in the collection.
    void addNewListings_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("way"); // "ok", "cancel", "replaced": the keywords replaced meanwhile
        QTest::addColumn<bool>("run");
        QTest::newRow("ALL") << u" ALL"_qs << u""_qs << false;
        QTest::newRow("an ad group, added") << u"Spring -- Sandals"_qs << u"ok"_qs << true;
        QTest::newRow("an ad group, cancelled") << u"Spring -- Sandals"_qs << u"cancel"_qs << false;
        QTest::newRow("keywords replaced while open") << u"Spring -- Sandals"_qs << u"replaced"_qs << false;
        // The account loaded again while the dialog was open: the dialog stays open and adds to the
        // keywords loaded, or, its ad group gone, is cancelled and the user told.
        QTest::newRow("the account loaded again while open") << u"Spring -- Sandals"_qs << u"reloaded"_qs << true;
        QTest::newRow("loaded again without its ad group") << u"Spring -- Sandals"_qs << u"group gone"_qs << false;
        QTest::newRow("no such ad group") << u"Spring -- Clogs"_qs << u""_qs << false;
    }

    void addNewListings()
    {
        QFETCH(QString, selector);
        QFETCH(QString, way);
        QFETCH(bool, run);
        openAccount();
        host->selector = selector;
        commands->AddNewListings();
        frmAddGoogleKeywords* dialog = commands->addDialog();
        QCOMPARE(dialog != nullptr, !way.isEmpty());
        if (dialog) {
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->lblCampaign->text(), u"Spring"_qs);
            QCOMPARE(dialog->lblGroup->text(), u"Sandals"_qs);
            dialog->txtKeywords->setPlainText(u"towel\nbeach"_qs);
            dialog->txtMaxBid->setText(u"1"_qs);
            dialog->cmdAdd->click();
            if (way == u"replaced"_qs) {
                commands->keywordsReplaced();
            } else if (way == u"group gone"_qs) {
                reloadAccount({u"Boots"_qs});
                QCOMPARE(
                    env->messages.boxes.constLast().prompt,
                    u"The ad group Spring -- Sandals is no longer in the account: the keywords were not added."_qs);
            } else {
                if (way == u"reloaded"_qs) {
                    reloadAccount({u"Boots"_qs, u"Sandals"_qs});
                    QVERIFY(dialog->isVisible());
                }
                (way == u"cancel"_qs ? dialog->cmdCancelled : dialog->cmdOK)->click();
            }
            QTRY_VERIFY(!commands->addDialog());
        }
        QCOMPARE(host->updates, run ? QList<int>{BidRunner::UpdateModeAdd} : QList<int>{});
        QCOMPARE(held().contains(u"towel"_qs), run);
        QCOMPARE(held().size(), run ? 5 : 4);
        if (way != u"group gone"_qs)
            QCOMPARE(group(u"Sandals"_qs)->bChanged, run);
        if (run)
            QCOMPARE(keywordOfText(host->keywords->Keywords(), u"towel"_qs)->get()->source(), 1);
        QCOMPARE(env->errorLog().contains("frmAutoBidGoogle_AddNewListings: no ad group "),
                 selector.contains(u"Clogs"_qs));
    }

    // The reports read the grid as it shows: with the URL column first, the keyword is still the
    // first column and the URL the last.
    void reportsKeepTheirColumns_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("html") << 1 << u".html"_qs
                              << u"<tr bgcolor=#E8E8E8 valign=top><td><font face=arial size=2>red shoes</font></td>"
                                 "<td><font face=arial size=2>0.30</font></td>\r\n"_qs;
        QTest::newRow("text") << 2 << u".txt"_qs << u"\r\nred shoes"_qs + QString(36, u' ') + u"0.30"_qs;
    }

    void reportsKeepTheirColumns()
    {
        QFETCH(int, item);
        QFETCH(QString, ending);
        QFETCH(QString, firstRow);
        openAccount();
        commands->mnuReportItemsClick(item);
        const QString report = QString::fromUtf8(TestEnvironment::readFile(reportFile(ending)));
        QVERIFY2(report.contains(firstRow), qPrintable(report.left(3000)));
        const qsizetype row = report.indexOf(u"red shoes"_qs);
        const qsizetype url = report.indexOf(u"http://shop.example/0"_qs);
        QVERIFY(row > 0 && url > row && report.indexOf(u"blue shoes"_qs) > url);
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls.first().showCode, 3);
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // A report that cannot be written keeps its status text and logs the window's label.
    void reportThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("html") << 1 << QByteArray("frmAutoBidGoogle_HTMLReport error: The engine");
        QTest::newRow("text") << 2 << QByteArray("frmAutoBidGoogle_TextReport error: The engine");
    }

    void reportThatCannotBeWritten()
    {
        QFETCH(int, item);
        QFETCH(QByteArray, label);
        openAccount();
        host->account->setname(u"con"_qs);
        commands->mnuReportItemsClick(item);
        QVERIFY(env->errorLog().contains(label));
        QCOMPARE(shell->panels.value(u"Description"_qs), u"Please wait while generating report ...."_qs);
        QVERIFY(env->shell.calls.isEmpty());
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // The workbook: the template copied, the rows in A to N with the keyword first and the URL
    // last, the progress bar counting the rows and hidden after them.
    void workbook()
    {
        openAccount();
        TestEnvironment::writeFile(env->programPath(u"report.xlt"_qs), "template bytes");
        commands->mnuReportItemsClick(3);
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(TestEnvironment::readFile(reportFile(u".xlt"_qs)), QByteArray("template bytes"));
        const XlsxContent xlsx(reportFile(u".xlsx"_qs));
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.value(1, u"A11"_qs), u"red shoes"_qs);
        QCOMPARE(xlsx.value(1, u"N11"_qs), u"http://shop.example/0"_qs);
        QCOMPARE(xlsx.value(1, u"C9"_qs), u"Cur Pos"_qs);
        QCOMPARE(xlsx.style(1, u"A15"_qs).fill, u"FF61C4F3"_qs);
        QCOMPARE(xlsx.value(1, u"A18"_qs), u"This report is generated by: "_qs);
        QCOMPARE(xlsx.columnWidths(1).size(), 14);
        QVERIFY(shell->descriptions.contains(u"Please wait for generate the Excel report..."_qs));
        QCOMPARE(shell->maximum, 5);
        QCOMPARE(shell->value, 0);
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QCOMPARE(env->shell.calls.size(), 1);
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // The workbook's failures: no template; a copy that cannot be replaced (error 70).
    void workbookFailures_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::newRow("no template") << false;
        QTest::newRow("a copy that cannot be replaced") << true;
    }

    void workbookFailures()
    {
        QFETCH(bool, withTemplate);
        openAccount();
        if (withTemplate) {
            TestEnvironment::writeFile(env->programPath(u"report.xlt"_qs), "template bytes");
            QVERIFY(QDir().mkpath(reportFile(u".xlt"_qs)));
        }
        commands->mnuReportItemsClick(3);
        QCOMPARE(env->messages.boxes.size(), 1);
        const ScriptedMessages::Box box = env->messages.boxes.first();
        if (withTemplate) {
            QVERIFY2(box.prompt.startsWith(u"ExcelReport_Error: Permission denied: "_qs), qPrintable(box.prompt));
            QVERIFY(box.prompt.endsWith(u"\r\n\r\nReport file is already opened by MS Excel. Please close your "
                                        "previoues excel report file in MS Excel and try again."_qs));
            QCOMPARE(box.buttons, int(vbCritical));
            QCOMPARE(box.title, MessageService::defaultTitle()); // the application's title
            QVERIFY(env->errorLog().contains("ExcelReport_Error: Permission denied: "));
        } else {
            QCOMPARE(box.prompt,
                     u"Report template file is missing. Please re-run the installation file and try again."_qs);
            QCOMPARE(box.buttons, int(vbInformation));
            QCOMPARE(box.title, u"Excel Report"_qs);
        }
        QVERIFY(env->shell.calls.isEmpty());
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QVERIFY(!ScreenPointer::isHourglass());
    }
};

QUORLEN_TEST_MAIN(tst_GoogleKeywordCommands)
#include "tst_GoogleKeywordCommands.moc"
