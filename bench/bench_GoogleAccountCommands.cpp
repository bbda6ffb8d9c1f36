// The Google account window's commands on a whole account of 100,000 keywords in 200 ad groups,
// each against one pass over the same keywords that does the same field work, measured in the same
// run, and the longest time the window went without serving an event while the command ran (a 1 ms
// timer's longest gap):
// - Disable Optimize, then Enable Optimize, twenty times, on every row selected (as runCommandBench says);
// - the keyword property dialog's OK (from the click) in "Change All Settings" on every row selected
//   (upper limit, position, AutoBid and step written into every keyword, the rows rewritten, their
//   new bids computed and coloured), against writing the same values into every keyword, building
//   the same cell texts and computing the same new bids and colours;
// - Load Keyword through a connector whose download returns every keyword, a page of 5,000 at a
//   time (answered No to the look-again question: the keywords' defaults and sources, the campaigns saved, the grid
//   refilled, the new bids computed), against the same download into the keywords, the same
//   defaults and sources, the campaigns saved as the window saves them (forced to disk and renamed
//   on a thread), the cell texts built and the new bids computed. The
//   line "after the download" times the window's part alone, from the connector's last State
//   report (after its commit) to the end, against the pass without the download.
// A command runs until the window is idle again. Three runs, each timing every command and its pass
// in the order window, pass, pass, window, each side's figure the mean of its two timings, so that
// neither side meets the memory the other left warm more often (runCommandBench, BenchCommands.h).
// Under the figures, each command's sides once more: of their time, how long the timing thread was
// on a processor, waiting for one while it could run, and waiting on something else.

#include "BenchCommands.h"
#include "BenchFolders.h"
#include "BenchWindows.h"
#include "ConnectorRegistry.h"
#include "FlexGrid.h"
#include "GoogleBidComputation.h"
#include "GoogleColumns.h"
#include "GoogleKeywordRules.h"
#include "HeapTuning.h"
#include "KeywordColumns.h"
#include "KeywordGrid.h"
#include "NewBidRules.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAutoBidGoogle.h"
#include "modCommon.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int rowCount = 100000;
constexpr int groupCount = 200;
const QString engine = QStringLiteral("Google");

// The texts of the cells a refresh of the rows rewrites.
void rowTexts(const clsKeyword& k, std::vector<QString>& texts)
{
    static const int rewritten[] = {GoogleColumns::Click,         GoogleColumns::Impr,       GoogleColumns::CTR,
                                    GoogleColumns::AvgCPC,        GoogleColumns::Cost,       GoogleColumns::AvgPos,
                                    GoogleColumns::ConvRate,      GoogleColumns::CostConv,   GoogleColumns::Target,
                                    GoogleColumns::BackPos,       GoogleColumns::UpperLimit, GoogleColumns::CurPos,
                                    GoogleColumns::DestinationURL};
    texts.push_back(modCommon::FormatAmount(k.CurBid(), QStringLiteral("##0.00")));
    for (int column : rewritten)
        texts.push_back(GoogleColumns::cellText(k, column).text());
}

// The new bids of every keyword in collection order, with their New Bid colours.
void computeAll(frmAutoBidGoogle& window, KeywordCollection& keywords, std::vector<QString>& newBids,
                std::vector<std::optional<QColor>>& colours)
{
    QStringList keys;
    keys.reserve(keywords.Count());
    for (int i = 1; i <= keywords.Count(); ++i)
        keys.append(keywords.keyAt(i));
    GoogleBidComputation computation(keywords, engine);
    computation.setLastPosition(window.lastPosition());
    computation.setMinBid(window.minBid());
    newBids.clear();
    colours.clear();
    newBids.reserve(size_t(keys.size()));
    colours.reserve(size_t(keys.size()));
    const GoogleBidPass pass = computation.ChangeNewBid(keys);
    if (pass.iFailedRow >= 0 || pass.rows.size() != keys.size())
        qFatal("the bid pass stopped at row %lld of %lld", qlonglong(pass.iFailedRow), qlonglong(keys.size()));
    for (const GoogleBidRow& row : pass.rows) {
        newBids.push_back(row.NewBid);
        colours.push_back(NewBidRules::HighLightNewBid(**keywords.find(row.sKeyword)));
    }
}

// The naming of the keywords the engine sends: text, campaign and ad group.
void nameKeyword(int r, clsKeyword& k)
{
    nameGoogleBenchKeyword(r, groupCount, k);
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    useOffscreenPlatform();
    QApplication app(argc, argv);
    CommandBenchWorld world(engine, rowCount, nameKeyword);

    const std::shared_ptr<clsAccount> account =
        benchAccount(engine, QStringLiteral("Bench Garden"), QStringLiteral("http://www.example-garden.com/"));
    storeGoogleBenchAccount(*account, rowCount, groupCount);

    frmAutoBidGoogle window(nullptr);
    window.resize(1200, 800);
    window.setAccount(account);
    window.show();
    if (window.keywordsObject()->Count() != rowCount || window.grid()->Rows() != rowCount + 1)
        qFatal("loaded %d keywords", window.keywordsObject()->Count());

    std::vector<QString> texts;
    std::vector<QString> newBids;
    std::vector<std::optional<QColor>> colours;
    CommandBench bench = commandBenchOf(window, rowCount);
    bench.checkProperties = [&] {
        const int last = window.grid()->Rows() - 1;
        const std::shared_ptr<clsKeyword> k = window.keywordGrid().keywordAt(last, window.keywordsObject()->Keywords());
        if (k->MaxBid() != QLatin1String("1.50") ||
            window.grid()->TextMatrix(last, window.keywordGrid().col(GoogleColumns::UpperLimit)) != k->MaxBid() ||
            window.grid()->TextMatrix(last, window.keywordGrid().col(GoogleColumns::NewBid)) != k->NewBid())
            qFatal("the property OK left the last row undone");
    };
    bench.propertiesPass = [&] {
        KeywordCollection& keywords = window.keywordsObject()->Keywords();
        const KeywordSettingForm form(window.lastPosition(), QStringLiteral("0.00"), engine,
                                      GoogleKeywordRules::of(engine));
        const KeywordSettingForm::Values v = allSettings();
        texts.clear();
        texts.reserve(size_t(keywords.Count()) * 14);
        for (const auto& k : keywords.items()) {
            form.write(v, false, *k, window.allCampaigns());
            rowTexts(*k, texts);
        }
        computeAll(window, keywords, newBids, colours);
    };
    bench.download = [](KeywordCollection& target) { downloadKeywords(target, engine, 0, rowCount, nameKeyword); };
    bench.afterDownloadPass = [&] {
        KeywordCollection& keywords = window.keywordsObject()->Keywords();
        takeDownloadDefaults(keywords, *account);
        window.allCampaigns()->saveInBackground(); // as the window saves them after a download
        const KeywordColumns::ColumnSet& set = GoogleColumns::columnSet();
        texts.clear();
        texts.reserve(size_t(keywords.Count()) * size_t(set.count()));
        for (const auto& k : keywords.items()) {
            for (int c = 0; c < set.count(); ++c)
                texts.push_back(set.cellText(*k, c).text());
        }
        computeAll(window, keywords, newBids, colours);
    };
    runCommandBench(bench);
    texts.clear();
    newBids.clear();
    colours.clear();
    window.unload();
    return 0;
}
