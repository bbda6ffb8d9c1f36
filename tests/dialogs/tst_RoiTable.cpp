/*
 * Checks RoiTable's texts and arithmetic without opening a dialog or a grid widget. The helper
 * type() stands in for the grid: each text passes acceptsEntry, the committed form goes into the
 * cell, and recompute works out the row before the next text is entered. Most results are read
 * through monthText, which joins a row's five figures with semicolons, so one comparison covers
 * typed and computed cells together. The other tests carry those month texts to and from
 * clsAccount, or switch the default QLocale, which is shared by the whole process and has to be
 * put back.
 */
#include "RoiTable.h"
#include "TestMain.h"
#include "clsAccount.h"

// The return-on-investment record of the account dialog, without its grid: the month texts, the
// entry checks and the computed cells.
class tst_RoiTable : public QObject
{
    Q_OBJECT

    // Types the texts into a row of cells (an empty text leaves the cell as it is), committing
    // each as the grid does: the cell takes the text, then the row is worked out.
    static void type(RoiTable& table, int row, const QString& invest, const QString& clicks, const QString& ret)
    {
        // The order matters because the row is worked out after each entry: a later figure meets
        // the computed cells left by the earlier ones.
        const std::pair<int, QString> entries[] = {
            {RoiTable::colInvest, invest}, {RoiTable::colClicks, clicks}, {RoiTable::colReturn, ret}};
        for (const auto& [col, text] : entries) {
            // Skipping means this helper cannot clear a cell; a test that needs an emptied cell
            // calls setTextMatrix itself.
            if (text.isEmpty())
                continue;
            QString committed;
            // A failed check returns from this helper only. The failure is recorded, the remaining
            // entries are not typed, and the calling test runs on.
            QVERIFY(RoiTable::acceptsEntry(col, text, &committed));
            table.setTextMatrix(row, col, committed);
            table.recompute(row);
        }
    }

private slots:
    void layout()
    {
        const RoiTable table;
        QStringList headers;
        for (int col = 0; col < RoiTable::Cols; ++col)
            headers << table.TextMatrix(0, col);
        QCOMPARE(headers,
                 QStringList({u"Month"_qs, u"Invest$"_qs, u"Clicks"_qs, u"CPC$"_qs, u"Return$"_qs, u"ROI"_qs}));
        QCOMPARE(table.TextMatrix(1, 0), u"January"_qs);
        QCOMPARE(table.TextMatrix(8, 0), u"August"_qs);
        QCOMPARE(table.TextMatrix(12, 0), u"December"_qs);
        // Row 13 is past December and reads as an empty text.
        QCOMPARE(table.TextMatrix(13, 0), QString());
        // An untouched month is four separators around five empty figures; the month name in
        // column 0 is not part of it.
        QCOMPARE(table.monthText(1), u";;;;"_qs);
        for (int col = 0; col < RoiTable::Cols; ++col)
            QCOMPARE(RoiTable::canEdit(col), col == 1 || col == 2 || col == 4);
    }

    void computedCells_data()
    {
        QTest::addColumn<QString>("invest");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("ret");
        QTest::addColumn<QString>("month");
        QTest::newRow("cost per click") << "100"
                                        << "8"
                                        << ""
                                        << "100;8;12.50;;";
        // The return on investment is the gain over the investment: (150 - 100) / 100 = 50.00%.
        QTest::newRow("and the return") << "100"
                                        << "8"
                                        << "150"
                                        << "100;8;12.50;150;50.00%";
        // Without clicks there is no cost per click, but the loss is still worked out: (150 - 200)
        // / 200 = -25.00%.
        QTest::newRow("a loss") << "200"
                                << ""
                                << "150"
                                << "200;;;150;-25.00%";
        // 0.5 / 2 is written .25, with no zero before the decimal point.
        QTest::newRow("below one") << "0.5"
                                   << "2"
                                   << ""
                                   << "0.5;2;.25;;";
        // Zero clicks would be the divisor, so the cost per click stays empty; a return equal to
        // the investment gives .00%, not an empty cell.
        QTest::newRow("no clicks") << "100"
                                   << "0"
                                   << "100"
                                   << "100;0;;100;.00%";
        // Here 0 / 4 is a valid cost of .00, while the return on investment would divide by 0 and
        // stays empty.
        QTest::newRow("nothing invested") << "0"
                                          << "4"
                                          << "50"
                                          << "0;4;.00;50;";
        // The currency sign stays in the stored text but does not affect the figures.
        QTest::newRow("a currency sign") << "$100"
                                         << "8"
                                         << "EUR 150"
                                         << "$100;8;12.50;EUR 150;50.00%";
        // The clicks are rounded before the division: 2.5 becomes 2, and 10 / 2 gives 5.00 where
        // the unrounded clicks would give 4.00.
        QTest::newRow("clicks rounded") << "10"
                                        << "2.5"
                                        << ""
                                        << "10;2;5.00;;";
    }

    void computedCells()
    {
        QFETCH(QString, invest);
        QFETCH(QString, clicks);
        QFETCH(QString, ret);
        QFETCH(QString, month);
        RoiTable table;
        type(table, 3, invest, clicks, ret);
        QCOMPARE(table.monthText(3), month);
    }

    // A computed cell whose inputs are not both given keeps its text; one whose divisor became 0
    // is emptied.
    void computedCellsAfterChanges()
    {
        RoiTable table;
        type(table, 1, u"100"_qs, u"8"_qs, u"150"_qs);
        // With the investment gone neither computed cell has both inputs, so 12.50 and 50.00% must
        // survive the recompute.
        table.setTextMatrix(1, RoiTable::colInvest, QString());
        table.recompute(1);
        QCOMPARE(table.monthText(1), u";8;12.50;150;50.00%"_qs);
        // Only the zero clicks empty a cell here; the skipped return leaves 150 in place, and with
        // it 50.00%.
        type(table, 1, u"100"_qs, u"0"_qs, QString());
        QCOMPARE(table.monthText(1), u"100;0;;150;50.00%"_qs);
    }

    void entries_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("committed");
        QTest::newRow("money") << 1 << "12.5" << true << "12.5";
        QTest::newRow("money with a sign") << 4 << "$12" << true << "$12";
        QTest::newRow("money in euros") << 1 << "EUR 3,5" << true << "EUR 3,5";
        QTest::newRow("letters as money") << 4 << "abc" << false << "";
        QTest::newRow("empty money") << 1 << "" << true << "";
        QTest::newRow("clicks") << 2 << "8" << true << "8";
        // A half goes to the even number: 7.5 becomes 8, as 2.5 becomes 2 in the computed cells.
        QTest::newRow("clicks with a fraction") << 2 << "7.5" << true << "8";
        QTest::newRow("letters as clicks") << 2 << "many" << false << "";
        // 3000000000 is above 2147483647, the largest signed 32-bit integer.
        QTest::newRow("too many clicks") << 2 << "3000000000" << false << "";
        QTest::newRow("empty clicks") << 2 << "" << true << "";
        QTest::newRow("computed column") << 3 << "5" << false << "";
    }

    void entries()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, committed);
        QString out;
        QCOMPARE(RoiTable::acceptsEntry(col, text, &out), accepted);
        // The committed text is compared for accepted entries only; the empty text in the refused
        // rows is a filler.
        if (accepted)
            QCOMPARE(out, committed);
    }

    // The month texts go to the account's month properties (August is Augest) and come back; a
    // text without five parts leaves its row empty and is stored back as ";;;;".
    void monthTextsRoundTrip()
    {
        clsAccount account;
        account.setJanuary(u"100;8;12.50;150;50.00%"_qs);
        account.setAugest(u"1;2;3;4"_qs);
        account.setDecember(u"5;;;;"_qs);
        RoiTable table;
        table.PopulateGrid(account);
        QCOMPARE(table.TextMatrix(1, RoiTable::colROI), u"50.00%"_qs);
        QCOMPARE(table.TextMatrix(8, RoiTable::colInvest), QString());
        QCOMPARE(table.TextMatrix(12, RoiTable::colInvest), u"5"_qs);
        QCOMPARE(table.TextMatrix(12, RoiTable::colMonth), u"December"_qs);

        // A second, fresh account shows that the texts come from the table and not from the
        // account they were loaded from.
        clsAccount saved;
        table.FormToAccount(saved);
        QCOMPARE(saved.January(), u"100;8;12.50;150;50.00%"_qs);
        QCOMPARE(saved.Augest(), u";;;;"_qs);
        QCOMPARE(saved.December(), u"5;;;;"_qs);
        QCOMPARE(saved.June(), u";;;;"_qs);
    }

    // The figures are read and written in the user's number format.
    void regionalFormat()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        RoiTable table;
        type(table, 2, u"0,5"_qs, u"2"_qs, u"1"_qs);
        // The locale is restored before the comparison, because a failing QCOMPARE returns at once
        // and would leave German set for the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(table.monthText(2), u"0,5;2;,25;1;100,00%"_qs);
    }

    // An amount is read once, in the user's form with its thousands separators or in the point
    // form: a return twice the investment is 100 %.
    void amountsInEitherForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("invest");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("roi");
        QTest::newRow("en_US grouped") << u"en_US"_qs << u"1,234.50"_qs << u"2469"_qs << u"100.00%"_qs;
        QTest::newRow("de_DE grouped") << u"de_DE"_qs << u"1.234,50"_qs << u"2469"_qs << u"100,00%"_qs;
        // The point is the German thousands separator, yet 1.5 must be read as one and a half:
        // taken as 15, a return of 3 would give -80,00%.
        QTest::newRow("de_DE point form") << u"de_DE"_qs << u"1.5"_qs << u"3"_qs << u"100,00%"_qs;
        QTest::newRow("fr_FR grouped by a blank") << u"fr_FR"_qs << u"1 234,50"_qs << u"2469"_qs << u"100,00%"_qs;
        QTest::newRow("fr_FR point form") << u"fr_FR"_qs << u"1.5"_qs << u"3"_qs << u"100,00%"_qs;
    }

    void amountsInEitherForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, invest);
        QFETCH(QString, back);
        QFETCH(QString, roi);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        RoiTable table;
        type(table, 2, invest, u"2"_qs, back);
        const QString month = table.monthText(2);
        QLocale::setDefault(before);
        // Part 4, counted from 0, is the return on investment; the cost per click is not compared
        // here.
        QCOMPARE(month.section(u';', 4), roi);
    }
};

QUORLEN_TEST_MAIN(tst_RoiTable)
#include "tst_RoiTable.moc"
