// The account window's commands on a whole account of 100,000 keywords, each against one pass over
// the same keywords that does the same field work, measured in the same run, and the longest time
// the window went without serving an event while the command ran (a 1 ms timer's longest gap):
// - Disable Optimize, then Enable Optimize, on every row selected (the Keywords commands), against
//   finding every keyword by its text at its place (as a row names its keyword, and as the window
//   finds it), setting its Show and taking the text of its Optimize cell, twice (off, then on);
// - the keyword property dialog's OK (from the click) in "Change All Settings" on every row selected (upper limit,
//   lower limit, position, AutoBid and step written into every keyword, the rows rewritten, their
//   new bids computed, the settings file saved), against writing the same values into every keyword,
//   building the same cell texts, computing the same new bids and saving the settings file;
// - Load Keyword through a connector whose download returns every keyword at once (answered No to
//   the look-again question: the stored lookup values merged, the grid refilled, the new bids
//   computed), against the same download into the keywords, the same defaults and sources, the
//   same lookup values read, the cell texts built and the new bids computed. The connector's part
//   (its copies of the keywords and the commit of what it read) is not the window's: the line
//   "after the download" times the window's part alone, from the connector's last State report
//   (after its commit) to the end, against the pass without the download.
// A command runs until the window is idle again. Three runs; the smallest, middle and largest ratio
// and longest gap are printed.

#include "BenchCommands.h"
#include "BenchFolders.h"
#include "BenchWindows.h"
#include "BidOptimiser.h"
#include "ConnectorRegistry.h"
#include "FlexGrid.h"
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
constexpr int runs = 3;
const QString engine = QStringLiteral("BenchEngine");

// The download: every keyword of the account, each with a new current bid.
void download(KeywordCollection& target)
{
    downloadKeywords(target, rowCount, benchKeywordText);
}

void selectAll(frmAutoBid& window)
{
    window.keywordGrid().grid().selectAll();
    if (window.keywordGrid().grid().SelectedRows() != rowCount)
        qFatal("selected %d rows", window.keywordGrid().grid().SelectedRows());
}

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

} // namespace

int main(int argc, char* argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    NoStartDelayClock clock;
    Clock::setInstance(&clock);
    AnswerNo answers;
    MessageService::setInstance(&answers);
    ConnectorRegistry::add({engine}, [] { return new InstantDownload(engine, download); });

    const std::shared_ptr<clsAccount> account =
        benchAccount(engine, QStringLiteral("Bench Shop"), QStringLiteral("http://www.example-shop.com/"));
    storeBenchKeywords(*account, rowCount);

    frmAutoBid window(nullptr);
    window.resize(1200, 800);
    window.setAccount(account);
    window.show();
    if (window.keywordsObject()->Count() != rowCount)
        qFatal("loaded %d keywords", window.keywordsObject()->Count());

    std::array<double, runs> optWindow{}, optBase{}, optGap{};
    std::array<double, runs> propWindow{}, propBase{}, propGap{};
    std::array<double, runs> loadWindow{}, loadBase{}, loadGap{};
    std::array<double, runs> tailWindow{}, tailBase{}, tailGap{};
    std::vector<QString> texts;
    std::vector<BidCells> cells;
    // Every run starts with Optimize ticked on every row, so that each command changes every row and
    // the property OK and Load Keyword that follow optimise the same keywords in every run.
    selectAll(window);
    runCommand(window, [&] { window.mnuKeywordsItemClick(14); });
    for (int i = 0; i < runs; ++i) {
        const size_t at = size_t(i);
        // Disable Optimize, then Enable Optimize, on every row: each turns every row's flag.
        Timed opt{};
        for (const bool show : {false, true}) {
            selectAll(window);
            const Timed one = runCommand(window, [&] { window.mnuKeywordsItemClick(show ? 14 : 15); });
            opt.ms += one.ms;
            opt.longestGap = std::max(opt.longestGap, one.longestGap);
        }
        optWindow[at] = opt.ms;
        optGap[at] = opt.longestGap;
        KeywordCollection& keywords = window.keywordsObject()->Keywords();
        QStringList keywordTexts;
        for (const auto& k : keywords.items())
            keywordTexts.append(k->Keyword());
        for (const bool show : {false, true}) {
            optBase[at] += timeOnce([&] {
                texts.clear();
                texts.reserve(size_t(keywords.Count()));
                for (int k = 1; k <= keywordTexts.size(); ++k) {
                    (*keywords.findAt(k, keywordTexts[k - 1]))->setShow(show);
                    texts.push_back(KeywordColumns::optimizeText(show).text());
                }
            });
        }

        selectAll(window);
        QAbstractButton* ok = propertyDialog(window);
        const Timed prop = runCommand(window, [&] { ok->click(); });
        propWindow[at] = prop.ms;
        propGap[at] = prop.longestGap;
        propBase[at] = timeOnce([&] {
            clsKeywords& store = *window.keywordsObject();
            KeywordCollection& keywords = store.Keywords();
            const KeywordSettingForm form(window.lastPosition(), window.engineMinBid(), engine);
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
            store.SaveKeywordsSetting(account->MaxBid(), account->MinBid(), account->URL(), QStringLiteral("Unknow"));
        });

        qint64 downloaded = 0;
        QElapsedTimer since;
        const QMetaObject::Connection state =
            QObject::connect(window.connector(), &EngineConnector::State, [&] { downloaded = since.nsecsElapsed(); });
        const Timed load = runCommand(
            window,
            [&] {
                since.start();
                window.mnuKeywordsItemClick(8);
            },
            &downloaded);
        QObject::disconnect(state);
        loadWindow[at] = load.ms;
        loadGap[at] = load.longestGap;
        tailWindow[at] = load.fromMarkMs;
        tailGap[at] = load.longestGapFromMark;
        if (window.keywordsObject()->Count() != rowCount)
            qFatal("Load Keyword left %d keywords", window.keywordsObject()->Count());
        loadBase[at] = timeOnce([&] {
            clsKeywords& store = *window.keywordsObject();
            KeywordCollection& keywords = store.Keywords();
            store.SaveKeywords(); // as Load Keyword saves the values first
            download(keywords);
            tailBase[at] = timeOnce([&] {
                const QString maxBid =
                    modCommon::FormatAmount(QString::number(account->MaxBid()), QStringLiteral("#0.00"));
                for (const auto& k : keywords.items()) {
                    if (k->URL().isEmpty())
                        k->setURL(account->URL());
                    if (k->MaxBid().isEmpty())
                        k->setMaxBid(maxBid);
                    if (k->source() == 2)
                        k->setsource(3);
                }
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
            });
        });
    }
    texts.clear();
    cells.clear();

    printCommandsHeader(rowCount, runs);
    printSpread("Enable/Disable Opt.", optWindow, optBase, optGap);
    printSpread("Property OK (all)", propWindow, propBase, propGap);
    printSpread("Load Keyword", loadWindow, loadBase, loadGap);
    printSpread("  after the download", tailWindow, tailBase, tailGap);
    std::printf("goal: each within 1.50 x its pass, and events served at least every 100 ms\n");
    window.unload();
    MessageService::setInstance(nullptr);
    Clock::setInstance(nullptr);
    return 0;
}
