// The Google window's keyword report and keyword removal at account size.
// Reports: the HTML page and the text of 10,000 grid rows of 14 cells, against joining the same cell
// texts alone in the same run (and, for comparison, against the same join with its room made once).
// Removal: deleting 5,000 of 10,000 selected keywords (the check that no ad group is left empty, then
// the removal with the ad groups marked), against one pass over the collection that finds each
// keyword by its key and reads its ad group. Best of several runs of each, interleaved.
// Saving: the HTML page saved as the report command saves it, against writing as many bytes.

#include "AtomicFile.h"
#include "BenchFolders.h"
#include "BenchListings.h"
#include "GoogleKeywordRemoval.h"
#include "GoogleReport.h"
#include "KeywordReport.h"
#include "clsAllCampaigns.h"
#include "clsFileController.h"
#include "clsPreference.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int rowCount = 10000;
constexpr int removed = 5000;
constexpr int groups = 50;
constexpr int runs = 7;

QString cents(QRandomGenerator& random)
{
    const int c = int(random.bounded(500));
    return QString::number(c / 100) + QLatin1Char('.') + QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
}

// Grid rows as the Google window shows them: keywords of varied length (a few with characters the
// page escapes), statistics, targets and destination URLs.
QList<QStringList> gridRows()
{
    QRandomGenerator random(11);
    QList<QStringList> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        QString keyword = QStringLiteral("running shoes offer ") + QString::number(i);
        if (i % 50 == 0)
            keyword += QStringLiteral(" & <more>");
        if (i % 7 == 0)
            keyword += QStringLiteral(" for trail and road runners of every size");
        rows << QStringList{keyword,
                            cents(random),
                            QString::number(1 + random.bounded(10)),
                            QString::number(random.bounded(300)),
                            QString::number(random.bounded(20000)),
                            QString::number(random.bounded(100)) + QStringLiteral(".00%"),
                            cents(random),
                            cents(random),
                            QString::number(1 + random.bounded(10)) + QStringLiteral(".1"),
                            QString::number(random.bounded(10)) + QStringLiteral(".00%"),
                            cents(random),
                            QString::number(1 + random.bounded(5)),
                            cents(random),
                            QStringLiteral("http://www.shop.example/shoes/") + QString::number(i)};
    }
    return rows;
}

KeywordCollection collection(QStringList* selected)
{
    KeywordCollection keywords;
    keywords.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(QStringLiteral("running shoes offer ") + QString::number(i));
        // the keywords of an ad group stand together, as the engine lists them
        const int group = i / (rowCount / groups);
        k->setWebsiteID(QString(QStringLiteral("Campaign ") + QString::number(group % 5)));
        k->setListingId(QString(QStringLiteral("Ad group ") + QString::number(group)));
        keywords.Add(k, k->Keyword());
        if (i % 2 == 1) // half of each ad group
            selected->append(k->Keyword());
    }
    return keywords;
}

clsAllCampaigns campaigns()
{
    clsAllCampaigns all;
    for (int c = 0; c < 5; ++c) {
        clsCampaign campaign;
        campaign.setname(QStringLiteral("Campaign ") + QString::number(c));
        for (int g = 0; g < groups; ++g) {
            GoogleAdGroup group;
            group.sName = QStringLiteral("Ad group ") + QString::number(g);
            campaign.Groups().Add(group, group.sName);
        }
        all.Campaigns().Add(campaign, campaign.name());
    }
    return all;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    useBenchFolders(dir);

    const QList<QStringList> rows = gridRows();
    const KeywordReport report(GoogleReport::table(), QStringLiteral("Shop"), QStringLiteral("Google"), rows);
    clsPreference preference;
    preference.setReporterName(QStringLiteral("Report Robot"));
    const QDate date(2026, 3, 2);

    double html = 1e300;
    double text = 1e300;
    double joining = 1e300;
    double tightJoining = 1e300;
    qsizetype sizes[3] = {};
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString joined;
        for (const QStringList& row : rows)
            joined += row.join(QLatin1Char(' '));
        joining = std::min(joining, benchElapsedMs(timer));
        sizes[0] = joined.size();

        // The same join written the fastest way: room made once, each cell appended in place.
        timer.restart();
        QString tight;
        tight.reserve(joined.size());
        for (const QStringList& row : rows) {
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (c > 0)
                    tight += QLatin1Char(' ');
                tight += row[c];
            }
        }
        tightJoining = std::min(tightJoining, benchElapsedMs(timer));
        if (tight != joined)
            qFatal("the two joins differ");

        timer.restart();
        sizes[1] = report.html(preference, date).size();
        html = std::min(html, benchElapsedMs(timer));

        timer.restart();
        sizes[2] = report.text(preference).size();
        text = std::min(text, benchElapsedMs(timer));
    }

    // Saving the page as the report command does, against writing as many bytes made ready
    // beforehand (both through a temporary file forced to disk).
    const QString page = report.html(preference, date);
    const QByteArray ready(page.size() + 2, 'x');
    const QString path = dir.filePath(QStringLiteral("report.html"));
    double save = 1e300;
    double bytesAlone = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!AtomicFile::write(path, ready))
            qFatal("the bytes could not be written");
        bytesAlone = std::min(bytesAlone, benchElapsedMs(timer));

        timer.restart();
        if (!clsFileController(MessageSink::user()).SaveTextFile(path, page))
            qFatal("the page could not be saved");
        save = std::min(save, benchElapsedMs(timer));
    }

    double removal = 1e300;
    double pass = 1e300;
    int removedCount = 0;
    for (int run = 0; run < runs; ++run) {
        QStringList selected;
        KeywordCollection keywords = collection(&selected);
        clsAllCampaigns all = campaigns();

        QElapsedTimer timer;
        timer.start();
        qsizetype length = 0;
        for (int i = 1; i <= keywords.Count(); ++i)
            length += keywords.find(keywords.at(i)->Keyword())->get()->ListingId().size();
        pass = std::min(pass, benchElapsedMs(timer));

        timer.restart();
        removedCount =
            GoogleKeywordRemoval::take(keywords, GoogleKeywordRemoval::mark(keywords, selected, &all).leaving);
        removal = std::min(removal, benchElapsedMs(timer));
        if (length == 0 || keywords.Count() != rowCount - removed)
            qFatal("removal left %d keywords", keywords.Count());
    }

    std::printf("Google keyword report of %d rows of 14 cells, best of %d runs, ms (characters)\n", rowCount, runs);
    std::printf("%10s %10s %10s %8s %8s\n", "html", "text", "joining", "html x", "text x");
    std::printf("%10.1f %10.1f %10.1f %8.2f %8.2f   (%lld, %lld, %lld)\n", html, text, joining, html / joining,
                text / joining, static_cast<long long>(sizes[1]), static_cast<long long>(sizes[2]),
                static_cast<long long>(sizes[0]));
    std::printf("joining with room made once: %.1f ms (html %.2f x, text %.2f x)\n", tightJoining, html / tightJoining,
                text / tightJoining);
    // The page writes about six times the characters that joining the cells does (its markup):
    // the time per character written shows what that markup costs.
    std::printf("per character written: html %.3f ns, text %.3f ns, joining %.3f ns\n", html * 1e6 / double(sizes[1]),
                text * 1e6 / double(sizes[2]), joining * 1e6 / double(sizes[0]));
    std::printf("saving the page: %.1f ms, the same number of bytes alone %.1f ms (%.2f x)\n", save, bytesAlone,
                save / bytesAlone);
    std::printf("Deleting %d of %d selected keywords (%d ad groups), best of %d runs, ms\n", removed, rowCount, groups,
                runs);
    std::printf("%10s %10s %8s %10s\n", "removal", "one pass", "ratio", "removed");
    std::printf("%10.2f %10.2f %8.2f %10d\n", removal, pass, removal / pass, removedCount);
    std::printf("goals: each report within 1.50 x joining the cells alone; the removal within 2.00 x one pass\n");
    return 0;
}
