#include "KeywordReport.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "XlsxContent.h"
#include "clsPreference.h"
#include "clsVantricExcel.h"

#include <memory>

// The keyword report's three forms from grid rows: the HTML page and the text byte for byte against
// the files in fixtures/, and the workbook read back from the .xlsx it is saved as.
namespace {

const QDate reportDate(2026, 3, 2);

QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/bidding/fixtures/") + name;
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
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<QString>("logoPosition");
        QTest::addColumn<QString>("golden");
        QTest::newRow("html, keywords, logo at the top") << true << u"Top"_qs << u"keyword-report.html"_qs;
        QTest::newRow("html, header only, logo at the bottom")
            << false << u"bottom"_qs << u"keyword-report-empty.html"_qs;
        QTest::newRow("text, keywords") << true << u"Top"_qs << u"keyword-report.txt"_qs;
        QTest::newRow("text, header only") << false << u"Top"_qs << u"keyword-report-empty.txt"_qs;
    }

    void goldenReports()
    {
        QFETCH(bool, keywords);
        QFETCH(QString, logoPosition);
        QFETCH(QString, golden);
        const KeywordReport report(u"Shop & Co"_qs, u"Espotting"_qs, keywords ? sampleRows() : QList<QStringList>());
        const clsPreference preference = branding(logoPosition, logoURL);
        const QString actual =
            golden.endsWith(u".html"_qs) ? report.html(preference, reportDate) : report.text(preference);
        QCOMPARE(actual, QString::fromUtf8(TestEnvironment::readFile(fixture(golden))));
    }

    // The logo goes only where the preferences put it, and only when they name one.
    void logoPlaces_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::newRow("top") << u"TOP"_qs << u"logo.png"_qs << 1 << 0;
        QTest::newRow("bottom") << u"Bottom"_qs << u"logo.png"_qs << 0 << 1;
        QTest::newRow("top without an address") << u"Top"_qs << u""_qs << 0 << 0;
        QTest::newRow("bottom without an address") << u"Bottom"_qs << u""_qs << 0 << 0;
        QTest::newRow("another place") << u"Left"_qs << u"logo.png"_qs << 0 << 0;
    }

    void logoPlaces()
    {
        QFETCH(QString, position);
        QFETCH(QString, url);
        QFETCH(int, top);
        QFETCH(int, bottom);
        const QString page = KeywordReport(u"a"_qs, u"b"_qs, {}).html(branding(position, url), reportDate);
        const QString image = u" <img src =\"logo.png\">"_qs;
        const qsizetype body = page.indexOf(u"<body bgcolor = #FFFFFF>"_qs);
        const qsizetype center = page.indexOf(u"<center>"_qs);
        QCOMPARE(page.count(u"<img"_qs), top + bottom);
        QCOMPARE(page.mid(body + 24, image.size()) == image, top == 1);
        QCOMPARE(page.mid(center + 10, image.size() + 4) == image + u"<br>"_qs, bottom == 1);
    }

    // The workbook: the template's labels, the account and the date, the coloured bold header row 9,
    // the keywords from row 11 (row 10 empty), the bar under them and the merged footer three rows
    // further down, on the one sheet "Report".
    void workbook_data()
    {
        QTest::addColumn<bool>("keywords");
        QTest::newRow("header only: bar on row 11, footer on rows 14 to 16") << false;
        QTest::newRow("four keywords: bar on row 15, footer on rows 18 to 20") << true;
    }

    void workbook()
    {
        QFETCH(bool, keywords);
        const QList<QStringList> rows = keywords ? sampleRows() : QList<QStringList>();
        const int n = int(rows.size());
        const QString copy = env->programPath(u"reports/Espotting/Shop & Co.xlt"_qs);
        TestEnvironment::writeFile(copy, "template");
        clsVantricExcel excel;
        QVERIFY(excel.ConnectExcel(copy));
        KeywordReport(u"Shop & Co"_qs, u"Espotting"_qs, rows)
            .fillWorkbook(excel, branding(u"Top"_qs, logoURL), reportDate);
        QVERIFY(excel.SaveXL());
        QVERIFY(env->messages.boxes.isEmpty());

        const XlsxContent xlsx(env->programPath(u"reports/Espotting/Shop & Co.xlsx"_qs));
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.sheetNames(), QStringList{u"Report"_qs});
        QCOMPARE(xlsx.value(1, u"A1"_qs), u"Keyword Report"_qs);
        QVERIFY(xlsx.style(1, u"A1"_qs).bold);
        QCOMPARE(xlsx.style(1, u"A1"_qs).fontSize, 14.0);
        const QStringList labels{u"Account name:"_qs, u"Engine name:"_qs, u"Date:"_qs};
        const QStringList values{u"Shop & Co"_qs, u"Espotting"_qs, u"Monday, March 2, 2026"_qs};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(xlsx.value(1, u"B"_qs + QString::number(4 + i)), labels.at(i));
            QCOMPARE(xlsx.value(1, u"C"_qs + QString::number(4 + i)), values.at(i));
            QVERIFY(!xlsx.style(1, u"C"_qs + QString::number(4 + i)).bold);
        }

        const QStringList heads{u"Keywords"_qs, u"Cur_Bid"_qs, u"Next_Bid"_qs, u"1st_Bid"_qs,
                                u"2nd_Bid"_qs,  u"3rd_Bid"_qs, u"4th Bid"_qs,  u"5th Bid"_qs,
                                u"Position"_qs, u"New Bid"_qs, u"URL"_qs};
        const QString bar = u"FF61C4F3"_qs;
        for (int c = 0; c < 11; ++c) {
            const QString column(QChar(u'A' + c));
            QCOMPARE(xlsx.value(1, column + u"9"_qs), heads.at(c));
            QCOMPARE(xlsx.style(1, column + u"9"_qs).fill, bar);
            QVERIFY(xlsx.style(1, column + u"9"_qs).bold);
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
            }
        }
        if (keywords) {
            QCOMPARE(xlsx.value(1, u"A11"_qs), u"cheap <b>boots</b> & more"_qs);
            QCOMPARE(xlsx.type(1, u"B11"_qs), u"n"_qs);
            QCOMPARE(xlsx.value(1, u"K11"_qs), u"http://www.shop.example/?a=1&b=2"_qs);
        }

        QStringList merges;
        for (int r = 14 + n; r <= 16 + n; ++r)
            merges << u"A"_qs + QString::number(r) + u":K"_qs + QString::number(r);
        QCOMPARE(xlsx.merges(1), merges);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(14 + n)), u"This report is generated by: Report Robot"_qs);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(15 + n)), u"Shoes & Boots <Ltd>"_qs);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(16 + n)), u"http://www.shop.example/?a=1 onclick=x"_qs);
        QCOMPARE(xlsx.value(1, u"A"_qs + QString::number(17 + n)), QString());
    }
};

QUORLEN_TEST_MAIN(tst_KeywordReport)
#include "tst_KeywordReport.moc"
