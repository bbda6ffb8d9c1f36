// How the page readers scale with the rows of one page: a download of one keyword page of n rows
// by the 7Search, Sprinks, Xuppa and Lycos connectors against the simulator, the form-field reader
// on one form of n fields, and the keyword suggestion download of one page of n suggestions, each
// at 1x, 4x and 16x its base size. A reader that walks its page once grows linearly: its 16x figure
// stays within 20x its 1x figure (a reader that copies the rest of the page for every row grows
// with the square, 256x). The figure is the program's own time: the processor time of its thread
// from the start of the download to its completion (the simulator, which runs on a thread of its
// own as a site would, and Qt's HTTP thread are not counted; nor is the connectors' designed start
// delay). Every size is measured in three runs; each run prints its figures and its 16x/1x ratio.

#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConnectorRegistry.h"
#include "Globals.h"
#include "IniFile.h"
#include "KeywordBuilderView.h"
#include "LycosParty.h"
#include "MessageSink.h"
#include "SevenSearchParty.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SimThread.h"
#include "SourceDir.h"
#include "SprinksParty.h"
#include "SuggestParty.h"
#include "XuppaParty.h"
#include "clsAccount.h"
#include "clsConnect.h"
#include "clsKeywordBuilder.h"
#include "clsKeywords.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int runs = 3;
constexpr std::array<int, 3> scales{1, 4, 16};
const QString user = QStringLiteral("bench");
const QString password = QStringLiteral("bench-pw");

QString keywordText(int i)
{
    return QStringLiteral("keyword %1").arg(i);
}

// One reader measured: its name, its base size and what one measurement at n rows does (its time
// in ms, or a negative figure when it failed).
struct Reader
{
    QString name;
    int base;
    std::function<double(int)> measure;
};

// A download of the engine's keywords when the simulator's account holds n keywords on one page.
class Downloads
{
public:
    Downloads(SimThread& sim, SimEngines& engines, SimServer& server) : m_sim(sim), m_engines(engines), m_server(server)
    {}

    // Fills the engine's account with n keywords on one page (prepare: what else one page needs).
    void fill(const QString& engineName, int n, const std::function<void(SimEngineModel&)>& prepare)
    {
        m_sim.run([&] {
            SimEngineModel& m = m_engines.model(engineName);
            m.userName = user;
            m.password = password;
            m.balance = QStringLiteral("500.00");
            m.rows.clear();
            for (int i = 1; i <= n; ++i)
                m.addKeyword(keywordText(i), QStringLiteral("0.39"), QStringLiteral("http://www.shop.example/"));
            m.pageSize = n;
            prepare(m);
            m_server.clearLog();
        });
    }

    // The time of one download, in ms (the keywords it brought checked): -1 when it failed.
    double run(const QString& engineName, int n)
    {
        ConnectorPtr connector = ConnectorRegistry::create(engineName);
        if (!connector)
            return -1;
        clsAccount account;
        account.setEngine(engineName);
        account.setname(QStringLiteral("Bench Shop"));
        account.setUserName(user);
        account.setPassword(password);
        clsKeywords keywords;
        keywords.setEngine(engineName);
        keywords.setAccountName(account.name());
        connector->setAccount(account);
        qint32 code = -1;
        QString text;
        QEventLoop loop;
        QObject::connect(connector.get(), &EngineConnector::GetBidsCompleted, &loop,
                         [&](qint32 lCode, const QString& sText) {
                             code = lCode;
                             text = sText;
                             loop.quit();
                         });
        connector->setKeywordsCollection(&keywords.Keywords());
        connector->setAction(QStringLiteral("GetBids"));
        const double start = threadMs();
        connector->Prepare();
        loop.exec();
        const double ms = threadMs() - start;
        // One page of n rows takes as many requests whatever n is; more would be a page split.
        int requests = 0;
        m_sim.run([&] { requests = int(m_server.requests().size()); });
        const int first = m_requests.value(engineName, requests);
        m_requests.insert(engineName, first);
        if (requests != first)
            std::printf("   %s: %d requests at %d rows, %d at the first download: the page was split\n",
                        qPrintable(engineName), requests, n, first);
        if (code != 0 || keywords.Keywords().Count() != n) {
            std::printf("   %s failed: %d %s, %d of %d keywords\n", qPrintable(engineName), code, qPrintable(text),
                        int(keywords.Keywords().Count()), n);
            return -1;
        }
        return ms;
    }

private:
    SimThread& m_sim;
    SimEngines& m_engines;
    SimServer& m_server;
    QHash<QString, int> m_requests; // engine name -> requests of its first download
};

// The messages of the keyword suggestion download, left unshown.
class QuietMessages : public MessageSink
{
public:
    int ask(const QString&, int, const QString&) override { return vbOK; }
    bool silent() const override { return true; }
};

// The keyword builder's list: the rows, refusing a keyword twice as the window's list does.
class CountingView : public KeywordBuilderView
{
public:
    int rows = 0;
    QSet<QString> keys;
    bool done = false;
    void setProgressValue(int) override {}
    void setStatusText(const QString&) override {}
    bool addSuggestion(const QString& sKeyword, const QString&) override
    {
        if (keys.contains(sKeyword))
            return false;
        keys.insert(sKeyword);
        ++rows;
        return true;
    }
    void DownLoadCompleted() override { done = true; }
};

// A form of n named fields with the login form's markers of a scraping engine.
QString formOf(int n)
{
    QString form = QStringLiteral("<html><body><form name=\"bids\" action=\"/bids.asp\" method=\"post\">\r\n");
    form.reserve(form.size() + qsizetype(n) * 60);
    for (int i = 1; i <= n; ++i)
        form += QStringLiteral("<input type=\"text\" name=\"bid_%1\" value=\"0.%2\">\r\n").arg(i).arg(i % 100);
    form += QStringLiteral("</form></body></html>");
    return form;
}

double formFieldsMs(int n)
{
    const QString page = formOf(n);
    clsConnect scraper(RunContext::user());
    scraper.setActionStart(QStringLiteral("action="));
    scraper.setActionEnd(QStringLiteral(">"));
    scraper.setFieldStart(QString());
    scraper.setFieldEnd(QString());
    scraper.setNameStart(QString());
    scraper.setValueStart(QString());
    QString action;
    const double start = threadMs();
    const std::optional<FieldCollection> fields =
        scraper.GetFormFields(page, action, QStringLiteral("<form"), QStringLiteral("</form>"));
    const double ms = threadMs() - start;
    return fields && fields->Count() == n ? ms : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    NoStartDelayClock clock;
    Clock::setInstance(&clock);

    const QString dataFile = SourceDir::file(QStringLiteral("data/rovore.dat"));
    SimThread sim;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<SimEngines> engines;
    std::unique_ptr<SuggestModel> suggestions;
    std::unique_ptr<SuggestParty> suggestParty;
    LycosParty* lycos = nullptr;
    QString host;
    sim.run([&] {
        server = std::make_unique<SimServer>();
        engines = std::make_unique<SimEngines>();
        engines->setDataFile(dataFile);
        const auto serve = [&](const QString& engineName, auto make) { engines->install(*server, engineName, make); };
        serve(QStringLiteral("7Search"),
              [&](SimEngineModel& m) { return std::make_unique<SevenSearchParty>(m, dataFile); });
        serve(QStringLiteral("Sprinks.com"),
              [&](SimEngineModel& m) { return std::make_unique<SprinksParty>(m, dataFile); });
        serve(QStringLiteral("Xuppa(Bay9)"),
              [&](SimEngineModel& m) { return std::make_unique<XuppaParty>(m, dataFile); });
        serve(QStringLiteral("Lycos"), [&](SimEngineModel& m) {
            auto party = std::make_unique<LycosParty>(m, dataFile);
            lycos = party.get();
            return party;
        });
        suggestions = std::make_unique<SuggestModel>();
        suggestParty = std::make_unique<SuggestParty>(dataFile, *suggestions);
        suggestParty->install(*server);
        server->listen();
        host = server->hostAndPort();
    });
    writeBenchEngineData(dataFile, host);

    Downloads downloads(sim, *engines, *server);
    // A download at n rows; pageSizeKey: the key of the engine's section that sets the rows of the
    // page the connector asks for ("" when the simulator's page size decides).
    const auto download = [&](const QString& engineName, const std::function<void(SimEngineModel&, int)>& prepare,
                              const QString& pageSizeKey = QString()) {
        return [&downloads, engineName, prepare, pageSizeKey](int n) {
            if (!pageSizeKey.isEmpty())
                IniFile::write(g_sEngineDataFile, engineName, pageSizeKey, QString::number(n));
            downloads.fill(engineName, n, [&](SimEngineModel& m) { prepare(m, n); });
            return downloads.run(engineName, n);
        };
    };

    const QList<Reader> readers{
        // 7Search's pages each begin with the row the page before ended with: one more per page.
        {QStringLiteral("7Search keyword rows"), 1000,
         download(QStringLiteral("7Search"), [](SimEngineModel& m, int n) { m.pageSize = n + 1; })},
        {QStringLiteral("Sprinks keyword rows (two table rows each)"), 1000,
         download(QStringLiteral("Sprinks.com"), [](SimEngineModel&, int) {})},
        {QStringLiteral("Xuppa(Bay9) keyword rows"), 1000,
         download(
             QStringLiteral("Xuppa(Bay9)"), [](SimEngineModel&, int) {}, QStringLiteral("MaxKeywordSize"))},
        // The page size link the connector asks for is the one the listing offers.
        {QStringLiteral("Lycos keyword rows"), 1000,
         download(
             QStringLiteral("Lycos"), [&lycos](SimEngineModel&, int n) { lycos->options.pageSizes = {n}; },
             QStringLiteral("DisplayMaxNum"))},
        {QStringLiteral("form fields (clsConnect)"), 4000, formFieldsMs},
        {QStringLiteral("keyword suggestions"), 5000,
         [&](int n) {
             const QString master = QStringLiteral("shoes");
             QList<SimSuggestion> list;
             for (int i = 1; i <= n; ++i)
                 list << SimSuggestion{QStringLiteral("suggestion %1").arg(i), QString::number(100000 - i)};
             sim.run([&] { suggestions->setSuggestions(master, list); });
             CountingView view;
             clsKeywordBuilder builder(std::make_shared<QuietMessages>());
             builder.setEngineName(QStringLiteral("Overture"));
             builder.setKeyword(master);
             builder.setFormKeywordBuilder(&view);
             const double start = threadMs();
             builder.Connect();
             while (!view.done)
                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
             const double ms = threadMs() - start;
             builder.CloseHTTPForm();
             return view.rows == n ? ms : -1.0;
         }},
    };

    std::printf("Rows of one page read at 1x, 4x and 16x the base size; the program thread's processor "
                "time in ms per run, then 16x/1x (linear: at most 20).\n");
    bool linear = true;
    // An argument measures only the readers whose name holds it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Reader& reader : readers) {
        if (!reader.name.contains(only, Qt::CaseInsensitive))
            continue;
        std::printf("\n%s (1x = %d)\n", qPrintable(reader.name), reader.base);
        reader.measure(reader.base); // warm-up: connections, caches
        std::array<std::array<double, scales.size()>, runs> ms{};
        for (int r = 0; r < runs; ++r) {
            for (size_t s = 0; s < scales.size(); ++s)
                ms[r][s] = reader.measure(reader.base * scales[s]);
        }
        for (size_t s = 0; s < scales.size(); ++s) {
            std::printf("  %3dx %7d rows:", scales[s], reader.base * scales[s]);
            for (int r = 0; r < runs; ++r)
                std::printf(" %9.1f", ms[r][s]);
            std::printf(" ms\n");
        }
        std::printf("  16x/1x:           ");
        for (int r = 0; r < runs; ++r) {
            const double ratio = ms[r][0] > 0 && ms[r][2] > 0 ? ms[r][2] / ms[r][0] : -1;
            linear = linear && ratio > 0 && ratio <= 20;
            std::printf(" %9.1f", ratio);
        }
        std::printf("\n");
    }
    std::printf("\n%s\n", linear ? "every reader linear" : "NOT LINEAR (or a run failed)");

    Clock::setInstance(nullptr);
    sim.run([&] {
        suggestParty.reset();
        engines.reset();
        server.reset();
    });
    return 0;
}
