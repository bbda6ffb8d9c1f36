#pragma once

#include "AccountWindow.h"
#include "BenchTiming.h"
#include "BenchWindows.h"
#include "EngineConnector.h"
#include "KeywordSettingForm.h"
#include "MessageService.h"
#include "frmKeywordSetting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <array>
#include <cstdio>
#include <functional>
#include <vector>

// What the benchmarks of the account windows' whole-account commands share: a connector whose
// download is instant, the answer No to every question, a command timed until its window is idle
// again with the longest time it went without serving an event, the property dialog's OK in
// "Change All Settings", and the line of figures.

// A download that hands the keywords to `merge` at once.
class InstantDownload : public EngineConnector
{
public:
    using Merge = std::function<void(KeywordCollection&)>;

    InstantDownload(const QString& sEngine, Merge merge) : EngineConnector(profile(sEngine)), m_merge(std::move(merge))
    {}

protected:
    QCoro::Task<bool> GetBids() override
    {
        m_merge(downloadTarget());
        co_return true;
    }
    QCoro::Task<ConnectorResult> UpdateBids() override { co_return ConnectorResult{}; }

private:
    static ConnectorProfile profile(const QString& sEngine)
    {
        ConnectorProfile p;
        p.engineNames = {sEngine};
        return p;
    }

    Merge m_merge;
};

// The download of the instant connector: `count` keywords named text(r), each with a new current bid
// and marked as returned by the engine (source 2), added when the target does not hold them.
inline void downloadKeywords(KeywordCollection& target, int count, QString (*text)(int))
{
    for (int r = 0; r < count; ++r) {
        const QString sText = text(r);
        std::shared_ptr<clsKeyword> keyword;
        if (const std::shared_ptr<clsKeyword>* held = target.find(sText)) {
            keyword = *held;
        } else {
            keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(sText);
            target.Add(keyword, sText);
        }
        keyword->setCurBid(amount(6 + (r * 37) % 400));
        keyword->setsource(2);
    }
}

class AnswerNo : public MessageService
{
public:
    int show(const QString&, int, const QString&) override { return vbNo; }
};

// The command's wall time and the longest time between two ticks of a 1 ms timer while it runs and
// until the window is idle again: the longest the window went without serving its events. With a
// mark (a time within the command, in ns from its start, set while it runs), also the same from the
// mark on.
struct Timed
{
    double ms;
    double longestGap;
    double fromMarkMs = 0;
    double longestGapFromMark = 0;
};

inline Timed runCommand(const AccountWindow& window, const std::function<void()>& command, const qint64* mark = nullptr)
{
    QElapsedTimer clock;
    std::vector<qint64> ticks{0};
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks.push_back(clock.nsecsElapsed());
        if (!window.Online())
            loop.quit();
    });
    timer.start();
    clock.start();
    command();
    if (window.Online())
        loop.exec();
    ticks.push_back(clock.nsecsElapsed());
    Timed timed{double(ticks.back()) / 1e6, 0};
    for (size_t i = 1; i < ticks.size(); ++i) {
        const qint64 gap = ticks[i] - ticks[i - 1];
        timed.longestGap = std::max(timed.longestGap, double(gap) / 1e6);
        if (mark && ticks[i] > *mark)
            timed.longestGapFromMark =
                std::max(timed.longestGapFromMark, double(ticks[i] - std::max(ticks[i - 1], *mark)) / 1e6);
    }
    if (mark)
        timed.fromMarkMs = double(ticks.back() - *mark) / 1e6;
    return timed;
}

// The values "Change All Settings" writes below: upper limit 1.50, lower limit 0.05 (where the
// engine has one), target position 2, else the upper limit, AutoBid every day, step 0.01.
inline KeywordSettingForm::Values allSettings()
{
    KeywordSettingForm::Values v;
    v.mode = KeywordSettingForm::AllSettings;
    v.maxBid = QStringLiteral("1.50");
    v.minBid = QStringLiteral("0.05");
    v.strategy = KeywordSettingForm::Strategy::TargetPosition;
    v.targetPosition = QStringLiteral("2");
    v.fallback = KeywordSettingForm::Fallback::UpperLimit;
    v.autoBid = true;
    v.days = QStringLiteral("1234567");
    v.preserve = QStringLiteral("0.01");
    return v;
}

// The property dialog opened on the rows selected (Keywords 9), with the values of allSettings()
// entered: its OK button.
inline QAbstractButton* propertyDialog(AccountWindow& window)
{
    window.mnuKeywordsItemClick(9);
    auto* dialog = window.findChild<frmKeywordSetting*>();
    if (!dialog)
        qFatal("no property dialog");
    auto* modes = dialog->findChild<QComboBox*>(QStringLiteral("cboSelectItem"));
    modes->setCurrentIndex(KeywordSettingForm::AllSettings);
    Q_EMIT modes->activated(KeywordSettingForm::AllSettings);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtMaxBid"))->setText(QStringLiteral("1.50"));
    dialog->findChild<QLineEdit*>(QStringLiteral("txtMinBid"))->setText(QStringLiteral("0.05"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("optTargetPosition"))->click();
    dialog->findChild<QComboBox*>(QStringLiteral("cboTargetPosition"))->setCurrentText(QStringLiteral("2"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("optUpperLimit"))->click();
    return dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
}

// The header of the figures of `runs` runs, and one command's line: the window's time, the pass's,
// their ratio and the longest gap, each as min / median / max.
inline void printCommandsHeader(int rowCount, int runs)
{
    std::printf("Whole-account commands, %d keywords, %d runs: the command until the window is idle again\n"
                "against one pass doing the same field work (ms), their ratio, and the longest the window\n"
                "went without serving an event during the command (gap, ms). min / median / max.\n",
                rowCount, runs);
    std::printf("%-22s %26s | %26s | %17s | %20s\n", "command", "window", "one pass", "ratio", "gap");
}

template <size_t N>
void printSpread(const char* name, std::array<double, N> window, std::array<double, N> baseline,
                 std::array<double, N> gaps)
{
    std::array<double, N> ratios{};
    for (size_t i = 0; i < N; ++i)
        ratios[i] = window[i] / baseline[i];
    const Spread r = spread(ratios);
    const Spread w = spread(window);
    const Spread b = spread(baseline);
    const Spread g = spread(gaps);
    std::printf("%-22s %8.0f %8.0f %8.0f | %8.0f %8.0f %8.0f | %5.2f %5.2f %5.2f | %6.1f %6.1f %6.1f\n", name, w.min,
                w.median, w.max, b.min, b.median, b.max, r.min, r.median, r.max, g.min, g.median, g.max);
}
