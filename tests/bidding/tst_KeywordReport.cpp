#include "GoogleReport.h"
#include "KeywordReport.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "XlsxContent.h"
#include "clsPreference.h"
#include "clsVantricExcel.h"

#include <QRegularExpression>
#include <QTimer>

#include <memory>

// The keyword report's three forms from grid rows, for the pay-per-click window's columns and the
// Google window's: the HTML page and the text byte for byte against the files in the fixtures
// folders, and the workbook read back from the .xlsx it is saved as.
namespace {

const QDate reportDate(2026, 3, 2);

// A fixture of tests/bidding/fixtures, or of another folder of tests/ when the name says so.
QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/") +
           (name.contains(u'/') ? name : QStringLiteral("bidding/fixtures/") + name);
}

// Branding that has to be escaped: the company and the reporter hold markup, the web site and the
// logo address would end their attributes early.
clsPreference branding(const QString& logoPosition, const QString& logoURL)
{
    clsPreference p;
    p.setReporterName(u"Report Robot"_qs);
    p.setCompanyName(u"Shoes & Boots <Ltd>"_qs);
    p.setEmail(u"robot@example.test"_qs);
    p.setWebSite(u"http://www.shop.example/?a=1 onclick=x"_qs);
    p.setLogoURL(logoURL);
    p.setLogoPosition(logoPosition);
    return p;
}

const QString logoURL = u"http://www.shop.example/logo.png\" onerror=\"x"_qs;

QStringList row(const QString& keyword, const QString& url)
{
    return {keyword,    u"0.50"_qs, u"0.46"_qs, u"0.90"_qs, u"0.75"_qs, u"0.61"_qs,
            u"0.50"_qs, u"0.45"_qs, u"2"_qs,    u"0.47"_qs, url};
}

// Rows that show every rule: markup in a keyword, keywords and URLs of exactly and of one more than
// their field's width, empty cells, and a third row to show the colours alternate.
QList<QStringList> sampleRows()
{
    return {row(u"cheap <b>boots</b> & more"_qs, u"http://www.shop.example/?a=1&b=2"_qs),
            row(QString(45, QLatin1Char('k')), QString(30, QLatin1Char('u'))),
            row(u"womens leather trail running shoes size 12 uk"_qs + u"!"_qs, u"http://www.shop.example/boots/x"_qs),
            {u"red shoes"_qs, u""_qs, u""_qs, u"12345678901"_qs}};
}

QStringList googleRow(const QString& keyword, const QString& url, const QString& clicks)
{
    return {keyword,    u"0.50"_qs, u"2.3"_qs,   clicks,      u"120"_qs, u"2.50%"_qs, u"0.41"_qs,
            u"1.23"_qs, u"2.1"_qs,  u"1.00%"_qs, u"12.30"_qs, u"2"_qs,   u"0.47"_qs,  url};
}

// The Google window's rows: the same rules, a negative keyword with its statistics empty.
QList<QStringList> googleRows()
{
    QStringList negative(13);
    negative[0] = u"-red shoes"_qs;
    negative << u"12345678901"_qs;
    return {googleRow(u"cheap <b>boots</b> & more"_qs, u"http://www.shop.example/?a=1&b=2"_qs, u"3"_qs),
            googleRow(QString(45, QLatin1Char('k')), QString(30, QLatin1Char('u')), u"0"_qs),
            googleRow(u"womens leather trail running shoes size 12 uk!"_qs, u"http://www.shop.example/boots/x"_qs,
                      u"12"_qs),
            negative};
}

// The report of a window's table ("google" or the pay-per-click one) for the account "Shop & Co".
KeywordReport report(bool google, bool keywords)
{
    if (google)
        return KeywordReport(GoogleReport::table(), u"Shop & Co"_qs, u"Google"_qs,
                             keywords ? googleRows() : QList<QStringList>());
    return KeywordReport(u"Shop & Co"_qs, u"Espotting"_qs, keywords ? sampleRows() : QList<QStringList>());
}

} // namespace

class tst_KeywordReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        ScreenPointer::setDefault();
        env.reset();
    }

    void goldenReports_data()
    {
        QTest::addColumn<bool>("google");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<QString>("logoPosition");
        QTest::addColumn<QString>("golden");
        QTest::newRow("html, keywords, logo at the top") << false << true << u"Top"_qs << u"keyword-report.html"_qs;
        QTest::newRow("html, header only, logo at the bottom")
            << false << false << u"bottom"_qs << u"keyword-report-empty.html"_qs;
        QTest::newRow("text, keywords") << false << true << u"Top"_qs << u"keyword-report.txt"_qs;
        QTest::newRow("text, header only") << false << false << u"Top"_qs << u"keyword-report-empty.txt"_qs;
        QTest::newRow("Google html, keywords, logo at the top")
            << true << true << u"Top"_qs << u"google/fixtures/google-report.html"_qs;
        QTest::newRow("Google html, caption row only, logo at the bottom")
            << true << false << u"bottom"_qs << u"google/fixtures/google-report-empty.html"_qs;
        QTest::newRow("Google text, keywords") << true << true << u"Top"_qs << u"google/fixtures/google-report.txt"_qs;
        QTest::newRow("Google text, caption row only")
            << true << false << u"Top"_qs << u"google/fixtures/google-report-empty.txt"_qs;
    }

    void goldenReports()
    {
        QFETCH(bool, google);
        QFETCH(bool, keywords);
        QFETCH(QString, logoPosition);
        QFETCH(QString, golden);
        const KeywordReport keywordReport = report(google, keywords);
        const clsPreference preference = branding(logoPosition, logoURL);
        const QString actual =
            golden.endsWith(u".html"_qs) ? keywordReport.html(preference, reportDate) : keywordReport.text(preference);
        QCOMPARE(actual, QString::fromUtf8(TestEnvironment::readFile(fixture(golden))));
    }

    // In the text report every heading starts where its column's cells start (cells of their
    // column's width, none longer), in both kinds' reports.
    void textHeadingsStandOverTheirCells_data()
    {
        QTest::addColumn<bool>("google");
        QTest::newRow("pay-per-click") << false;
        QTest::newRow("Google") << true;
    }

    void textHeadingsStandOverTheirCells()
    {
        QFETCH(bool, google);
        const KeywordReportTable& table = google ? GoogleReport::table() : KeywordReportTable::payPerClick();
        QStringList cells;
        for (const KeywordReportColumn& c : table.columns)
            cells << QString(c.textWidth - 1, QLatin1Char('x'));
        const QString text = KeywordReport(table, u"Shop"_qs, u"Engine"_qs, {cells}).text(branding(u"Top"_qs, {}));
        const QStringList lines = text.split(u"\r\n"_qs);
        const qsizetype heading = lines.indexOf(QRegularExpression(u"Keyword.*"_qs));
        QVERIFY(heading > 0);
        const QString& headings = lines.at(heading);
        const QString& row = lines.at(heading + 2);
        qsizetype at = 0;
        for (const KeywordReportColumn& c : table.columns) {
            QVERIFY2(headings.mid(at).startsWith(QString::fromUtf16(c.textHeading)),
                     qPrintable(QString::fromUtf16(c.textHeading)));
            QCOMPARE(row.mid(at, c.textWidth - 1), cells.at(&c - table.columns.data()));
            at += c.textWidth;
        }
    }

    // The logo goes only where the preferences put it, and only when they name one.
    void logoPlaces_data()
    {
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::newRow("top") << false << u"TOP"_qs << u"logo.png"_qs << 1 << 0;
        QTest::newRow("bottom") << false << u"Bottom"_qs << u"logo.png"_qs << 0 << 1;
        QTest::newRow("top without an address") << false << u"Top"_qs << u""_qs << 0 << 0;
        QTest::newRow("bottom without an address") << false << u"Bottom"_qs << u""_qs << 0 << 0;
        QTest::newRow("another place") << false << u"Left"_qs << u"logo.png"_qs << 0 << 0;
        QTest::newRow("Google, top") << true << u"top"_qs << u"logo.png"_qs << 1 << 0;
        QTest::newRow("Google, Bottom") << true << u"Bottom"_qs << u"logo.png"_qs << 0 << 1;
        QTest::newRow("Google, another place") << true << u"Centre"_qs << u"logo.png"_qs << 0 << 0;
    }

    void logoPlaces()
    {
        QFETCH(bool, google);
        QFETCH(QString, position);
        QFETCH(QString, url);
        QFETCH(int, top);
        QFETCH(int, bottom);
        const QString page = report(google, false).html(branding(position, url), reportDate);
        const QString image = u" <img src =\"logo.png\">"_qs;
        const qsizetype body = page.indexOf(u"<body bgcolor = #FFFFFF>"_qs);
        const qsizetype center = page.indexOf(u"<center>"_qs);
        QCOMPARE(page.count(u"<img"_qs), top + bottom);
        QCOMPARE(page.mid(body + 24, image.size()) == image, top == 1);
        QCOMPARE(page.mid(center + 10, image.size() + 4) == image + u"<br>"_qs, bottom == 1);
    }

    // The workbook: the template's labels, the account and the date, the coloured header row 9
    // (bold for the pay-per-click window), the keywords from row 11 (row 10 empty), the bar under
    // them and the merged footer three rows further down, on the one sheet "Report", over the
    // table's columns (A to K, or A to N for the Google window with the font of the rows black).
    // The progress callback hears of every keyword row.
    void workbook_data()
    {
        QTest::addColumn<bool>("google");
        QTest::addColumn<bool>("keywords");
        QTest::newRow("header only: bar on row 11, footer on rows 14 to 16") << false << false;
        QTest::newRow("four keywords: bar on row 15, footer on rows 18 to 20") << false << true;
        QTest::newRow("Google, caption row only: bar on row 11, footer on rows 14 to 16") << true << false;
        QTest::newRow("Google, four keywords: bar on row 15, footer on rows 18 to 20") << true << true;
    }

    void workbook()
    {
        QFETCH(bool, google);
        QFETCH(bool, keywords);
        const QList<QStringList> rows = !keywords ? QList<QStringList>() : google ? googleRows() : sampleRows();
        const int n = int(rows.size());
        const QString engine = google ? u"Google"_qs : u"Espotting"_qs;
        const QString copy = env->programPath(u"reports/%1/Shop & Co.xlt"_qs.arg(engine));
        TestEnvironment::writeFile(copy, "template");
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(copy));
        const KeywordReport keywordReport = report(google, keywords);
        QList<int> progress;
        keywordReport.fillWorkbook(excel, branding(u"Top"_qs, logoURL), reportDate,
                                   [&](int written) { progress << written; });
        QVERIFY(excel.SaveXL());
        QVERIFY(env->messages.boxes.isEmpty());
        QList<int> written;
        for (int r = 1; r <= n; ++r)
            written << r;
        QCOMPARE(progress, written);

        const XlsxContent xlsx(env->programPath(u"reports/%1/Shop & Co.xlsx"_qs.arg(engine)));
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.sheetNames(), QStringList{u"Report"_qs});
        QCOMPARE(xlsx.value(1, u"A1"_qs), u"Keyword Report"_qs);
        QVERIFY(xlsx.style(1, u"A1"_qs).bold);
        QCOMPARE(xlsx.style(1, u"A1"_qs).fontSize, 14.0);
        const QStringList labels{u"Account name:"_qs, u"Engine name:"_qs, u"Date:"_qs};
        const QStringList values{u"Shop & Co"_qs, engine, u"Monday, March 2, 2026"_qs};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(xlsx.value(1, u"B"_qs + QString::number(4 + i)), labels.at(i));
            QCOMPARE(xlsx.value(1, u"C"_qs + QString::number(4 + i)), values.at(i));
            QVERIFY(!xlsx.style(1, u"C"_qs + QString::number(4 + i)).bold);
        }

        const QStringList heads =
            google ? QStringList{u"Keywords"_qs,  u"Max CPC"_qs, u"Cur Pos"_qs, u"Click"_qs,   u"Impr"_qs,
                                 u"CTR"_qs,       u"Avg CPC"_qs, u"Cost"_qs,    u"Avg Pos"_qs, u"Conv.Rate"_qs,
                                 u"Cost/Conv"_qs, u"Target"_qs,  u"New Bid"_qs, u"URL"_qs}
                   : QStringList{u"Keywords"_qs, u"Cur_Bid"_qs, u"Next_Bid"_qs, u"1st_Bid"_qs,
                                 u"2nd_Bid"_qs,  u"3rd_Bid"_qs, u"4th Bid"_qs,  u"5th Bid"_qs,
                                 u"Position"_qs, u"New Bid"_qs, u"URL"_qs};
        const QString bar = u"FF61C4F3"_qs;
        const QString rowsColour = google ? u"FF000000"_qs : QString();
        for (int c = 0; c < heads.size(); ++c) {
            const QString column(QChar(u'A' + c));
            QCOMPARE(xlsx.value(1, column + u"9"_qs), heads.at(c));
            QCOMPARE(xlsx.style(1, column + u"9"_qs).fill, bar);
            QCOMPARE(xlsx.style(1, column + u"9"_qs).bold, !google);
            QCOMPARE(xlsx.style(1, column + u"9"_qs).underline, QString());
            QCOMPARE(xlsx.value(1, column + u"10"_qs), QString());
            QCOMPARE(xlsx.style(1, column + QString::number(11 + n)).fill, bar);
            QCOMPARE(xlsx.value(1, column + QString::number(11 + n)), QString());
            for (int r = 0; r < n; ++r) {
                const QString ref = column + QString::number(11 + r);
                QCOMPARE(xlsx.value(1, ref).toDouble(), rows.at(r).value(c).toDouble());
                if (xlsx.type(1, ref) == u"s"_qs)
                    QCOMPARE(xlsx.value(1, ref), rows.at(r).value(c));
                QVERIFY(!xlsx.style(1, ref).bold);
                QCOMPARE(xlsx.style(1, ref).fill, QString());
                QCOMPARE(xlsx.style(1, ref).fontColor, rowsColour);
            }
        }
        const int columns = int(heads.size());
        const QString last(QChar(u'A' + columns - 1));
        const QString past(QChar(u'A' + columns));
        QCOMPARE(xlsx.style(1, past + u"9"_qs).fill, QString());
        if (keywords) {
            QCOMPARE(xlsx.value(1, u"A11"_qs), u"cheap <b>boots</b> & more"_qs);
            QCOMPARE(xlsx.type(1, u"B11"_qs), u"n"_qs);
            QCOMPARE(xlsx.value(1, last + u"11"_qs), u"http://www.shop.example/?a=1&b=2"_qs);
        }

        QStringList merges;
        for (int r = 14 + n; r <= 16 + n; ++r)
            merges << u"A"_qs + QString::number(r) + u":"_qs + last + QString::number(r);
        QCOMPARE(xlsx.merges(1), merges);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(14 + n)), u"This report is generated by: Report Robot"_qs);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(15 + n)), u"Shoes & Boots <Ltd>"_qs);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(16 + n)), u"http://www.shop.example/?a=1 onclick=x"_qs);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(17 + n)), QString());
    }

    // The workbook of both windows' tables is written without running window events (a timer due
    // before does not fire inside the writing, nor at a row's progress), and its file holds what the
    // program has always written: every member byte for byte against the fixture, but the
    // document's creation time.
    void theWorkbookIsWrittenWithoutWindowEvents_data()
    {
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("golden");
        QTest::newRow("pay-per-click") << false << "keyword-report.xlsx";
        QTest::newRow("Google") << true << "keyword-report-google.xlsx";
    }

    void theWorkbookIsWrittenWithoutWindowEvents()
    {
        QFETCH(bool, google);
        QFETCH(QString, golden);
        const QString copy = env->programPath(u"reports/Shop & Co.xlt"_qs);
        TestEnvironment::writeFile(copy, "template");
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(copy));
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        int firedAtRow = 0;
        report(google, true).fillWorkbook(excel, branding(u"Top"_qs, logoURL), reportDate, [&](int written) {
            if (fired && !firedAtRow)
                firedAtRow = written;
        });
        QVERIFY(excel.Enterxlautofit(KeywordReport::sheetName, u"A:N"_qs));
        QVERIFY(excel.SaveXL());
        QCOMPARE(firedAtRow, 0);
        QVERIFY(!fired);

        const XlsxContent made(excel.savedFileName());
        const XlsxContent expected(fixture(golden));
        QVERIFY(made.isValid() && expected.isValid());
        QCOMPARE(made.members(), expected.members());
        for (const QString& member : expected.members()) {
            if (member != u"docProps/core.xml"_qs)
                QVERIFY2(made.member(member) == expected.member(member), qPrintable(member));
        }
        QTRY_VERIFY(fired);
    }
};

QUORLEN_TEST_MAIN(tst_KeywordReport)
#include "tst_KeywordReport.moc"
