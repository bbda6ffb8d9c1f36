#include "AccountFolder.h"
#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "ColumnOrder.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "KeywordGrid.h"
#include "ReadFailure.h"
#include "RegistryAPI.h"
#include "ReportListView.h"
#include "ScheduledAccountRun.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Twips.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAutoBidGoogle.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidgetItem>

#include <memory>

namespace {

struct Keyword
{
    Keyword(QString t, QString g, bool s = true, QString st = QStringLiteral("Success"))
        : text(std::move(t)), group(std::move(g)), show(s), status(std::move(st))
    {}
    QString text;
    QString group; // "campaign -- group"
    bool show;
    QString status;
};

struct Group
{
    QString campaign;
    float budget;
    float cost;
    QString name;
};

} // namespace

// The Google account window offscreen with a fake main window: the bar of selectors, the grid's
// columns and fills for the chosen ad group, the engine's settings, the column order, the keyword
// and campaign files as the window leaves, refreshes and closes an account, and its commands.
class tst_frmAutoBidGoogle : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;

    std::shared_ptr<clsAccount> makeAccount(const QString& name, float maxBid = 1.0f,
                                            const QString& engine = QStringLiteral("Google"))
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(engine);
        account->setname(name);
        account->setMaxBid(maxBid);
        account->setMinBid(0.05f);
        account->setURL(u"http://shop.example/"_qs);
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
            keyword->setMaxBid(u"1.00"_qs);
            keyword->setCurBid(u"0.40"_qs);
            keyword->setNewBid(u"0.55"_qs);
            keyword->setFirstBid(u"12"_qs);
            keyword->setUpdateNumber(k.status);
            const qsizetype at = k.group.indexOf(u" -- "_qs);
            keyword->setWebsiteID(k.group.left(at));
            keyword->setListingId(k.group.mid(at + 4));
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(0, 0, QString(), QString());
        store.SaveKeywords();
    }

    static void storeCampaigns(const clsAccount& account, const QString& period, const QList<Group>& groups)
    {
        clsAllCampaigns all;
        all.setEngine(account.Engine());
        all.setAccountName(account.name());
        all.setTimePeriod(period);
        for (const Group& g : groups) {
            if (!all.Campaigns().find(g.campaign)) {
                clsCampaign campaign;
                campaign.setname(g.campaign);
                campaign.setBudget(g.budget);
                campaign.setCost(g.cost);
                all.Campaigns().Add(campaign, g.campaign);
            }
            GoogleAdGroup row;
            row.sName = g.name;
            row.sId = u"1"_qs;
            row.bChanged = false;
            all.Campaigns().find(g.campaign)->Groups().Add(row, g.name);
        }
        QVERIFY(all.SaveCampaigns());
    }

    static clsAllCampaigns storedCampaigns(const clsAccount& account)
    {
        clsAllCampaigns all;
        all.setEngine(account.Engine());
        all.setAccountName(account.name());
        all.LoadCampaigns();
        return all;
    }

    static const QList<Group>& shopGroups()
    {
        static const QList<Group> groups{{u"spring"_qs, 50, 12.5f, u"Shoes"_qs},
                                         {u"spring"_qs, 50, 12.5f, u"boots"_qs},
                                         {u"Brand"_qs, 1234.56f, 987.65f, u"Main"_qs}};
        return groups;
    }

    static const QList<Keyword>& shopKeywords()
    {
        static const QList<Keyword> keywords{{u"red shoes"_qs, u"spring -- Shoes"_qs},
                                             {u"-free"_qs, u"spring -- Shoes"_qs, true, u"Over Budget"_qs},
                                             {u"boots"_qs, u"spring -- boots"_qs, false, u"0"_qs},
                                             {u"brand"_qs, u"Brand -- Main"_qs}};
        return keywords;
    }

    std::shared_ptr<clsAccount> shop()
    {
        auto account = makeAccount(u"Shop"_qs);
        storeKeywords(*account, shopKeywords());
        storeCampaigns(*account, u"yesterday"_qs, shopGroups());
        return account;
    }

    std::unique_ptr<frmAutoBidGoogle> open(const std::shared_ptr<clsAccount>& account)
    {
        auto window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setAccount(account);
        window->load();
        return window;
    }

    static QComboBox* combo(const frmAutoBidGoogle& window, const QString& name)
    {
        return window.findChild<QComboBox*>(name);
    }

    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // The Keyword cells of the data rows, in grid order.
    static QStringList rows(frmAutoBidGoogle& window)
    {
        QStringList out;
        for (int row = 1; row < window.grid()->Rows(); ++row)
            out << window.grid()->TextMatrix(row, window.keywordGrid().col(GoogleColumns::Keyword));
        return out;
    }

    // A row's cells in logical column order, joined by "|".
    static QString cells(frmAutoBidGoogle& window, int row)
    {
        QStringList out;
        for (int column = 0; column < GoogleColumns::Count; ++column)
            out << window.grid()->TextMatrix(row, window.keywordGrid().col(column));
        return out.join(u'|');
    }

    static void writeEngineData(const QString& lastPosition, const QString& minBid)
    {
        QString text = u"[Google]\r\n"_qs;
        if (!lastPosition.isNull())
            text += u"LastPosition="_qs + lastPosition + u"\r\n"_qs;
        if (!minBid.isNull())
            text += u"MinBid="_qs + minBid + u"\r\n"_qs;
        TestEnvironment::writeFile(g_sEngineDataFile, text.toLatin1());
    }

    static QString storedColumnOrder()
    {
        return RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, u"ColumOrder"_qs,
                                             RegistryAPI::REG_SZ, QString())
            .toString();
    }

    static QString folder(const clsAccount& account) { return AccountFolder::path(account.Engine(), account.name()); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        writeEngineData(u"10"_qs, u"0.10"_qs);
    }

    void cleanup()
    {
        shell.reset();
        env.reset();
    }

    // The bar, the grid's captions and the list's columns as the window loads an account.
    void surface()
    {
        auto window = open(shop());
        QCOMPARE(window->windowTitle(), u"Google - Shop"_qs);
        auto* bar = window->findChild<GoogleCategoryBar*>(u"picCategory"_qs);
        QVERIFY(bar);
        QCOMPARE(bar->height(), Twips::toPixels(window.get(), 420));
        QCOMPARE(window->findChild<QLabel*>(u"lblCampaignGroup"_qs)->text(), u"Campaign and Ad Group:"_qs);
        QCOMPARE(window->findChild<QPushButton*>(u"cmdAdd"_qs)->text(), u"Add Keywords"_qs);
        QCOMPARE(window->findChild<QPushButton*>(u"cmdDelete"_qs)->text(), u"&Delete Keywords"_qs);
        QVERIFY(!window->findChild<QPushButton*>(u"cmdAdd"_qs)->isEnabled());
        QCOMPARE(items(combo(*window, u"cboCampaignGroups"_qs)),
                 (QStringList{u" ALL"_qs, u"Brand -- Main"_qs, u"spring -- boots"_qs, u"spring -- Shoes"_qs}));
        QCOMPARE(combo(*window, u"cboCampaignGroups"_qs)->currentText(), u" ALL"_qs);
        QCOMPARE(items(combo(*window, u"cboTimePeriod"_qs)).size(), 8);
        QCOMPARE(combo(*window, u"cboTimePeriod"_qs)->currentText(), u"yesterday"_qs);
        QStringList captions;
        for (int col = 0; col < window->grid()->Cols(); ++col)
            captions << window->grid()->TextMatrix(0, col);
        QCOMPARE(captions.size(), 18);
        QCOMPARE(captions.first(), u"Keyword"_qs);
        QCOMPARE(captions.last(), u"Status"_qs);
        const QTreeWidgetItem* header = window->rankingList()->headerItem();
        QCOMPARE(window->rankingList()->columnCount(), 3);
        QCOMPARE(header->text(0), u"#"_qs);
        QCOMPARE(header->text(1), u"Title"_qs);
        QCOMPARE(header->text(2), u"Display URL"_qs);
        QCOMPARE(window->rankingList()->columnKey(2), u"URL"_qs);
        QVERIFY(shell->commands.contains(u"mnuViewItems 1 checked"_qs));
        QVERIFY(window->findChild<FlexGrid*>(u"grdBidsManage"_qs));
        QVERIFY(window->findChild<QWidget*>(u"picSpliterHorizon"_qs));
    }

    // The engine's last position (the Target and BackPos lists) and minimum bid.
    void engineSettings_data()
    {
        QTest::addColumn<QString>("lastPosition");
        QTest::addColumn<QString>("minBid");
        QTest::addColumn<int>("positions");
        QTest::addColumn<float>("minimum");
        QTest::newRow("missing") << QString() << QString() << 15 << 0.05f;
        QTest::newRow("zero") << u"0"_qs << u"0"_qs << 15 << 0.05f;
        QTest::newRow("given") << u"7"_qs << u"0.10"_qs << 7 << 0.10f;
        QTest::newRow("rounded; no number") << u"7.6"_qs << u"ten cents"_qs << 8 << 0.05f;
        QTest::newRow("below zero") << u"-3"_qs << u"-1"_qs << 15 << 0.05f;
        QTest::newRow("not a 16-bit position") << u"99999"_qs << u"nan"_qs << 15 << 0.05f;
    }

    void engineSettings()
    {
        QFETCH(QString, lastPosition);
        QFETCH(QString, minBid);
        QFETCH(int, positions);
        QFETCH(float, minimum);
        writeEngineData(lastPosition, minBid);
        auto window = open(shop());
        QCOMPARE(window->lastPosition(), positions);
        QCOMPARE(window->minBid(), minimum);
        const QString list = KeywordColumns::positionList(positions);
        QCOMPARE(window->grid()->ColComboList(window->keywordGrid().col(GoogleColumns::Target)), list);
        QCOMPARE(window->grid()->ColComboList(window->keywordGrid().col(GoogleColumns::BackPos)), list);
    }

    // The stored order is taken only with 18 items, and the window writes its own when it closes.
    void columnOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("atFirst");
        QTest::addColumn<QString>("atLast");
        QTest::addColumn<QString>("written");
        const QString plain = u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"_qs;
        QTest::newRow("nothing stored") << QString() << u"Keyword"_qs << u"Status"_qs << plain;
        QTest::newRow("the other window's 17 items")
            << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << u"Keyword"_qs << u"Status"_qs << plain;
        QTest::newRow("Keyword last") << u"17,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << u"Optimize"_qs
                                      << u"Keyword"_qs << u"17,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs;
    }

    void columnOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, atFirst);
        QFETCH(QString, atLast);
        QFETCH(QString, written);
        if (!stored.isEmpty())
            ColumnOrder::Write(ColumnOrder::Parse(stored, stored.count(u',') + 1));
        auto window = open(shop());
        QCOMPARE(window->grid()->TextMatrix(0, 0), atFirst);
        QCOMPARE(window->grid()->TextMatrix(0, 17), atLast);
        QCOMPARE(window->GetRowKeyword(1), u"red shoes"_qs);
        window->unload();
        QCOMPARE(storedColumnOrder(), written);
    }

    // Every keyword under " ALL": negative keywords without their figures, status "0" empty, row 1
    // selected, the count on the panel; one ad group; only the optimised keywords of one.
    void fills()
    {
        auto window = open(shop());
        QCOMPARE(rows(*window), (QStringList{u"red shoes"_qs, u"-free"_qs, u"boots"_qs, u"brand"_qs}));
        QCOMPARE(cells(*window, 1), u"red shoes|-1|0.40||12||||||||||1.00|0.55|http://shop.example/|Success"_qs);
        QCOMPARE(cells(*window, 2), u"-free|-1|0.40||||||||||||||http://shop.example/|Over Budget"_qs);
        QCOMPARE(cells(*window, 3).section(u'|', -1), QString());
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"4 keywords"_qs);
        QCOMPARE(window->grid()->SelectedRows(), 1);
        QCOMPARE(window->grid()->SelectedRow(0), 1);
        const int newBid = window->keywordGrid().col(GoogleColumns::NewBid);
        QCOMPARE(window->grid()->CellForeColor(1, newBid), QColor(0, 0, 255)); // 0.55 against 0.40
        const int shaded = window->keywordGrid().col(GoogleColumns::Click);
        QCOMPARE(window->grid()->CellBackColor(1, shaded), window->grid()->BackColorFixed());

        QVERIFY(window->categoryBar()->chooseGroup(u"SPRING -- shoes"_qs));
        QCOMPARE(rows(*window), (QStringList{u"red shoes"_qs, u"-free"_qs}));
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"2 keywords"_qs);
        QVERIFY(window->findChild<QPushButton*>(u"cmdAdd"_qs)->isEnabled());
        QCOMPARE(shell->panels.value(u"Balance"_qs), u"Budget: 50, Cost: 12.5"_qs);

        window->categoryBar()->chooseGroup(u"spring -- boots"_qs);
        window->ShowButtonItemsClick(2);
        QCOMPARE(window->KeywordsCount(), 0);
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"0 keywords"_qs);
        window->ShowButtonItemsClick(1);
        QCOMPARE(rows(*window), QStringList{u"boots"_qs});

        window->categoryBar()->chooseGroup(u"Brand -- Main"_qs);
        QCOMPARE(shell->panels.value(u"Balance"_qs), u"B: 1234.56, C: 987.65"_qs);
        window->categoryBar()->chooseGroup(u" ALL"_qs);
        QCOMPARE(shell->panels.value(u"Balance"_qs), QString());
        QVERIFY(!window->findChild<QPushButton*>(u"cmdAdd"_qs)->isEnabled());
        QCOMPARE(window->KeywordsCount(), 4);
    }

    // Going from item to item, each row shows its own keyword's cells whatever row had its place
    // before (a negative keyword's empty figures, another keyword's texts), also with the columns
    // in another order.
    void refillsShowEachRowsOwnCells_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("columns in order") << QString();
        QTest::newRow("columns moved") << u"17,15,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,16"_qs;
    }
    void refillsShowEachRowsOwnCells()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            ColumnOrder::Write(ColumnOrder::Parse(stored, 18));
        auto window = open(shop());
        QHash<QString, QString> first; // each keyword's cells as the first fill shows them
        for (int row = 1; row < window->grid()->Rows(); ++row)
            first.insert(window->GetRowKeyword(row), cells(*window, row));
        QCOMPARE(first.size(), 4);
        const QStringList all{u"red shoes"_qs, u"-free"_qs, u"boots"_qs, u"brand"_qs};
        const QList<std::pair<QString, QStringList>> items{{u"spring -- boots"_qs, {u"boots"_qs}},
                                                           {u"SPRING -- shoes"_qs, {u"red shoes"_qs, u"-free"_qs}},
                                                           {u"Brand -- Main"_qs, {u"brand"_qs}},
                                                           {u" ALL"_qs, all},
                                                           {u"SPRING -- shoes"_qs, {u"red shoes"_qs, u"-free"_qs}},
                                                           {u" ALL"_qs, all}};
        for (const auto& [item, shown] : items) {
            QVERIFY(window->categoryBar()->chooseGroup(item));
            QCOMPARE(rows(*window), shown);
            for (int row = 1; row < window->grid()->Rows(); ++row)
                QCOMPARE(cells(*window, row), first.value(shown[row - 1]));
        }
    }

    // An account without keywords shows the header row and leaves the panel as it was.
    void panelsLeftAlone()
    {
        shell->panels[u"KeywordCount"_qs] = u"7 keywords"_qs;
        auto empty = makeAccount(u"Empty"_qs);
        auto window = open(empty);
        QCOMPARE(window->grid()->Rows(), 1);
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"7 keywords"_qs);
    }

    // The stored period chosen; none or an unknown one gives "today", stored at once.
    void storedPeriod_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("kept");
        QTest::newRow("none") << QString() << u"today"_qs << u"today"_qs;
        QTest::newRow("another letter case") << u"Last Month"_qs << u"last month"_qs << u"Last Month"_qs;
        QTest::newRow("unknown") << u"last year"_qs << u"today"_qs << u"today"_qs;
    }

    void storedPeriod()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, kept);
        auto account = makeAccount(u"Shop"_qs);
        storeCampaigns(*account, stored, shopGroups());
        auto window = open(account);
        QCOMPARE(combo(*window, u"cboTimePeriod"_qs)->currentText(), shown);
        QCOMPARE(window->allCampaigns()->TimePeriod(), kept);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // Choosing another period stores it at once and asks whether to read it now; the period already
    // stored (any case) asks nothing.
    void choosePeriod_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(vbYes);
        QTest::newRow("no") << int(vbNo);
    }

    void choosePeriod()
    {
        QFETCH(int, answer);
        auto window = open(shop());
        env->messages.answers.enqueue(answer);
        combo(*window, u"cboTimePeriod"_qs)->setCurrentIndex(2);
        QCOMPARE(window->allCampaigns()->TimePeriod(), u"last 7 days"_qs);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"Do you want to get information from google server for last 7 days now?"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbQuestion | vbYesNo));
        QCOMPARE(env->messages.boxes[0].title, u"Google - Shop"_qs);

        window->allCampaigns()->setTimePeriod(u"TODAY"_qs);
        combo(*window, u"cboTimePeriod"_qs)->setCurrentIndex(0);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(window->allCampaigns()->TimePeriod(), u"TODAY"_qs);
    }

    // A grid 2550 twips wide: every column at least its share and its caption; a grid narrower
    // than 250 twips keeps the widths it has.
    void widths()
    {
        auto window = open(shop());
        window->show();
        const double twipsPerPixel = Twips::perPixel(window.get());
        window->setMinimumWidth(0); // narrower than the bar of selectors: the grid's rule alone
        window->resize(int(std::lround((2550 + 120) / twipsPerPixel)), 600);
        FlexGrid* grid = window->grid();
        QCOMPARE(grid->width(), int(std::lround(2550 / twipsPerPixel)));
        const QList<int> shares = GoogleColumns::columnSet().shareWidths(2550);
        for (int column = 0; column < GoogleColumns::Count; ++column) {
            const int col = window->keywordGrid().col(column);
            QVERIFY2(grid->ColWidth(col) >= grid->CaptionWidth(col), qPrintable(grid->TextMatrix(0, col)));
            QVERIFY(grid->ColWidth(col) >=
                    std::min(int(std::lround(shares[column] / twipsPerPixel)), grid->CaptionWidth(col)));
        }
        QList<int> before;
        for (int col = 0; col < grid->Cols(); ++col)
            before << grid->ColWidth(col);
        window->resize(int(std::lround((240 + 120) / twipsPerPixel)), 600);
        for (int col = 0; col < grid->Cols(); ++col)
            QCOMPARE(grid->ColWidth(col), before[col]);
    }

    // The keywords read at the window's first size (the account window of a 1200 x 720 main
    // window) and wider: the Keyword column keeps at least its share (4/23), every caption shows
    // whole, and where the columns need more room than the grid has, the grid scrolls sideways.
    void theKeywordsReadAtEverySize_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("first size") << 1000;
        QTest::newRow("wide") << 1900;
    }

    void theKeywordsReadAtEverySize()
    {
        QFETCH(int, width);
        auto window = open(shop());
        window->resize(width, 560);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        FlexGrid* grid = window->grid();
        const double twipsPerPixel = Twips::perPixel(window.get());
        const QList<int> shares = GoogleColumns::columnSet().shareWidths(grid->width() * twipsPerPixel);
        const int keyword = window->keywordGrid().col(GoogleColumns::Keyword);
        QVERIFY2(grid->ColWidth(keyword) >= int(std::lround(shares[GoogleColumns::Keyword] / twipsPerPixel)),
                 qPrintable(QString::number(grid->ColWidth(keyword))));
        int total = 0;
        for (int col = 0; col < grid->Cols(); ++col) {
            QVERIFY2(grid->ColWidth(col) >= grid->CaptionWidth(col), qPrintable(grid->TextMatrix(0, col)));
            total += grid->ColWidth(col);
        }
        QCOMPARE(grid->horizontalScrollBar()->maximum() > 0, total > grid->viewport()->width());
    }

    // From the workspace of the first-run main window (760 x 525) up: every control of the bar of
    // selectors shows whole inside the window (on further rows where one does not hold them, the
    // grid under them), and the figures and statuses show whole ("Over Budget" at least), the grid
    // scrolling sideways where they need more room.
    void theBarAndTheFiguresShowWholeAtEverySize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rows"); // the bar needs more than one row
        QTest::newRow("first-run workspace") << 560 << true;
        QTest::newRow("first size") << 1000 << false;
        QTest::newRow("wide") << 1900 << false;
    }

    void theBarAndTheFiguresShowWholeAtEverySize()
    {
        QFETCH(int, width);
        QFETCH(bool, rows);
        auto window = open(shop());
        window->resize(width, 420);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->width(), width);
        auto* bar = window->findChild<GoogleCategoryBar*>(u"picCategory"_qs);
        for (const char* name : {"lblCampaignGroup", "cboCampaignGroups", "cmdAdd", "cmdDelete", "cboTimePeriod"}) {
            const QWidget* control = bar->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(bar->rect().contains(control->geometry()), name);
            if (control->objectName() == u"cboCampaignGroups"_qs) // it may give half its designed width
                QVERIFY(control->width() >= Twips::toPixels(window.get(), 3975) / 2);
            else
                QVERIFY2(control->width() >= control->sizeHint().width(), name); // its text whole
        }
        QCOMPARE(bar->findChild<QWidget*>(u"cboTimePeriod"_qs)->y() >
                     bar->findChild<QWidget*>(u"cboCampaignGroups"_qs)->y(),
                 rows);
        FlexGrid* grid = window->grid();
        QVERIFY(grid->y() > bar->geometry().bottom());
        QTRY_VERIFY(grid->Rows() > 1);
        for (int column = 0; column < GoogleColumns::Count; ++column) {
            const int col = window->keywordGrid().col(column);
            if (!GoogleColumns::columnSet().spec(column).alignLeft)
                QTRY_VERIFY2(grid->ColWidth(col) >= grid->ContentWidth(col), qPrintable(grid->TextMatrix(0, col)));
        }
        QVERIFY(grid->ColWidth(window->keywordGrid().col(GoogleColumns::Status)) >= grid->TextWidth(u"Over Budget"_qs));
    }

    // A column the user sized keeps its width through a resize, a sort and a refill, until the
    // window closes (a new window sizes it anew).
    void aColumnTheUserSizedKeepsItsWidth_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("resize") << u"resize"_qs;
        QTest::newRow("sort") << u"sort"_qs;
        QTest::newRow("refill") << u"refill"_qs;
    }

    void aColumnTheUserSizedKeepsItsWidth()
    {
        QFETCH(QString, then);
        auto account = shop();
        auto window = open(account);
        window->resize(1000, 560);
        window->show();
        FlexGrid* grid = window->grid();
        QHeaderView* header = grid->horizontalHeader();
        const int url = window->keywordGrid().col(GoogleColumns::DestinationURL);
        const int keyword = window->keywordGrid().col(GoogleColumns::Keyword);
        const int wider = grid->ColWidth(url) + 90;
        header->resizeSection(header->logicalIndex(url), wider); // as a drag of the header's edge does
        const int narrower = grid->ColWidth(keyword) - 30;
        header->resizeSection(header->logicalIndex(keyword), narrower);
        if (then == u"resize"_qs)
            window->resize(1400, 600);
        else if (then == u"sort"_qs)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(header->logicalIndex(url + 1)) + 5, 5));
        else
            window->ShowButtonItemsClick(1);
        QCOMPARE(grid->ColWidth(url), wider);
        QCOMPARE(grid->ColWidth(keyword), narrower);

        window.reset();
        auto reopened = open(account);
        reopened->resize(1000, 560);
        reopened->show();
        QVERIFY(reopened->grid()->ColWidth(url) != wider);
    }

    // Sized for a hand: the splitter at least 6 pixels high with the sizing pointer, the list right
    // under it; first placed so that the list shows 8 listings, then keeping the list's height when
    // the window is resized, also where the user dragged it; the bar of selectors whole however
    // narrow the window is made.
    void sizedForAHand()
    {
        auto window = open(shop());
        window->resize(1000, 560);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* bar = window->findChild<QWidget*>(u"picSpliterHorizon"_qs);
        ReportListView* list = window->rankingList();
        QVERIFY(bar->height() >= 6);
        QCOMPARE(bar->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(list->y(), bar->geometry().bottom() + 1);
        for (int i = 1; i <= 10; ++i)
            new QTreeWidgetItem(list, {QString::number(i), u"Title"_qs, u"www.shop.example"_qs});
        QVERIFY2(list->visualItemRect(list->topLevelItem(7)).bottom() < list->viewport()->height(),
                 qPrintable(u"%1 %2 %3 %4"_qs.arg(list->visualItemRect(list->topLevelItem(7)).bottom())
                                .arg(list->viewport()->height())
                                .arg(list->height())
                                .arg(window->height())));
        QVERIFY(window->grid()->height() > list->height()); // the grid keeps the most of the window

        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, -40), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 2));
        const int listHeight = list->height();
        window->resize(1100, 700);
        QCOMPARE(list->height(), listHeight);
        QCOMPARE(list->geometry().bottom(), window->height() - 33); // 480 twips above the bottom

        window->resize(300, 300);
        QVERIFY(window->width() >= window->minimumWidth());
        auto* period = window->findChild<QWidget*>(u"cboTimePeriod"_qs);
        QVERIFY(period->geometry().right() < window->width());
    }

    // A fill that finds no keyword leaves the window populating (the selection change then always
    // reloads the listings); one that finds keywords ends it.
    void populatingAfterAFill()
    {
        auto empty = makeAccount(u"Empty"_qs);
        storeKeywords(*empty, {});
        auto window = open(empty);
        QCOMPARE(window->KeywordsCount(), 0);
        QVERIFY(window->populating());
        window->setAccount(shop());
        window->ResetForm();
        QCOMPARE(window->KeywordsCount(), 4);
        QVERIFY(!window->populating());
    }

    // "Google(CN)": the Keyword cell shows the decoded text, the row's key stays the stored text;
    // bytes that are no UTF-8 show as the decoder gives them; a stored character that is no byte
    // shows nothing and is logged.
    void chinaKeywords()
    {
        auto account = makeAccount(u"Shanghai"_qs, 1.0f, u"Google(CN)"_qs);
        const QString shoes = AnsiCodePage::decode(QStringLiteral("鞋子").toUtf8());
        const QString broken = AnsiCodePage::decode("\xff\xfe ok");
        storeKeywords(*account, {{shoes, u"c -- g"_qs}, {broken, u"c -- g"_qs}, {u"鞋"_qs, u"c -- g"_qs}});
        auto window = open(account);
        QCOMPARE(rows(*window), (QStringList{u"鞋子"_qs, u"\uFFFD\uFFFD ok"_qs, QString()}));
        QCOMPARE(window->GetRowKeyword(1), shoes);
        QCOMPARE(window->GetRowKeyword(2), broken);
        QCOMPARE(window->GetRowKeyword(3), u"鞋"_qs);
        QVERIFY(window->keywordGrid().keywordAt(1, window->keywordsObject()->Keywords()));
        QVERIFY(QString::fromUtf8(env->errorLog()).contains(u"CovertUnicodeToChinese: "_qs));

        auto plain = open(shop());
        QCOMPARE(plain->GetRowKeyword(1), u"red shoes"_qs);
    }

    // "Google(CN)": the selector shows the campaign and ad-group names decoded, sorted as shown;
    // choosing one shows that ad group's keywords, whose campaign and ad group are stored as bytes.
    void chinaGroups()
    {
        auto account = makeAccount(u"Shanghai"_qs, 1.0f, u"Google(CN)"_qs);
        const auto stored = [](const QString& text) { return AnsiCodePage::decode(text.toUtf8()); };
        const QString spring = stored(u"春季促销"_qs);
        const QString shoes = spring + u" -- "_qs + stored(u"鞋子"_qs);
        const QString boots = spring + u" -- "_qs + stored(u"靴子"_qs);
        storeKeywords(*account, {{stored(u"红鞋"_qs), shoes}, {stored(u"黑靴"_qs), boots}});
        storeCampaigns(*account, u"today"_qs, {{spring, 5, 1, stored(u"鞋子"_qs)}, {spring, 5, 1, stored(u"靴子"_qs)}});
        auto window = open(account);
        QComboBox* groups = combo(*window, u"cboCampaignGroups"_qs);
        QCOMPARE(items(groups), (QStringList{u" ALL"_qs, u"春季促销 -- 靴子"_qs, u"春季促销 -- 鞋子"_qs}));
        groups->setCurrentIndex(2);
        QCOMPARE(window->selectedGroup(), shoes);
        QCOMPARE(rows(*window), QStringList{u"红鞋"_qs});
        QVERIFY(window->categoryBar()->chooseGroup(boots));
        QCOMPARE(groups->currentText(), u"春季促销 -- 靴子"_qs);
        QCOMPARE(rows(*window), QStringList{u"黑靴"_qs});
    }

    // Leaving an account saves its files with its own defaults (never for an account gone from the
    // tree); coming back finds both accounts' files whole.
    void leaveAndComeBack()
    {
        auto first = makeAccount(u"Shop"_qs, 1.5f);
        storeKeywords(*first, {{u"red shoes"_qs, u"spring -- Shoes"_qs}});
        storeCampaigns(*first, u"yesterday"_qs, shopGroups());
        auto second = makeAccount(u"Other"_qs, 2.5f);
        storeKeywords(*second, {{u"blue boots"_qs, u"winter -- Boots"_qs}});
        storeCampaigns(*second, u"all time"_qs, {{u"winter"_qs, 5, 1, u"Boots"_qs}});

        auto window = open(first);
        combo(*window, u"cboTimePeriod"_qs)->setCurrentIndex(6); // answered No by default
        auto added = std::make_shared<clsKeyword>();             // a keyword without limits yet
        added->setKeyword(u"new shoes"_qs);
        window->keywordsObject()->AddKeyword(added);
        window->heldKeywords().setSettingsChanged();
        window->setAccount(second);
        window->ResetForm();
        QCOMPARE(window->windowTitle(), u"Google - Other"_qs);
        QCOMPARE(rows(*window), QStringList{u"blue boots"_qs});
        QCOMPARE(storedCampaigns(*first).TimePeriod(), u"last month"_qs);

        window->setAccount(first);
        window->ResetForm();
        QCOMPARE(rows(*window), (QStringList{u"red shoes"_qs, u"new shoes"_qs}));
        QCOMPARE(window->grid()->TextMatrix(2, window->keywordGrid().col(GoogleColumns::UpperLimit)), u"1.50"_qs);
        QCOMPARE(combo(*window, u"cboTimePeriod"_qs)->currentText(), u"last month"_qs);
        QCOMPARE(storedCampaigns(*second).TimePeriod(), u"all time"_qs);
        window->setAccount(second);
        window->ResetForm();
        QCOMPARE(rows(*window), QStringList{u"blue boots"_qs});

        // Gone from the tree: nothing of it is written again.
        shell->removeAccount(u"Google"_qs, u"Other"_qs);
        QVERIFY(QDir(folder(*second)).removeRecursively());
        window->setAccount(first);
        window->ResetForm();
        QVERIFY(!QFileInfo::exists(folder(*second)));
    }

    // Leaving the account (a switch to another, or the close) writes Campaigns.dat only when the
    // campaigns held differ from what it holds: a run's, a download's or an edit's change is always
    // written; a leave with nothing changed, also after a refresh, or after a run whose save in the
    // background wrote them already, leaves the file as it is.
    void aLeaveWritesTheCampaignsOnlyWhenChanged_data()
    {
        using Change = std::function<void(frmAutoBidGoogle&)>;
        QTest::addColumn<bool>("close");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("written");
        const auto spring = [](frmAutoBidGoogle& w) { return w.allCampaigns()->Campaigns().find(u"spring"_qs); };
        const QList<std::tuple<const char*, Change, bool>> changes{
            {"nothing changed", [](frmAutoBidGoogle&) {}, false},
            {"a refresh", [](frmAutoBidGoogle& w) { w.RefreshForm(); }, false},
            {"the period chosen", [](frmAutoBidGoogle& w) { combo(w, u"cboTimePeriod"_qs)->setCurrentIndex(6); }, true},
            {"an ad group marked changed by an edit",
             [](frmAutoBidGoogle& w) { QVERIFY(w.allCampaigns()->markGroupChanged(u"spring"_qs, u"boots"_qs)); }, true},
            {"a download's figures", [=](frmAutoBidGoogle& w) { spring(w)->setCost(13.5f); }, true},
            {"a download's campaign list",
             [](frmAutoBidGoogle& w) {
                 clsCampaign autumn;
                 autumn.setname(u"autumn"_qs);
                 w.allCampaigns()->Campaigns().Add(autumn, autumn.name());
             },
             true},
            {"a run saved in the background",
             [=](frmAutoBidGoogle& w) {
                 spring(w)->setBudget(60);
                 QVERIFY(w.allCampaigns()->saveInBackground());
             },
             false},
        };
        for (const bool close : {false, true}) {
            for (const auto& [name, change, written] : changes) {
                QTest::addRow("%s, %s", close ? "close" : "switch", name) << close << change << written;
            }
        }
    }

    void aLeaveWritesTheCampaignsOnlyWhenChanged()
    {
        QFETCH(bool, close);
        QFETCH(std::function<void(frmAutoBidGoogle&)>, change);
        QFETCH(bool, written);
        auto first = shop();
        auto second = makeAccount(u"Other"_qs);
        auto window = open(first);
        const QString path = folder(*first) + u"/Campaigns.dat"_qs;
        change(*window);
        AtomicFile::settle(path);
        const QByteArray before = TestEnvironment::readFile(path);
        const QDateTime old = TestEnvironment::ageFile(path);
        // What the window holds, as the plain save writes it.
        clsAllCampaigns held = *window->allCampaigns();
        held.setAccountName(u"Held"_qs);
        QVERIFY(held.SaveCampaigns());
        const QByteArray expected = TestEnvironment::readFile(held.campaignsFile());

        if (close) {
            window->unload();
        } else {
            window->setAccount(second);
            window->ResetForm();
        }
        QCOMPARE(QFileInfo(path).lastModified() != old, written);
        QCOMPARE(TestEnvironment::readFile(path), written ? expected : before);
        QCOMPARE(before == expected, !written);
    }

    // A campaign file the window could not read is not written when it leaves the account: the
    // user is told once, naming the file, and the log says why the file stayed. The program's
    // scheduled run of the account (no window) leaves it so at its end, and only logs.
    void campaignsItCouldNotReadStayAtTheSwitch_data()
    {
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<bool>("folder");
        QTest::newRow("read refused") << false << false;
        QTest::newRow("read refused, scheduled run") << true << false;
        QTest::newRow("a folder in its place") << false << true;
    }

    void campaignsItCouldNotReadStayAtTheSwitch()
    {
        QFETCH(bool, scheduled);
        QFETCH(bool, folder);
        auto first = shop();
        auto second = makeAccount(u"Other"_qs);
        storeCampaigns(*second, u"all time"_qs, {{u"winter"_qs, 5, 1, u"Boots"_qs}});
        const QString path = this->folder(*first) + u"/Campaigns.dat"_qs;
        const QByteArray before = TestEnvironment::readFile(path);
        if (folder) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            ReadFailure::inject(path);
        }

        if (scheduled) {
            ScheduledAccountRun run(first, nullptr, shell.get());
            run.unload();
            QVERIFY(env->messages.boxes.isEmpty());
        } else {
            auto window = open(first);
            const QString message =
                u"The file "_qs + path + u" could not be read ("_qs +
                (folder ? u"it is not a file"_qs : u"Permission denied"_qs) +
                u"). The program leaves it as it is and saves nothing over it until it can be read."_qs;
            QCOMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes[0].prompt, message);
            window->setAccount(second);
            window->ResetForm();
            window->setAccount(first); // back again: told no more
            window->ResetForm();
            window->setAccount(second);
            window->ResetForm();
            QCOMPARE(env->messages.boxes.size(), 1);
        }

        QVERIFY(TestEnvironment::leftAsItWas(path, folder, before));
        const QString log = QString::fromUtf8(env->errorLog());
        QCOMPARE(log.count(u"clsAllCampaigns_LoadCampaigns: cannot read "_qs + path), 1);
        QVERIFY2(log.contains(u"clsAllCampaigns_SaveCampaigns: "_qs + path +
                              u" is not saved: it could not be read when it was loaded"_qs),
                 qPrintable(log));
        QCOMPARE(storedCampaigns(*second).TimePeriod(), u"all time"_qs); // the other account's file as ever
    }

    // A campaign file that holds text but no section is kept as Campaigns.dat.bad before the switch
    // writes the campaigns anew.
    void campaignsItCouldNotUnderstandAreKeptAsBad()
    {
        auto first = makeAccount(u"Shop"_qs);
        auto second = makeAccount(u"Other"_qs);
        const QString path = folder(*first) + u"/Campaigns.dat"_qs;
        const QByteArray garbage("\x01\x02 not a campaign file\r\n\xff\xfe\r\n");
        TestEnvironment::writeFile(path, garbage);
        auto window = open(first);
        window->setAccount(second);
        window->ResetForm();
        QCOMPARE(TestEnvironment::readFile(path + u".bad"_qs), garbage);
        QVERIFY(TestEnvironment::readFile(path).startsWith("[Campaigns]\r\n"));
        QVERIFY(QString::fromUtf8(env->errorLog())
                    .contains(u"clsAllCampaigns_SaveCampaigns: "_qs + path +
                              u" holds nothing the program can read; it is kept as "_qs + path +
                              u".bad before it is replaced"_qs));
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // A change flag whose file could not be written stays set, and the next save writes it.
    void unwrittenFlagStays()
    {
        auto account = shop();
        auto window = open(account);
        window->heldKeywords().setSettingsChanged();
        const QString settings = folder(*account) + u"/KeywordsSetting.dat"_qs;
        QVERIFY(QFile::remove(settings));
        QVERIFY(QDir().mkpath(settings)); // a folder where the file should go: the save fails
        window->SaveKeywords();
        QVERIFY(window->heldKeywords().settingsChanged());
        QVERIFY(QDir(settings).removeRecursively());
        window->SaveKeywords();
        QVERIFY(!window->heldKeywords().settingsChanged());
        QVERIFY(QFileInfo(settings).isFile());
    }

    // Keywords 12 writes both files and backs the settings up, 17 the settings file and its backup;
    // 2 and the commands of later parts do nothing.
    void keywordCommands_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("values");
        QTest::addColumn<bool>("settings");
        QTest::newRow("save keyword settings") << 12 << true << true;
        QTest::newRow("backup keyword settings") << 17 << false << true;
        QTest::newRow("the Delete key") << 2 << false << false;
    }

    void keywordCommands()
    {
        QFETCH(int, index);
        QFETCH(bool, values);
        QFETCH(bool, settings);
        auto account = shop();
        auto window = open(account);
        const QString valuesPath = folder(*account) + u"/Keywords.dat"_qs;
        const QString settingsPath = folder(*account) + u"/KeywordsSetting.dat"_qs;
        const QDateTime old = TestEnvironment::ageFile(valuesPath);
        TestEnvironment::ageFile(settingsPath);
        window->mnuKeywordsItemClick(index);
        QCOMPARE(QFileInfo(valuesPath).lastModified() != old, values);
        QCOMPARE(QFileInfo(settingsPath).lastModified() != old, settings);
        QCOMPARE(QFileInfo::exists(window->keywordsObject()->settingsBackupPath()), settings);
    }

    // The grid is edited through its rows' rules: the Keyword cell opens no editor (the row keeps
    // its keyword), a Target cell does.
    void editingFollowsTheRowsRules()
    {
        auto window = open(shop());
        window->show();
        FlexGrid& g = *window->grid();
        for (const int column : {int(GoogleColumns::Keyword), int(GoogleColumns::Target)}) {
            g.setCurrentIndex(
                g.gridModel()->index(0, g.horizontalHeader()->logicalIndex(window->keywordGrid().col(column))));
            QTest::keyClick(&g, Qt::Key_F2);
            QCOMPARE(g.EditorOpen(), column == GoogleColumns::Target);
        }
        QCOMPARE(window->GetRowKeyword(1), u"red shoes"_qs);
    }

    // Stop on an idle window only disables the Stop command and button.
    void disconnectIdle()
    {
        auto window = open(shop());
        shell->commands.clear();
        window->mnuRunItemsClick(5);
        QCOMPARE(shell->commands, (QStringList{u"mnuRunItems 5 off"_qs, u"toolbar Stop off"_qs}));
        QVERIFY(!window->Online());
    }

    // A refresh reads the keywords and the campaigns again, keeping the ad groups this window marked
    // changed; while a job works it replaces nothing.
    void refresh()
    {
        auto account = shop();
        auto window = open(account);
        window->categoryBar()->chooseGroup(u"spring -- Shoes"_qs);
        window->allCampaigns()->Campaigns().find(u"spring"_qs)->Groups().find(u"boots"_qs)->bChanged = true;
        QList<Group> more = shopGroups();
        more << Group{u"autumn"_qs, 9, 1, u"Coats"_qs};
        storeCampaigns(*account, u"yesterday"_qs, more);
        QList<Keyword> keywords = shopKeywords();
        keywords << Keyword{u"green shoes"_qs, u"spring -- Shoes"_qs};
        storeKeywords(*account, keywords);

        window->setState(frmAutoBidGoogle::RunConnector);
        window->RefreshForm();
        QCOMPARE(window->keywordsObject()->Count(), 4);
        window->setState(frmAutoBidGoogle::RunIdle);
        window->RefreshForm();
        QCOMPARE(window->keywordsObject()->Count(), 5);
        QCOMPARE(rows(*window), (QStringList{u"red shoes"_qs, u"-free"_qs, u"green shoes"_qs}));
        QVERIFY(items(combo(*window, u"cboCampaignGroups"_qs)).contains(u"autumn -- Coats"_qs));
        QCOMPARE(window->allCampaigns()->Campaigns().find(u"spring"_qs)->Groups().find(u"boots"_qs)->bChanged, true);
    }

    // Closing a working window stops its job first, then writes the keyword files, the column order
    // and the campaigns.
    void unloadSaves()
    {
        auto account = shop();
        auto window = open(account);
        combo(*window, u"cboTimePeriod"_qs)->setCurrentIndex(7);
        window->setState(frmAutoBidGoogle::RunConnector);
        shell->commands.clear();
        window->unload();
        QVERIFY(shell->commands.contains(u"toolbar Stop off"_qs));
        QCOMPARE(storedCampaigns(*account).TimePeriod(), u"all time"_qs);
        QCOMPARE(storedColumnOrder().count(u','), 17);
    }

    // The program's scheduled run of the account (no window) ends with Completed, so that the
    // scheduler goes on (here, with no engine to answer, after its lookup); it writes neither panel
    // of the main window.
    void aScheduledRunEndsAndLeavesThePanels()
    {
        shell->panels[u"KeywordCount"_qs] = u"7 keywords"_qs;
        shell->panels[u"Balance"_qs] = u"Balance: 3.00"_qs;
        ScheduledAccountRun run(shop(), nullptr, shell.get());
        QSignalSpy completed(&run, &ScheduledRun::Completed);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT((env->clock.advance(1000), completed.size() == 1), 30000);
        QVERIFY(!run.Online());
        QCOMPARE(shell->panels.value(u"Balance"_qs), u"Balance: 3.00"_qs);
        QCOMPARE(shell->panels.value(u"KeywordCount"_qs), u"7 keywords"_qs);
        QCOMPARE(shell->panels.size(), 2);
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogle)
#include "tst_frmAutoBidGoogle.moc"
