#include "FlexGrid.h"
#include "KeywordColumns.h"
#include "KeywordGrid.h"
#include "KeywordPasses.h"
#include "TestMain.h"

#include <QItemSelectionModel>
#include <QTest>

#include <memory>

namespace {

// A computation that records what it is asked: "begin", each row's key, "end". The row keyed
// stopAt stops the pass; every other row gets the new bid "<key>!".
class RecordingPass : public NewBidPass
{
public:
    RecordingPass(bool bVisit, QString stopAt) : m_bVisit(bVisit), m_stopAt(std::move(stopAt)) {}

    bool beginPass() override
    {
        calls << u"begin"_qs;
        return m_bVisit;
    }
    std::optional<BidCells> passRow(const QString& sKey, int) override
    {
        calls << sKey;
        if (sKey == m_stopAt)
            return std::nullopt;
        BidCells cells;
        cells.NewBid = sKey + u"!"_qs;
        return cells;
    }
    void endPass() override { calls << u"end"_qs; }

    QStringList calls;

private:
    bool m_bVisit;
    QString m_stopAt;
};

// Does the parts slice by slice, `size` items a slice, as a command in steps does.
void runInSlices(const QList<SteppedWork::Part>& parts, qsizetype size)
{
    for (const SteppedWork::Part& part : parts)
        for (qsizetype from = 0; from < part.count; from += size)
            part.work(from, std::min(from + size, part.count));
}

} // namespace

class tst_KeywordPasses : public QObject
{
    Q_OBJECT

    FlexGrid* m_flex = nullptr;
    std::unique_ptr<KeywordGrid> m_grid;
    const QStringList m_keys{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};

    QString cell(int row, int column) const { return m_flex->TextMatrix(row, m_grid->col(column)); }

private slots:
    void init()
    {
        m_flex = new FlexGrid;
        m_grid = std::make_unique<KeywordGrid>(*m_flex, KeywordColumns::payPerClick());
        m_grid->InitializeGridControl();
        m_flex->setRows(int(m_keys.size()) + 1);
        for (int row = 1; row <= m_keys.size(); ++row)
            m_flex->setTextMatrix(row, m_grid->col(KeywordColumns::Keyword), m_keys[row - 1]);
    }
    void cleanup()
    {
        m_grid.reset();
        delete m_flex;
    }

    // The new-bid pass: every row asked in order until the computation stops, nothing asked of an
    // empty collection, the end always reached, whether the rows come at once or one a slice.
    void newBidPass_data()
    {
        QTest::addColumn<bool>("visit");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<qsizetype>("slice");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("newBids");
        const QStringList all{u"a!"_qs, u"b!"_qs, u"c!"_qs, u"d!"_qs};
        QTest::newRow("through, at once")
            << true << QString() << qsizetype(100)
            << QStringList{u"begin"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"end"_qs} << all;
        QTest::newRow("stopped, at once")
            << true << u"b"_qs << qsizetype(100) << QStringList{u"begin"_qs, u"a"_qs, u"b"_qs, u"end"_qs}
            << QStringList{u"a!"_qs, {}, {}, {}};
        QTest::newRow("stopped, a row a slice")
            << true << u"b"_qs << qsizetype(1) << QStringList{u"begin"_qs, u"a"_qs, u"b"_qs, u"end"_qs}
            << QStringList{u"a!"_qs, {}, {}, {}};
        QTest::newRow("no row to visit") << false << QString() << qsizetype(1) << QStringList{u"begin"_qs, u"end"_qs}
                                         << QStringList{{}, {}, {}, {}};
    }
    void newBidPass()
    {
        QFETCH(bool, visit);
        QFETCH(QString, stopAt);
        QFETCH(qsizetype, slice);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, newBids);
        auto pass = std::make_shared<RecordingPass>(visit, stopAt);
        int ended = 0;
        runInSlices(KeywordPasses::newBidParts(*m_grid, m_grid->passRows(false), pass,
                                               {KeywordColumns::NewBid, KeywordColumns::CurBid}, [&] { ++ended; }),
                    slice);
        QCOMPARE(pass->calls, calls);
        QCOMPARE(ended, 1);
        for (int row = 1; row <= m_keys.size(); ++row)
            QCOMPARE(cell(row, KeywordColumns::NewBid), newBids[row - 1]);
        QVERIFY(m_flex->Redraw()); // drawing back on after every slice
    }

    // The refresh of the selected rows: a row that cannot be rewritten ends it, in later slices too,
    // and then neither the ranking list nor the new bids follow.
    void refresh_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QList<int>>("rewritten");
        QTest::addColumn<bool>("followed");
        QTest::newRow("every row") << -1 << QList<int>{1, 2, 4} << true;
        QTest::newRow("failed at the second") << 2 << QList<int>{1, 2} << false;
        QTest::newRow("failed at the first") << 1 << QList<int>{1} << false;
    }
    void refresh()
    {
        QFETCH(int, failAt);
        QFETCH(QList<int>, rewritten);
        QFETCH(bool, followed);
        m_flex->SelectRow(1);
        for (int row : {2, 4})
            m_flex->selectionModel()->select(m_flex->model()->index(row - 1, 0), // the view counts data rows from 0
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(m_flex->SelectedRows(), 3);
        QList<int> asked;
        QStringList after;
        const auto rewrite = [&](int row) {
            asked << row;
            return row != failAt;
        };
        const QList<SteppedWork::Part> newBids{{1, [&](qsizetype, qsizetype) { after << u"new bids"_qs; }}};
        runInSlices(KeywordPasses::refreshParts(
                        *m_grid, rewrite, [&] { after << u"ranking"_qs; }, newBids),
                    1);
        QCOMPARE(asked, rewritten);
        const QStringList followers = followed ? QStringList{u"ranking"_qs, u"new bids"_qs} : QStringList{};
        QCOMPARE(after, followers);
    }

    void refresh_nothingSelected()
    {
        m_flex->selectionModel()->clearSelection();
        QCOMPARE(m_flex->SelectedRows(), 0);
        QVERIFY(KeywordPasses::refreshParts(
                    *m_grid, [](int) { return true; }, [] {}, {})
                    .isEmpty());
    }
};

QUORLEN_TEST_MAIN(tst_KeywordPasses)
#include "tst_KeywordPasses.moc"
