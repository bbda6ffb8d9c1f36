// Start-up: the time from starting the program to its main window painted, against a plain Qt
// window (startup_plain_window: a main window of the same size and nothing else) started the
// same way in the same run. Each is a fresh process, timed from outside: from the start of the
// process to the line it prints when its window first paints. The program is started as main()
// starts it, on the demo's account tree and accounts; its one-second pause while the splash shows
// is measured apart (the clock's wait) and taken off its time. The two are started in turn, and
// every figure is the best and the median of the runs. Both are measured twice: offscreen, and on
// a display server (the one the bench is given, else a private Xvfb when one is installed), where
// the window is mapped, drawn and flushed to a server as a user sees it; the goal is read there.
//
// 15 starts of each: on a busy machine a single start of either can be off by 20 ms, and the plain
// window's own median moves 5-10 ms from one invocation to the next. With 7 starts each the median
// ratio of 16 invocations ran 1.60-2.25 (standard deviation 0.18); with 15 starts each, the
// invocations interleaved with those, 1.74-1.92 (0.06), at the same median of 1.8. The starts only
// repeat in the same alternation; neither side's conditions change.

#include "BenchStartUp.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "DesktopServices.h"
#include "FontConfigLoad.h"
#include "Globals.h"
#include "HeapTuning.h"
#include "ProcessMemory.h"
#include "frmMain.h"
#include "modStartUp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int runs = 15;

// The system clock, with the time the load's pause took.
class PauseTimingClock : public Clock
{
public:
    // The load's pause is its one-second single-shot timer: timed from its start to its tick.
    void armTimer(ClockTimer* timer, qint64 ms) override
    {
        if (m_pause || ms != 1000 || !timer->isSingleShot()) {
            Clock::armTimer(timer, ms);
            return;
        }
        m_pause = timer;
        m_started.start();
        QTimer::singleShot(std::chrono::milliseconds(ms), timer, [this, timer] {
            paused = m_started.nsecsElapsed();
            fire(timer);
        });
    }
    qint64 paused = 0;

private:
    ClockTimer* m_pause = nullptr;
    QElapsedTimer m_started;
};

// Prints "shown <ms paused> <largest resident size in bytes>" when the window first paints, and ends
// the process there.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const PauseTimingClock& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            const double paused = double(m_clock.paused) / 1e6;
            // Once this paint is done: the process ends without taking the program down.
            QTimer::singleShot(0, [paused] {
                std::printf("shown %.1f %lld\n", paused, ProcessMemory::peakBytes());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const PauseTimingClock& m_clock;
    bool m_seen = false;
};

// The program as main() starts it.
int startProgram(int argc, char* argv[])
{
    HeapTuning::turnOn();
    FontConfigLoad fonts;
    QApplication app(argc, argv);
    fonts.wait();
    QApplication::setApplicationName(modStartUp::productTitle());
    QApplication::setApplicationVersion(Globals::versionText());
    PauseTimingClock clock;
    Clock::setInstance(&clock);
    FirstPaint painted(clock);

    DesktopServices services;
    if (!modStartUp::Main())
        return 1;
    modStartUp::mainWindow()->installEventFilter(&painted);
    return QApplication::exec();
}

struct Start
{
    double ms;     // from the start of the process to its window painted
    double paused; // of which the program's pause
};

Start timedStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    QByteArray line;
    while (!line.contains('\n') && child.waitForReadyRead(30000))
        line += child.readAllStandardOutput();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!child.waitForFinished(30000) || !line.startsWith("shown "))
        qFatal("%s did not show its window: %s %s", qPrintable(program), line.constData(),
               child.readAllStandardError().constData());
    return {ms, line.trimmed().split(' ').value(1).toDouble()};
}

struct Spread
{
    double best;
    double median;
    double worst;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// Starts the plain window and the program in turn in the one environment, then prints their figures
// under the heading.
void measure(const char* heading, const QProcessEnvironment& environment)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString plain = QFileInfo(self).absolutePath() + QStringLiteral("/startup_plain_window");
    std::vector<double> plainMs;
    std::vector<double> programMs;
    std::vector<double> pausedMs;
    std::vector<double> beyondMs;
    std::vector<double> ratios;
    // A first start of each, untimed: the files the two load are then in the system's cache for
    // both alike.
    timedStart(plain, {}, environment);
    timedStart(self, {QStringLiteral("--program")}, environment);
    for (int i = 0; i < runs; ++i) {
        const Start base = timedStart(plain, {}, environment);
        const Start ours = timedStart(self, {QStringLiteral("--program")}, environment);
        plainMs.push_back(base.ms);
        programMs.push_back(ours.ms);
        pausedMs.push_back(ours.paused);
        beyondMs.push_back(ours.ms - ours.paused);
        ratios.push_back((ours.ms - ours.paused) / base.ms);
    }

    std::printf("%s\n", heading);
    const struct
    {
        const char* name;
        Spread spread;
    } rows[] = {{"plain", spreadOf(plainMs)},
                {"program", spreadOf(programMs)},
                {"pause", spreadOf(pausedMs)},
                {"beyond", spreadOf(beyondMs)},
                {"ratio", spreadOf(ratios)}};
    for (const auto& row : rows)
        std::printf("%8s %8.2f %8.2f %8.2f\n", row.name, row.spread.best, row.spread.median, row.spread.worst);
    std::fflush(stdout);
}

// A display server of the bench's own, when none is given and Xvfb is installed: its number is
// read from what it writes once it takes connections. Ended with the bench.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_server.setProgram(xvfb);
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (ok)
            m_name = QStringLiteral(":%1").arg(display);
        else
            std::fprintf(stderr, "Xvfb did not start; the display figures are left out\n");
    }
    ~PrivateDisplay()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":n", or empty when there is none.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0)
        return startProgram(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    prepareFolders(dir);
    settleFiles(dir);

    const QProcessEnvironment environment = startEnvironment(dir);

    std::printf(
        "Start-up to the main window painted, ms, from outside the process; %d runs, each the program and a\n"
        "plain Qt window of the same size in turn: best / median / worst. beyond = the program's time less its\n"
        "pause (the clock's waits while the splash shows); ratio = beyond / plain, run by run.\n",
        runs);

    // Without a display server: the same on every machine, but neither child pays for a display.
    QProcessEnvironment offscreen = environment;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    measure("offscreen (no display server):", offscreen);

    // On a display, as a user starts it: the one given to the bench, else a private Xvfb.
    QProcessEnvironment onDisplay = environment;
    QString where;
    std::optional<PrivateDisplay> privateDisplay;
    if (environment.contains(QStringLiteral("WAYLAND_DISPLAY"))) {
        where = QStringLiteral("Wayland display ") + environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    } else if (environment.contains(QStringLiteral("DISPLAY"))) {
        where = QStringLiteral("X display ") + environment.value(QStringLiteral("DISPLAY"));
    } else {
        privateDisplay.emplace();
        if (!privateDisplay->name().isEmpty()) {
            where = QStringLiteral("private Xvfb ") + privateDisplay->name();
            onDisplay.insert(QStringLiteral("DISPLAY"), privateDisplay->name());
            onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
    }
    if (where.isEmpty()) {
        std::printf("on a display: none given and no Xvfb found; goal line taken offscreen\n");
    } else {
        const QByteArray heading = QStringLiteral("on a display (%1):").arg(where).toLocal8Bit();
        measure(heading.constData(), onDisplay);
    }
    std::printf("goal: beyond the pause within 2.00 x the plain window%s\n",
                where.isEmpty() ? " (offscreen)" : " (on the display)");
    return 0;
}
