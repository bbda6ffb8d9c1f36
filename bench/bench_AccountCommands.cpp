// The account window's commands on a whole account of 100,000 keywords, each against one pass over
// the same keywords that does the same field work, measured in the same run, and the longest time
// the window went without serving an event while the command ran (a 1 ms timer's longest gap):
// - Disable Optimize, then Enable Optimize, twenty times, on every row selected (as runCommandBench says);
// - the keyword property dialog's OK (from the click) in "Change All Settings" on every row selected (upper limit,
//   lower limit, position, AutoBid and step written into every keyword, the rows rewritten, their
//   new bids computed, the settings file saved), against writing the same values into every keyword,
//   building the same cell texts, computing the same new bids and saving the settings file as the
//   command saves it (a file that already holds its lines is left as it is; both sides write the
//   same values, so after the first side the file holds them);
// - Load Keyword through a connector whose download returns every keyword, a page of 5,000 at a
//   time (answered No to the look-again question: the stored lookup values merged, the grid refilled, the new bids
//   computed), against the same download into the keywords, the same defaults and sources, the
//   same lookup values read, the cell texts built and the new bids computed. The connector's part
//   (its copies of the keywords and the commit of what it read) is not the window's: the line
//   "after the download" times the window's part alone, from the connector's last State report
//   (after its commit) to the end, against the pass without the download.
// A command runs until the window is idle again. Three runs, each timing every command and its pass
// in the order window, pass, pass, window, each side's figure the mean of its two timings, so that
// neither side meets the memory the other left warm more often (runCommandBench, BenchCommands.h).
// Under the figures, each command's sides once more: of their time, how long the timing thread was
// on a processor, waiting for one while it could run, and waiting on something else (another
// thread, the disk, a timer), so that a side slowed by a busy machine tells which it met.
// Then the same commands on a second account whose keyword in the middle only UTF-8 holds (its files
// are saved in UTF-8, after a first try in Windows-1252): one counted run, the window's longest gaps
// alone, in one line.

#include "BenchCommands.h"
#include "BenchFolders.h"
#include "BenchWindows.h"
#include "BidOptimiser.h"
#include "ConnectorRegistry.h"
#include "FlexGrid.h"
#include "HeapTuning.h"
#include "KeywordColumns.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"
#include "modCommon.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int rowCount = 100000;
const QString engine = QStringLiteral("BenchEngine");

// The texts of the cells a refresh of the rows rewrites, into one array per row.
void rowTexts(const clsKeyword& k, std::vector<QString>& texts)
{
    static const int rewritten[] = {KeywordColumns::CurBid,    KeywordColumns::CurPos,        KeywordColumns::NextBid,
                                    KeywordColumns::FirstBid,  KeywordColumns::SecondBid,     KeywordColumns::ThirdBid,
                                    KeywordColumns::FourthBid, KeywordColumns::FifthBid,      KeywordColumns::Target,
                                    KeywordColumns::BackPos,   KeywordColumns::DestinationURL};
    for (int column : rewritten)
        texts.push_back(KeywordColumns::cellText(k, column).text());
    texts.push_back(modCommon::FormatAmount(k.MaxBid(), QStringLiteral("##0.00")));
    texts.push_back(modCommon::FormatAmount(k.MinBid(), QStringLiteral("##0.00")));
}

BidOptimiser optimiser(frmAutoBid& window, KeywordCollection& keywords)
{
    BidOptimiser o(keywords, engine);
    o.setMinBid(window.engineMinBid());
    o.setLastPosition(window.lastPosition());
    return o;
}

// The new bids of every keyword in collection order, their texts and colours kept as the grid
// would keep them.
void computeAll(frmAutoBid& window, KeywordCollection& keywords, std::vector<BidCells>& cells)
{
    QStringList texts;
    texts.reserve(keywords.Count());
    for (const auto& k : keywords.items())
        texts.append(k->Keyword());
    for (const BidRow& row : optimiser(window, keywords).ChangeNewBid(texts))
        cells.push_back(row.cells);
}

// The keywords of the second account: one in the middle is Cyrillic.
QString oneCyrillicKeywordText(int r)
{
    return r == rowCount / 2 ? QStringLiteral("\u043A\u0440\u0430\u0441\u043D\u044B\u0435 ") + QString::number(r)
                             : benchKeywordText(r);
}

// The commands on an account whose keywords are named text(r); with gapsOnly, the window's longest
// gaps alone in one counted run (CommandBench::gapsOnly).
void benchAccountCommands(CommandBenchWorld& world, const QString& sName, QString (*text)(int),
                          const char* gapsOnly = nullptr)
{
    world.setDownloadNaming(namedByText(text));
    const std::shared_ptr<clsAccount> account =
        benchAccount(engine, sName, QStringLiteral("http://www.example-shop.com/"));
    storeBenchKeywords(*account, rowCount, text);

    frmAutoBid window(nullptr);
    window.resize(1200, 800);
    window.setAccount(account);
    window.show();
    if (window.keywordsObject()->Count() != rowCount)
        qFatal("loaded %d keywords", window.keywordsObject()->Count());

    std::vector<QString> texts;
    std::vector<BidCells> cells;
    CommandBench bench = commandBenchOf(window, rowCount);
    bench.checkProperties = [&] {
        // The last row's limit cell and its new bid (a cell of two decimals).
        FlexGrid& grid = window.keywordGrid().grid();
        const int last = grid.Rows() - 1;
        const std::shared_ptr<clsKeyword> k = window.keywordGrid().keywordAt(last, window.keywordsObject()->Keywords());
        if (k->MaxBid() != QLatin1String("1.50") ||
            grid.TextMatrix(last, window.keywordGrid().col(KeywordColumns::UpperLimit)) != k->MaxBid() ||
            grid.TextMatrix(last, window.keywordGrid().col(KeywordColumns::NewBid)).toDouble() !=
                k->NewBid().toDouble())
            qFatal("the property OK left the last row undone");
    };
    bench.propertiesPass = [&] {
        clsKeywords& store = *window.keywordsObject();
        KeywordCollection& keywords = store.Keywords();
        const KeywordSettingForm form(window.lastPosition(), window.engineMinBid(), engine, KeywordKindRules());
        const KeywordSettingForm::Values v = allSettings();
        texts.clear();
        texts.reserve(size_t(keywords.Count()) * 13);
        for (const auto& k : keywords.items()) {
            form.write(v, false, *k, nullptr);
            rowTexts(*k, texts);
        }
        cells.clear();
        cells.reserve(size_t(keywords.Count()));
        computeAll(window, keywords, cells);
        // As the window's command saves it: a file that already holds these lines is left as it is.
        store.SaveKeywordsSetting(account->MaxBid(), account->MinBid(), account->URL(), QStringLiteral("Unknow"),
                                  KeywordFileWrite::WhenChanged);
    };
    bench.download = [text](KeywordCollection& target) {
        downloadKeywords(target, engine, 0, rowCount, namedByText(text));
    };
    bench.afterDownloadPass = [&] {
        clsKeywords& store = *window.keywordsObject();
        KeywordCollection& keywords = store.Keywords();
        takeDownloadDefaults(keywords, *account);
        store.FillKeywordsLookupValue(false);
        texts.clear();
        texts.reserve(size_t(keywords.Count()) * KeywordColumns::Count);
        for (const auto& k : keywords.items()) {
            for (int c = 0; c < KeywordColumns::Count; ++c)
                texts.push_back(KeywordColumns::cellText(*k, c).text());
        }
        cells.clear();
        cells.reserve(size_t(keywords.Count()));
        computeAll(window, keywords, cells);
    };
    bench.gapsOnly = gapsOnly;
    if (gapsOnly)
        runCommandBench<1>(bench);
    else
        runCommandBench(bench);
    texts.clear();
    cells.clear();
    window.unload();
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    useOffscreenPlatform();
    QApplication app(argc, argv);
    CommandBenchWorld world(engine, rowCount, namedByText(benchKeywordText));
    benchAccountCommands(world, QStringLiteral("Bench Shop"), benchKeywordText);
    // The files of an account with a keyword that Windows-1252 cannot hold are saved in UTF-8, after
    // a first try in Windows-1252 (as the keyword's line is met, halfway).
    benchAccountCommands(world, QStringLiteral("Bench Shop UTF-8"), oneCyrillicKeywordText,
                         "One keyword only UTF-8 holds");
    return 0;
}
