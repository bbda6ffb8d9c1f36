/*
 * Records calls in order, the window's own destruction included, so a shared log must outlive the
 * window.
 */
#include "FakeEngineDataWindow.h"

FakeEngineDataWindow::FakeEngineDataWindow(QStringList* sharedLog, QWidget* parent)
    : EngineDataWindow(parent), log(sharedLog)
{}

FakeEngineDataWindow::~FakeEngineDataWindow()
{
    record(QStringLiteral("deleted"));
}

void FakeEngineDataWindow::record(const QString& call)
{
    calls.append(call);
    if (log)
        log->append(QStringLiteral("download.") + call);
}
