// Loading and saving an account's keyword files (KeywordsSetting.dat and Keywords.dat) against
// reading and writing the same bytes with plain buffered file I/O, for 10,000 and 100,000
// keywords. Load is what an account window does to open an account (settings, then the stored
// values merged); save is what it does to close one (settings, then values).

#include "Folders.h"
#include "Globals.h"
#include "clsKeywords.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString engine = QStringLiteral("Espotting");
const QString account = QStringLiteral("Bench");

QString amount(QRandomGenerator& random, int fromCents, int toCents)
{
    const int cents = fromCents + int(random.bounded(toCents - fromCents + 1));
    return QString::number(cents / 100) + QLatin1Char('.') + QString::number(cents % 100).rightJustified(2, u'0');
}

// Keyword files of n keywords with the values an account really holds.
void generate(const QString& folder, int n)
{
    static const char* words[] = {"red",   "blue",  "cheap",   "running",  "leather", "kids",   "womens",   "mens",
                                  "shoes", "boots", "sandals", "sneakers", "online",  "sale",   "discount", "buy",
                                  "best",  "black", "white",   "trail",    "summer",  "winter", "size",     "wide"};
    QRandomGenerator random(42);
    QString settings;
    QString values;
    for (int i = 0; i < n; ++i) {
        QString keyword;
        for (int w = 0; w < 3; ++w)
            keyword += QLatin1String(words[random.bounded(24)]) + QLatin1Char(' ');
        keyword += QString::number(i);
        const bool scheduled = random.bounded(4) == 0;
        const QString target = QString::number(1 + random.bounded(10));
        const QString url = QStringLiteral("http://www.example-shop.com/catalog/item") + QString::number(i % 5000) +
                            QStringLiteral(".html");
        const QStringList s{keyword,
                            amount(random, 50, 500),
                            random.bounded(2) ? QStringLiteral("0.10") : QStringLiteral("0.05"),
                            random.bounded(10) ? QStringLiteral("True") : QStringLiteral("False"),
                            scheduled ? QStringLiteral("08:00") : QString(),
                            scheduled ? QStringLiteral("18:00") : QString(),
                            QString(),
                            QStringLiteral("0"),
                            target,
                            random.bounded(3) ? QString() : QStringLiteral("1-3"),
                            random.bounded(8) ? QStringLiteral("-1") : QStringLiteral("0"),
                            QStringLiteral("3"),
                            url,
                            QStringLiteral("Fixed"),
                            QStringLiteral("0.01"),
                            QStringLiteral("False"),
                            amount(random, 5, 400),
                            scheduled ? QStringLiteral("23456") : QStringLiteral("1234567"),
                            QStringLiteral("False"),
                            scheduled ? QStringLiteral("5") : QString()};
        settings += s.join(QStringLiteral("#|#")) + QStringLiteral("\r\n");

        int bid = 500 + int(random.bounded(500));
        QStringList bids;
        for (int p = 0; p < 5; ++p) {
            bids.append(QString::number(bid / 100) + QLatin1Char('.') +
                        QString::number(bid % 100).rightJustified(2, u'0'));
            bid = std::max(5, bid - 1 - int(random.bounded(80)));
        }
        const QStringList v{keyword,
                            QString(),
                            amount(random, 5, 400),
                            amount(random, 5, 400),
                            bids[0],
                            bids[1],
                            bids[2],
                            bids[3],
                            bids[4],
                            QString::number(1 + random.bounded(10)),
                            QStringLiteral("10:15:32 AM"),
                            QString::number(100000000 + i),
                            QString::number(4000 + i % 7)};
        values += v.join(QStringLiteral("#|#")) + QStringLiteral("\r\n");
    }
    for (const auto& [name, text] : {std::pair{QStringLiteral("/KeywordsSetting.dat"), settings},
                                     std::pair{QStringLiteral("/Keywords.dat"), values}}) {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
}

// Reads a file line by line with stdio; the number of bytes read.
qint64 plainRead(const QString& path)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        qFatal("cannot read %s", qPrintable(path));
    char line[4096];
    qint64 bytes = 0;
    while (std::fgets(line, sizeof line, f))
        bytes += qint64(std::strlen(line));
    std::fclose(f);
    return bytes;
}

// Writes the lines with stdio.
void plainWrite(const QString& path, const std::vector<QByteArray>& lines)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        qFatal("cannot write %s", qPrintable(path));
    for (const QByteArray& line : lines)
        std::fwrite(line.constData(), 1, size_t(line.size()), f);
    std::fclose(f);
}

std::vector<QByteArray> linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    std::vector<QByteArray> lines;
    while (!file.atEnd())
        lines.push_back(file.readLine());
    return lines;
}

// The best of a few runs, in milliseconds; prepare (not timed) runs before each.
double best(
    int runs, const std::function<void()>& work, const std::function<void()>& prepare = [] {})
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, double(timer.nsecsElapsed()) / 1e6);
    }
    return fastest;
}

struct Figures
{
    double load;
    double plainRead;
    double save;
    double plainWrite;
};

Figures measure(const QString& folder, int n)
{
    generate(folder, n);
    const QString settingsPath = folder + QStringLiteral("/KeywordsSetting.dat");
    const QString valuesPath = folder + QStringLiteral("/Keywords.dat");
    const int runs = n <= 10000 ? 7 : 3;

    // The collection loaded before is let go before the next load, outside the time taken: an
    // account window lets one account go before it loads the next.
    std::unique_ptr<clsKeywords> loaded;
    Figures f{};
    f.load = best(
        runs,
        [&] {
            loaded = std::make_unique<clsKeywords>();
            loaded->setEngine(engine);
            loaded->setAccountName(account);
            loaded->LoadKeywordsetting(0.5f, 0.05f, QStringLiteral("http://www.example-shop.com/"));
            loaded->FillKeywordsLookupValue(true);
        },
        [&] { loaded.reset(); });
    if (loaded->Count() != n)
        qFatal("loaded %d keywords of %d", loaded->Count(), n);
    f.plainRead = best(runs, [&] {
        if (plainRead(settingsPath) + plainRead(valuesPath) <= 0)
            qFatal("nothing read");
    });
    f.save = best(runs, [&] {
        loaded->SaveKeywordsSetting(0.5f, 0.05f, QStringLiteral("http://www.example-shop.com/"),
                                    QStringLiteral("Unknow"));
        loaded->SaveKeywords();
    });
    const std::vector<QByteArray> settingLines = linesOf(settingsPath);
    const std::vector<QByteArray> valueLines = linesOf(valuesPath);
    f.plainWrite = best(runs, [&] {
        plainWrite(folder + QStringLiteral("/plain1.dat"), settingLines);
        plainWrite(folder + QStringLiteral("/plain2.dat"), valueLines);
    });
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    Folders::setProgramDir(dir.path());
    Folders::setWindowsDir(dir.path());
    Globals::initialise();
    const QString folder = dir.path() + QStringLiteral("/Accounts/") + engine + QLatin1Char('/') + account;

    std::printf("Keyword files: load (settings + values) and save (settings + values) against plain buffered I/O "
                "of the same bytes; best of several runs, ms\n");
    std::printf("%9s %9s %11s %7s %9s %11s %7s\n", "keywords", "load", "plain read", "ratio", "save", "plain write",
                "ratio");
    const int sizes[] = {10000, 100000};
    Figures figures[2];
    for (int i = 0; i < 2; ++i) {
        QDir().mkpath(folder);
        figures[i] = measure(folder, sizes[i]);
        const Figures& f = figures[i];
        std::printf("%9d %9.1f %11.1f %7.2f %9.1f %11.1f %7.2f\n", sizes[i], f.load, f.plainRead, f.load / f.plainRead,
                    f.save, f.plainWrite, f.save / f.plainWrite);
    }
    std::printf("growth 100,000 / 10,000: load %.2f, save %.2f (linear: 10; goal: within 12)\n",
                figures[1].load / figures[0].load, figures[1].save / figures[0].save);
    std::printf("goal: load and save within 3 times the plain I/O\n");
    return 0;
}
