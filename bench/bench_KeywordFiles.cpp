// Loading and saving an account's keyword files (KeywordsSetting.dat and Keywords.dat) for 10,000
// and 100,000 keywords, each against a baseline measured in the same run:
// - load: a plain loader that reads both files whole and parses them straight into a struct of
//   texts per keyword with a case-folded index (no record objects, no conversions, no checks);
// - save: writing the same bytes with stdio to a temporary file, forcing it to disk and renaming
//   it over the file, as a save that cannot lose the previous file must.
// Load is what an account window does to open an account (settings, then the stored values
// merged); save is what the Save command does (settings, then values); leave is what an account
// window does when it is left with nothing changed since the load (both files saved with
// KeywordFileWrite::WhenChanged), against the same synced write. Every size runs the same
// number of times and reports the best run, and the first load of a fresh process of its own,
// with the memory the loaded keywords hold.

#include "AnsiCodePage.h"
#include "Folders.h"
#include "Globals.h"
#include "clsKeywords.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

const QString engine = QStringLiteral("Espotting");
const QString account = QStringLiteral("Bench");
constexpr int runs = 5;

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

QString settingsPath(const QString& folder)
{
    return folder + QStringLiteral("/KeywordsSetting.dat");
}

QString valuesPath(const QString& folder)
{
    return folder + QStringLiteral("/Keywords.dat");
}

// --- The baselines ---

// The plain loader: both files read whole and decoded, lines split at CR LF and fields at "#|#",
// every field a text of its own in a struct per keyword, keywords found by their case-folded text.
struct TextRow
{
    QString settings[20];
    QString values[13];
};

struct TextTable
{
    std::vector<TextRow> rows;
    QHash<QString, qsizetype> index;
};

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return AnsiCodePage::decodeFile(file.readAll());
}

template <typename Line> void forEachLine(QStringView text, Line line)
{
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(u"\r\n", from);
        if (end < 0)
            end = text.size();
        if (end > from)
            line(text.sliced(from, end - from));
        from = end + 2;
    }
}

// Splits a line into at most n fields; the number of fields.
int splitInto(QStringView line, QString* fields, int n)
{
    int count = 0;
    qsizetype from = 0;
    while (count < n) {
        const qsizetype end = line.indexOf(u"#|#", from);
        fields[count++] = (end < 0 ? line.sliced(from) : line.sliced(from, end - from)).toString();
        if (end < 0)
            break;
        from = end + 3;
    }
    return count;
}

std::unique_ptr<TextTable> loadTexts(const QString& folder)
{
    auto table = std::make_unique<TextTable>();
    const QString settings = readText(settingsPath(folder));
    const qsizetype lines = settings.count(u"\r\n") + 1;
    table->rows.reserve(size_t(lines));
    table->index.reserve(lines);
    forEachLine(settings, [&](QStringView line) {
        TextRow& row = table->rows.emplace_back();
        splitInto(line, row.settings, 20);
        if (row.settings[0].isEmpty()) {
            table->rows.pop_back();
            return;
        }
        qsizetype& at = table->index[row.settings[0].toCaseFolded()];
        if (at != 0) {
            table->rows.pop_back();
            return;
        }
        at = qsizetype(table->rows.size()); // from 1: 0 is a new entry
    });
    forEachLine(readText(valuesPath(folder)), [&](QStringView line) {
        const qsizetype end = line.indexOf(u"#|#");
        const QString key = (end < 0 ? line : line.first(end)).toString().toCaseFolded();
        const auto it = table->index.constFind(key);
        if (it != table->index.cend())
            splitInto(line, table->rows[size_t(*it - 1)].values, 13);
    });
    return table;
}

// Reads a file line by line with stdio; the number of bytes read. The floor of any loader.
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

// Writes the lines with stdio to a temporary file, forces it to disk and renames it over path.
void syncedWrite(const QString& path, const std::vector<QByteArray>& lines)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    std::FILE* f = std::fopen(temporary.constData(), "wb");
    if (!f)
        qFatal("cannot write %s", temporary.constData());
    for (const QByteArray& line : lines)
        std::fwrite(line.constData(), 1, size_t(line.size()), f);
    if (std::fflush(f) != 0 || ::fsync(fileno(f)) != 0 || std::fclose(f) != 0 ||
        std::rename(temporary.constData(), target.constData()) != 0)
        qFatal("cannot write %s", target.constData());
}

// --- Measuring ---

// The best of the runs, in milliseconds; prepare (not timed) runs before each.
double best(
    const std::function<void()>& work, const std::function<void()>& prepare = [] {})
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

// The bytes the heap holds now.
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

std::unique_ptr<clsKeywords> loadKeywords()
{
    auto keywords = std::make_unique<clsKeywords>();
    keywords->setEngine(engine);
    keywords->setAccountName(account);
    keywords->LoadKeywordsetting(0.5f, 0.05f, QStringLiteral("http://www.example-shop.com/"));
    keywords->FillKeywordsLookupValue(true);
    return keywords;
}

// In a fresh process: one load of the program (or of the baseline), its time and the heap bytes it
// holds per keyword, printed as "ms bytes".
int firstLoad(const QString& programDir, const QString& which, int n)
{
    Folders::setProgramDir(programDir);
    Folders::setWindowsDir(programDir);
    Globals::initialise();
    const QString folder = programDir + QStringLiteral("/Accounts/") + engine + QLatin1Char('/') + account;
    const qint64 before = heapBytes();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<clsKeywords> keywords;
    std::unique_ptr<TextTable> texts;
    if (which == QLatin1String("program"))
        keywords = loadKeywords();
    else
        texts = loadTexts(folder);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const int count = keywords ? keywords->Count() : int(texts->rows.size());
    if (count != n)
        qFatal("loaded %d keywords of %d", count, n);
    std::printf("%.1f %.0f\n", ms, double(heapBytes() - before) / n);
    return 0;
}

struct FreshLoad
{
    double ms;
    double bytesPerKeyword;
};

FreshLoad freshLoad(const QString& programDir, const char* which, int n)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--first-load"), programDir, QLatin1String(which), QString::number(n)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("the fresh process failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

struct Figures
{
    double load;
    double baseLoad;
    double plainRead;
    FreshLoad first;
    FreshLoad baseFirst;
    double save;
    double baseSave;
    double leave;
};

Figures measure(const QString& programDir, const QString& folder, int n)
{
    generate(folder, n);
    Figures f{};
    f.first = freshLoad(programDir, "program", n);
    f.baseFirst = freshLoad(programDir, "baseline", n);

    // What was loaded before is let go before the next load, outside the time taken: an account
    // window lets one account go before it loads the next.
    std::unique_ptr<clsKeywords> loaded;
    f.load = best([&] { loaded = loadKeywords(); }, [&] { loaded.reset(); });
    if (loaded->Count() != n)
        qFatal("loaded %d keywords of %d", loaded->Count(), n);
    std::unique_ptr<TextTable> texts;
    f.baseLoad = best([&] { texts = loadTexts(folder); }, [&] { texts.reset(); });
    if (int(texts->rows.size()) != n)
        qFatal("the baseline loaded %d keywords of %d", int(texts->rows.size()), n);
    texts.reset();
    f.leave = best([&] {
        loaded->SaveKeywordsSetting(0.5f, 0.05f, QStringLiteral("http://www.example-shop.com/"),
                                    QStringLiteral("Unknow"), KeywordFileWrite::WhenChanged);
        loaded->SaveKeywords(KeywordFileWrite::WhenChanged);
    });
    f.plainRead = best([&] {
        if (plainRead(settingsPath(folder)) + plainRead(valuesPath(folder)) <= 0)
            qFatal("nothing read");
    });

    f.save = best([&] {
        loaded->SaveKeywordsSetting(0.5f, 0.05f, QStringLiteral("http://www.example-shop.com/"),
                                    QStringLiteral("Unknow"));
        loaded->SaveKeywords();
    });
    const std::vector<QByteArray> settingLines = linesOf(settingsPath(folder));
    const std::vector<QByteArray> valueLines = linesOf(valuesPath(folder));
    f.baseSave = best([&] {
        syncedWrite(folder + QStringLiteral("/plain1.dat"), settingLines);
        syncedWrite(folder + QStringLiteral("/plain2.dat"), valueLines);
    });
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--first-load"))
        return firstLoad(args[2], args[3], args[4].toInt());

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    Folders::setProgramDir(dir.path());
    Folders::setWindowsDir(dir.path());
    Globals::initialise();
    const QString folder = dir.path() + QStringLiteral("/Accounts/") + engine + QLatin1Char('/') + account;

    std::printf("Keyword files, load (settings, then values merged) and save (settings, then values), ms.\n"
                "Baselines: load = a plain loader into a struct of texts per keyword with a case-folded index;\n"
                "save = the same bytes written with stdio, forced to disk and renamed. Best of %d runs each;\n"
                "first = the first load of a fresh process; memory = heap bytes per loaded keyword; read = the\n"
                "same bytes read line by line with stdio (the floor of any loader).\n",
                runs);
    std::printf("%8s | %7s %7s %6s %6s | %7s %7s %6s | %7s %7s %6s | %7s %6s | %7s %7s\n", "keywords", "load", "base",
                "ratio", "read", "first", "base", "ratio", "save", "synced", "ratio", "leave", "ratio", "memory",
                "base");
    const int sizes[] = {10000, 100000};
    Figures figures[2];
    for (int i = 0; i < 2; ++i) {
        QDir().mkpath(folder);
        figures[i] = measure(dir.path(), folder, sizes[i]);
        const Figures& f = figures[i];
        std::printf(
            "%8d | %7.1f %7.1f %6.2f %6.1f | %7.1f %7.1f %6.2f | %7.1f %7.1f %6.2f | %7.1f %6.2f | %7.0f %7.0f\n",
            sizes[i], f.load, f.baseLoad, f.load / f.baseLoad, f.plainRead, f.first.ms, f.baseFirst.ms,
            f.first.ms / f.baseFirst.ms, f.save, f.baseSave, f.save / f.baseSave, f.leave, f.leave / f.baseSave,
            f.first.bytesPerKeyword, f.baseFirst.bytesPerKeyword);
        std::fflush(stdout);
    }
    std::printf("growth 100,000 / 10,000: load %.2f, save %.2f (linear: 10)\n", figures[1].load / figures[0].load,
                figures[1].save / figures[0].save);
    std::printf("goals at 100,000: load within 1.20 x the baseline, save and leave within 2.00 x the synced write,\n"
                "growth of the load within 11, memory under 1,024 bytes per keyword\n");
    return 0;
}
