// The Google connector's read of a large account against the pages alone: the simulated AdWords
// site holds 10,000 keywords in 40 ad groups, 50 keywords a keyword page (200 keyword pages besides
// the login, the campaign list and the campaign page). One run times a whole read by the connector
// (login, every page, the parse and the merge of every keyword), its pacing waits let through at
// once by the clock, then the same requests sent again by a plain client that only receives the
// pages. The figure is the read's wall time over the plain client's: what the connector adds to
// the site's own serving of those pages (goal: at most 1.5). The simulator runs on a thread of its
// own, as a site would. Three runs; their smallest, middle and largest figures are printed.
//
// Then the update's keyword lists: the bulk texts of 10,000 keywords in 400 ad groups, each ad group
// examined first as the update examines it (every ad group marked changed; the keywords of the ad
// groups interleaved in the account), against one pass over the keywords that writes each one's
// line by the same rules without finding its ad group, in the same run; the program's thread's
// processor time of 20 rounds of each (goal: at most 3).

#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "BenchGetBids.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConnectorRegistry.h"
#include "GoogleParty.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SimThread.h"
#include "SourceDir.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "google/GoogleKeywordGroups.h"
#include "google/frmConnectGoogle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int runs = 3;
constexpr int groups = 40;
constexpr int keywordsPerGroup = 250;
constexpr int pageSize = 50;
const QString engine = QStringLiteral("Google");
const QString user = QStringLiteral("bench");
const QString password = QStringLiteral("bench-pw");

struct Request
{
    QString method;
    QString target;
    QByteArray body;
};

// A whole read by the connector: its wall time in ms, or -1 when it failed; *cpu: the processor time
// of the program's thread.
double read(int* keywords, double* cpu)
{
    ConnectorPtr connector = ConnectorRegistry::create(engine);
    auto* google = qobject_cast<frmConnectGoogle*>(connector.get());
    if (!google)
        return -1;
    clsAccount account;
    account.setEngine(engine);
    account.setname(QStringLiteral("Bench Shop"));
    account.setUserName(user);
    account.setPassword(password);
    clsKeywords collection;
    collection.setEngine(engine);
    collection.setAccountName(account.name());
    auto campaigns = std::make_shared<clsAllCampaigns>();
    campaigns->setTimePeriod(QStringLiteral("today"));
    connector->setAccount(account);
    google->setAllCampaigns(campaigns);
    double ms = 0;
    const qint32 code = runGetBids(*connector, collection.Keywords(), &ms, cpu);
    *keywords = collection.Keywords().Count();
    return code == 0 ? ms : -1;
}

// The same requests by a plain client that only receives the pages: its wall time in ms.
double replay(const QString& base, const QList<Request>& requests)
{
    QNetworkAccessManager manager;
    manager.setCookieJar(new QNetworkCookieJar(&manager));
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    for (const Request& r : requests) {
        QNetworkRequest request(QUrl(base + r.target));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = nullptr;
        if (r.method == QLatin1String("POST")) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
            reply = manager.post(request, r.body);
        } else {
            reply = manager.get(request);
        }
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        bytes += reply->readAll().size();
        reply->deleteLater();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return bytes > 0 ? ms : -1;
}

// 10,000 keywords in 400 ad groups of one campaign, and the ad groups, each marked changed.
void fillGroups(KeywordCollection& keywords, clsCampaign& campaign)
{
    for (int g = 1; g <= 400; ++g) {
        GoogleAdGroup group;
        group.sName = QStringLiteral("Group %1").arg(g);
        group.sId = QString::number(1000 + g);
        group.sDefaultBid = QStringLiteral("0.50");
        group.sDefaultURL = QStringLiteral("http://www.shop.example/");
        group.bChanged = true;
        campaign.Groups().Add(group, group.sName);
    }
    // The keywords in the order an account holds them: the ad groups interleaved.
    for (int k = 1; k <= 10000; ++k) {
        auto keyword = std::make_shared<clsKeyword>();
        keyword->setKeyword(QStringLiteral("keyword %1").arg(k));
        keyword->setWebsiteID(campaign.name());
        keyword->setListingId(QStringLiteral("Group %1").arg(1 + k % 400));
        keyword->setCurBid(QStringLiteral("0.40"));
        keyword->setNewBid(k % 2 ? QStringLiteral("0.45") : QStringLiteral("0.50"));
        keyword->setMaxBid(QStringLiteral("2.00"));
        keyword->setURL(k % 3 ? QStringLiteral("http://www.shop.example/")
                              : QStringLiteral("http://www.shop.example/k%1").arg(k));
        keywords.Add(keyword, keyword->Keyword());
    }
}

// Each figure is the time of this many rounds, so that it stands well above the clock's noise.
constexpr int rounds = 20;

// The bulk texts of every ad group, each examined first (the groups indexed first, as an update
// does): processor ms.
double bulkTexts(const KeywordCollection& keywords, const clsCampaign& campaign, qsizetype* length)
{
    const double started = threadMs();
    for (int round = 0; round < rounds; ++round) {
        GoogleKeywordGroups groups(keywords);
        *length = 0;
        for (int g = 1; g <= campaign.Groups().Count(); ++g) {
            const GoogleAdGroup& group = campaign.Groups().at(g);
            if (groups.choose(campaign, group) == GoogleKeywordGroups::Choice::Post)
                *length += groups.bulkText(campaign, group).size();
        }
    }
    return threadMs() - started;
}

// One pass over the keywords writing each one's line by the same rules (each examined as an ad
// group's update examines it: whether its line can be sent, its status cleared, its bid capped; its
// bid and URL written when they are not the defaults), with no ad group to find: processor ms. The
// length is -1 when a line was refused.
double onePass(const KeywordCollection& keywords, qsizetype* length)
{
    const QString defaultBid = QStringLiteral("0.50");
    const QString defaultURL = QStringLiteral("http://www.shop.example/");
    const auto differs = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
    const GoogleKeywordGroups rules;
    GoogleAdGroup group;
    group.sDefaultBid = defaultBid;
    group.sDefaultURL = defaultURL;
    QString what;
    bool refused = false;
    const double started = threadMs();
    for (int round = 0; round < rounds; ++round) {
        QString text;
        for (int i = 1; i <= keywords.Count(); ++i) {
            clsKeyword& k = *keywords.at(i);
            // The rules every keyword of an examined ad group passes: whether its line can be
            // sent, its status cleared and its bid capped.
            if (!rules.lineProblem(k, group, &what).isEmpty())
                refused = true;
            GoogleKeywordGroups::examine(k);
            if (i > 1)
                text += QLatin1String("\r\n");
            text += k.Keyword();
            if (differs(k.NewBid(), defaultBid))
                text += QLatin1String(" ** ") + k.NewBid();
            if (differs(k.URL(), defaultURL))
                text += QLatin1String(" ** ") + k.URL();
        }
        *length = refused ? -1 : text.size();
    }
    return threadMs() - started;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    NoWaitClock clock;
    Clock::setInstance(&clock);

    const QString dataFile = SourceDir::file(QStringLiteral("data/rovore.dat"));
    SimThread sim;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<SimEngines> engines;
    QString host;
    QString base;
    sim.run([&] {
        server = std::make_unique<SimServer>();
        engines = std::make_unique<SimEngines>();
        engines->setDataFile(dataFile);
        engines->install(*server, engine, [&](SimEngineModel& m) {
            m.userName = user;
            m.password = password;
            m.pageSize = pageSize;
            auto party = std::make_unique<GoogleParty>(m, dataFile);
            SimGoogleCampaign& campaign =
                party->account.addCampaign(QStringLiteral("11"), QStringLiteral("Bench Campaign"), 1e6);
            for (int g = 1; g <= groups; ++g) {
                SimGoogleAdGroup& group =
                    campaign.addGroup(QString::number(100 + g), QStringLiteral("Group %1").arg(g),
                                      QStringLiteral("0.50"), QStringLiteral("http://www.shop.example/"));
                for (int k = 1; k <= keywordsPerGroup; ++k) {
                    SimGoogleKeyword& keyword = group.addKeyword(
                        QStringLiteral("keyword %1 %2").arg(g).arg(k),
                        k % 3 == 0 ? QString() : QStringLiteral("0.%1").arg(10 + k % 80),
                        k % 4 == 0 ? QStringLiteral("http://www.shop.example/%1?a=1&b=%2").arg(g).arg(k) : QString());
                    keyword.setDailyStats(SimGoogleStats{k % 17, 400 + k, 0.35 * (k % 17), 1.5 + (k % 5), k % 3});
                }
            }
            return party;
        });
        server->listen();
        host = server->hostAndPort();
        base = server->baseUrl();
    });
    writeBenchEngineData(dataFile, host);

    const int expected = groups * keywordsPerGroup;
    std::printf("A read of %d keywords (%d ad groups, %d a page) by the Google connector against the same pages "
                "received by a plain client; wall time in ms.\n",
                expected, groups, pageSize);
    int keywords = 0;
    double cpu = 0;
    read(&keywords, &cpu); // warm-up: connections, caches
    std::array<double, runs> connectorMs{};
    std::array<double, runs> pagesMs{};
    std::array<double, runs> ratio{};
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        QList<Request> requests;
        sim.run([&] { server->clearLog(); });
        connectorMs[r] = read(&keywords, &cpu);
        sim.run([&] {
            for (const SimRequest& s : server->requests())
                requests << Request{s.method, s.target, s.body};
        });
        pagesMs[r] = replay(base, requests);
        ok = ok && connectorMs[r] > 0 && pagesMs[r] > 0 && keywords == expected;
        ratio[r] = connectorMs[r] / pagesMs[r];
        std::printf("  run %d: read %8.1f ms (%d keywords, %lld requests; the program's thread busy %.1f ms), "
                    "pages alone %8.1f ms, ratio %.2f\n",
                    r + 1, connectorMs[r], keywords, qint64(requests.size()), cpu, pagesMs[r], ratio[r]);
    }
    const Spread c = spread(connectorMs);
    const Spread p = spread(pagesMs);
    const Spread q = spread(ratio);
    std::printf("read:        min %8.1f  median %8.1f  max %8.1f ms\n", c.min, c.median, c.max);
    std::printf("pages alone: min %8.1f  median %8.1f  max %8.1f ms\n", p.min, p.median, p.max);
    std::printf("ratio:       min %8.2f  median %8.2f  max %8.2f (goal: at most 1.5)\n", q.min, q.median, q.max);
    sim.run([&] {
        engines.reset();
        server.reset();
    });

    std::printf("\nThe bulk texts of 10,000 keywords in 400 ad groups against one pass over the keywords; the "
                "program's thread's processor time in ms.\n");
    KeywordCollection keywordsByGroup;
    clsCampaign campaign;
    campaign.setname(QStringLiteral("Bench Campaign"));
    fillGroups(keywordsByGroup, campaign);
    qsizetype length = 0;
    bulkTexts(keywordsByGroup, campaign, &length); // warm-up
    std::array<double, runs> textsMs{};
    std::array<double, runs> passMs{};
    std::array<double, runs> textRatio{};
    for (int r = 0; r < runs; ++r) {
        qsizetype passLength = 0;
        textsMs[r] = bulkTexts(keywordsByGroup, campaign, &length);
        passMs[r] = onePass(keywordsByGroup, &passLength);
        textRatio[r] = textsMs[r] / passMs[r];
        std::printf("  run %d: bulk texts %7.2f ms (%lld characters), one pass %7.2f ms (%lld characters), ratio "
                    "%.2f\n",
                    r + 1, textsMs[r], qint64(length), passMs[r], qint64(passLength), textRatio[r]);
    }
    const Spread t = spread(textRatio);
    std::printf("ratio:       min %8.2f  median %8.2f  max %8.2f (goal: at most 3)\n", t.min, t.median, t.max);
    if (!ok) {
        std::printf("A read failed.\n");
        return 1;
    }
    return 0;
}
