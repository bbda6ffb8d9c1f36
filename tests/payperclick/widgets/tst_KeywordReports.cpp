#include "ColumnOrder.h"
#include "ConnectorRegistry.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "KeywordReports.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "XlsxContent.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

// The keyword reports and the export, run from the account window's Report menu and Keywords menu
// item 11 over a grid whose columns stand in another order than the default: where each report
// goes, what reaches it from the grid, that it is opened, and the failures of the workbook report.
// The reports' content byte for byte is tst_KeywordReport's.
class tst_KeywordReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<frmAutoBid> window;

    static constexpr char16_t account[] = u"Shop & Co";

    QString reportFile(const QString& ending) const
    {
        return env->programPath(u"reports/Espotting/Shop & Co"_qs + ending);
    }
    QString templateFile() const { return env->programPath(u"report.xlt"_qs); }
    FlexGrid* grid() const { return window->findChild<FlexGrid*>(u"grdBidsManage"_qs); }

    // Every cell of row `row` holds the column's caption and the row number ("CurBid 2"), so what a
    // report took from where shows.
    void labelCells(int row)
    {
        for (int column = 0; column < KeywordColumns::Count; ++column)
            grid()->setTextMatrix(row, window->keywordGrid().col(column),
                                  QString::fromUtf16(KeywordColumns::spec(column).caption) + QLatin1Char(' ') +
                                      QString::number(row));
    }

    void selectRows(const QList<int>& rows)
    {
        grid()->clearSelection();
        for (int row : rows)
            grid()->selectionModel()->select(grid()->model()->index(row - 1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // An account of four keywords, its grid's columns in reverse order.
    void openAccount(const QStringList& keywords = {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs})
    {
        QList<int> reversed;
        for (int column = 0; column < KeywordColumns::Count; ++column)
            reversed << KeywordColumns::Count - 1 - column;
        ColumnOrder::Write(reversed);
        auto shop = std::make_shared<clsAccount>();
        shop->setEngine(u"Espotting"_qs);
        shop->setname(QString::fromUtf16(account));
        shop->SaveSettings();
        shell->addAccount(shop->Engine(), shop->name());
        clsKeywords store;
        store.setEngine(shop->Engine());
        store.setAccountName(shop->name());
        for (const QString& text : keywords) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(text);
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(1, 0, QString(), QString());
        store.SaveKeywords();
        window = std::make_unique<frmAutoBid>(shell.get());
        window->setAccount(shop);
        window->load();
        QCOMPARE(grid()->TextMatrix(0, 0), u"Status"_qs);
        QCOMPARE(window->gridRows(), int(keywords.size()) + 1);
    }

    static QString field(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        TestEnvironment::writeFile(g_sEngineDataFile, "[Espotting]\r\nMinBid=0.10\r\nLastPosition=10\r\n");
        ConnectorRegistry::add(FakeConnector::fakeProfile().engineNames, [] { return new FakeConnector; });
    }

    void cleanup()
    {
        window.reset();
        ConnectorRegistry::remove(FakeConnector::fakeProfile().engineNames);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenPointer::setDefault();
        shell.reset();
        env.reset();
    }

    // Report files are named after the engine and the account, cleaned; names that cannot name a
    // file give none.
    void reportPaths_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // in the program folder; "" none
        QTest::newRow("as it stands") << u"Espotting(FR)"_qs << u"Shop & Co"_qs
                                      << u"reports/Espotting(FR)/Shop & Co.html"_qs;
        QTest::newRow("separators and characters files cannot hold dropped")
            << u"Espotting"_qs << u"a/../b\\c:d*?\"<>|"_qs << u"reports/Espotting/a..bcd.html"_qs;
        QTest::newRow("dots alone") << u"Espotting"_qs << u".."_qs << QString();
        QTest::newRow("nothing left") << u"Espotting"_qs << u"/:*"_qs << QString();
        QTest::newRow("a device") << u"Espotting"_qs << u"con"_qs << QString();
        QTest::newRow("an engine leaving its folder") << u"../Espotting"_qs << u"shop"_qs << QString();
        QTest::newRow("an engine holding a separator") << u"Espot/ting"_qs << u"shop"_qs << QString();
    }

    void reportPaths()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(KeywordReports::reportPath(engine, name, u".html"_qs),
                 path.isEmpty() ? QString() : env->programPath(path));
    }

    // HTML (1) and text (2): written under reports/<engine>, replacing an earlier report, with the
    // cells of the report's columns wherever they stand, opened maximised; the status panel is
    // empty again and the pointer back.
    void htmlAndTextReports_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("firstRow");
        const QStringList cells{u"Keyword 1"_qs, u"CurBid 1"_qs, u"NextBid 1"_qs,        u"1Bid 1"_qs,
                                u"2Bid 1"_qs,    u"3Bid 1"_qs,   u"4Bid 1"_qs,           u"5Bid 1"_qs,
                                u"CurPos 1"_qs,  u"NewBid 1"_qs, u"Destination URL 1"_qs};
        QString html = u"<tr bgcolor=#FFFFFF valign=top><td><font face=arial size=2>Keyword 1</font></td>"_qs;
        QString text = field(cells.first(), 45);
        for (int i = 1; i < cells.size(); ++i) {
            html += u"<td><font face=arial size=2>"_qs + cells.at(i) + u"</font></td>\r\n"_qs;
            text += field(cells.at(i), i == cells.size() - 1 ? 30 : 10);
        }
        QTest::newRow("html") << 1 << u".html"_qs << html;
        QTest::newRow("text") << 2 << u".txt"_qs << u"\r\n"_qs + text + u"\r\n"_qs;
    }

    void htmlAndTextReports()
    {
        QFETCH(int, item);
        QFETCH(QString, ending);
        QFETCH(QString, firstRow);
        openAccount();
        for (int row = 1; row <= 4; ++row)
            labelCells(row);
        TestEnvironment::writeFile(reportFile(ending), "an earlier report that was longer than this one");
        window->mnuReportItemsClick(item);

        const QString report = QString::fromUtf8(TestEnvironment::readFile(reportFile(ending)));
        QVERIFY2(report.contains(firstRow), qPrintable(report));
        QVERIFY(report.contains(u"Keyword 4"_qs));
        QVERIFY(!report.contains(u"Target"_qs) && !report.contains(u"Status"_qs));
        QVERIFY(report.endsWith(u"\r\n"_qs));
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls.first().target, reportFile(ending));
        QCOMPARE(env->shell.calls.first().showCode, 3);
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QVERIFY(!ScreenPointer::isHourglass());
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // An account whose name cannot name a report file: a log line, no file, nothing opened.
    void reportOfANameThatNamesNoFile_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("logLine");
        QTest::newRow("html") << 1 << QByteArray("frmAutoBid_HTMLReport error:  ");
        QTest::newRow("text") << 2 << QByteArray("frmAuto_TextReport error:  ");
    }

    void reportOfANameThatNamesNoFile()
    {
        QFETCH(int, item);
        QFETCH(QByteArray, logLine);
        openAccount();
        clsAccount device;
        device.setEngine(u"Espotting"_qs);
        device.setname(u"con"_qs);
        KeywordReports reports(window->keywordGrid(), &device, window->context(), window->windowTitle());
        item == 1 ? reports.HTMLReport() : reports.TextReport();
        QVERIFY(env->errorLog().contains(QByteArray(logLine +
                                                    "The engine \"Espotting\" and the account \"con\" cannot name a "
                                                    "report file")));
        QVERIFY(!QFileInfo::exists(env->programPath(u"reports/Espotting"_qs)));
        QVERIFY(env->shell.calls.isEmpty());
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // The workbook: the template is copied beside the report, the workbook saved as .xlsx with the
    // grid's rows from row 11, its columns fitted, and opened.
    void workbookReport()
    {
        openAccount({u"roses"_qs, u"tulips"_qs});
        labelCells(1);
        labelCells(2);
        TestEnvironment::writeFile(templateFile(), "template bytes");
        window->mnuReportItemsClick(3);

        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(TestEnvironment::readFile(reportFile(u".xlt"_qs)), QByteArray("template bytes"));
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls.first().target, reportFile(u".xlsx"_qs));
        const XlsxContent xlsx(reportFile(u".xlsx"_qs));
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.sheetNames(), QStringList{u"Report"_qs});
        QCOMPARE(xlsx.value(1, u"C4"_qs), QString::fromUtf16(account));
        QCOMPARE(xlsx.value(1, u"A11"_qs), u"Keyword 1"_qs);
        QCOMPARE(xlsx.value(1, u"I11"_qs), u"CurPos 1"_qs);
        QCOMPARE(xlsx.value(1, u"K12"_qs), u"Destination URL 2"_qs);
        QCOMPARE(xlsx.style(1, u"A13"_qs).fill, u"FF61C4F3"_qs);
        QCOMPARE(xlsx.value(1, u"A16"_qs), u"This report is generated by: "_qs);
        QCOMPARE(xlsx.columnWidths(1).keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // The amounts are numbers of whole cents in the workbook, shown with two decimals; the other
    // cells are as the grid shows them.
    void workbookAmounts_data()
    {
        QTest::addColumn<QString>("shown");  // the grid's Cur bid cell
        QTest::addColumn<QString>("stored"); // the cell's value in the workbook: a number of whole cents
        QTest::addColumn<QString>("type");
        QTest::newRow("two decimals") << u"0.94"_qs << u"0.94"_qs << u"n"_qs;
        QTest::newRow("a trailing zero") << u"0.20"_qs << u"0.2"_qs << u"n"_qs;
        QTest::newRow("a sum's last digits") << u"0.9400000000000001"_qs << u"0.94"_qs << u"n"_qs;
        QTest::newRow("whole") << u"12"_qs << u"12"_qs << u"n"_qs;
        QTest::newRow("no amount") << u"N/A"_qs << u"N/A"_qs << u"s"_qs;
    }

    void workbookAmounts()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, type);
        openAccount({u"roses"_qs});
        labelCells(1);
        grid()->setTextMatrix(1, window->keywordGrid().col(KeywordColumns::CurBid), shown);
        grid()->setTextMatrix(1, window->keywordGrid().col(KeywordColumns::NewBid), u"0.5"_qs);
        TestEnvironment::writeFile(templateFile(), "template bytes");
        window->mnuReportItemsClick(3);

        const XlsxContent xlsx(reportFile(u".xlsx"_qs));
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.type(1, u"B11"_qs), type);
        if (type == u"n"_qs) // the file writes a number with 16 digits: it reads back as the same number
            QCOMPARE(xlsx.value(1, u"B11"_qs).toDouble(), stored.toDouble());
        else
            QCOMPARE(xlsx.value(1, u"B11"_qs), stored);
        QCOMPARE(xlsx.style(1, u"B11"_qs).numberFormat, u"0.00"_qs);
        QCOMPARE(xlsx.value(1, u"J11"_qs).toDouble(), 0.5);
        QCOMPARE(xlsx.style(1, u"J11"_qs).numberFormat, u"0.00"_qs);
        // Positions, the heading and the keyword keep the General format.
        QCOMPARE(xlsx.style(1, u"I11"_qs).numberFormat, QString());
        QCOMPARE(xlsx.style(1, u"B9"_qs).numberFormat, QString());
        QCOMPARE(xlsx.value(1, u"A11"_qs), u"Keyword 1"_qs);
    }

    // Without the template of an installed program the user is told to reinstall; nothing is made.
    void workbookWithoutTheTemplate()
    {
        openAccount();
        window->mnuReportItemsClick(3);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt,
                 u"Report template file is missing. Please reinstall the full version and try again."_qs);
        QCOMPARE(env->messages.boxes.first().buttons, int(vbInformation));
        QCOMPARE(env->messages.boxes.first().title, u"Excel Report"_qs);
        QVERIFY(!QFileInfo::exists(env->programPath(u"reports"_qs)));
        QVERIFY(env->shell.calls.isEmpty());
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
    }
    // HTML (1), text (2) and the workbook (3) on a desktop without a program for them: the report is
    // written, and the user is told where (information icon, the window's caption); the log says so
    // too.
    void reportsNoProgramOpens_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("ending");
        QTest::newRow("html") << 1 << u".html"_qs;
        QTest::newRow("text") << 2 << u".txt"_qs;
        QTest::newRow("workbook") << 3 << u".xlsx"_qs;
    }

    void reportsNoProgramOpens()
    {
        QFETCH(int, item);
        QFETCH(QString, ending);
        openAccount();
        labelCells(1);
        TestEnvironment::writeFile(templateFile(), "template bytes");
        env->shell.succeed = false;
        window->mnuReportItemsClick(item);

        QVERIFY(QFileInfo(reportFile(ending)).isFile());
        QCOMPARE(env->shell.calls.size(), 1);
        const QString text = u"The report was saved as "_qs + QDir::toNativeSeparators(reportFile(ending)) +
                             u" but no program could open it"_qs;
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt, text);
        QCOMPARE(env->messages.boxes.first().buttons, int(vbInformation));
        QCOMPARE(env->messages.boxes.first().title, window->windowTitle());
        QVERIFY(env->errorLog().contains(text.toUtf8()));
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // A report file that cannot be replaced (as while the earlier one is open in the spreadsheet
    // program): the critical message that says so, a log line, nothing opened.
    void workbookThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("the template's copy") << u".xlt"_qs;
        QTest::newRow("the workbook") << u".xlsx"_qs;
    }

    void workbookThatCannotBeWritten()
    {
        QFETCH(QString, blocked);
        openAccount();
        TestEnvironment::writeFile(templateFile(), "template bytes");
        QVERIFY(QDir().mkpath(reportFile(blocked)));
        window->mnuReportItemsClick(3);

        QCOMPARE(env->messages.boxes.size(), 1);
        const ScriptedMessages::Box box = env->messages.boxes.first();
        QVERIFY2(box.prompt.startsWith(u"ExcelReport_Error: Permission denied: "_qs + reportFile(blocked)),
                 qPrintable(box.prompt));
        QVERIFY(box.prompt.endsWith(u"\r\n\r\nReport file is already opened in MS Excel. Please close your "
                                    "previoues excel report file in MS Excel and try again."_qs));
        QCOMPARE(box.buttons, int(vbCritical));
        QCOMPARE(box.title, window->windowTitle());
        QVERIFY(env->errorLog().contains("ExcelReport_Error: Permission denied: "));
        QVERIFY(!env->errorLog().contains("Report file is already opened"));
        QVERIFY(env->shell.calls.isEmpty());
        QVERIFY(!ScreenPointer::isHourglass());
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
    }

    // Export: the keywords of the selected rows in the grid's order, a line each; without a
    // selection, or when the user cancels, nothing.
    void exportKeywords_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QByteArray>("file"); // "" none
        QTest::addColumn<QStringList>("keywords");
        const QStringList four{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("three rows") << QList<int>{4, 1, 3} << false << 1 << QByteArray("a\r\nc\r\nd\r\n\r\n") << four;
        QTest::newRow("cancelled") << QList<int>{2} << true << 1 << QByteArray() << four;
        QTest::newRow("no selection") << QList<int>{} << false << 0 << QByteArray() << four;
        // A text is exported as it stands, whatever characters it holds.
        QTest::newRow("a text with control characters") << QList<int>{2} << false << 1
                                                        << QByteArray("two\x1fmarks\x1f"
                                                                      "after\r\n\r\n")
                                                        << QStringList{u"a"_qs, u"two\x1fmarks\x1f"
                                                                                u"after"_qs};
    }

    void exportKeywords()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, cancel);
        QFETCH(int, dialogs);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, keywords);
        openAccount(keywords);
        selectRows(selected);
        const QString path = env->root() + u"/keywords.txt"_qs;
        if (!cancel)
            env->fileDialogs.choose(path);
        window->mnuKeywordsItemClick(11);
        QCOMPARE(env->fileDialogs.requests.size(), dialogs);
        if (dialogs) {
            const FileDialogService::Request& request = env->fileDialogs.requests.first();
            QCOMPARE(request.kind, FileDialogService::Save);
            QCOMPARE(request.folder, env->programDir());
            QCOMPARE(request.fileName, QString());
            QCOMPARE(request.filters.size(), 2);
        }
        QCOMPARE(QFileInfo::exists(path), !file.isEmpty());
        if (!file.isEmpty())
            QCOMPARE(TestEnvironment::readFile(path), file);
    }
};

QUORLEN_TEST_MAIN(tst_KeywordReports)
#include "tst_KeywordReports.moc"
