/*
 * Keeps what the setters are given and formats each recorded call, first into the window's own
 * list, then into the shared log if there is one.
 */
#include "FakeAccountWindow.h"

FakeAccountWindow::FakeAccountWindow(const QString& windowName, QStringList* sharedLog, QWidget* parent)
    : AccountWindow(parent), name(windowName), log(sharedLog)
{
    setObjectName(windowName);
}

void FakeAccountWindow::setAccount(std::shared_ptr<clsAccount> oNewAccount)
{
    account = std::move(oNewAccount);
    record(QStringLiteral("setAccount"));
}

void FakeAccountWindow::setEngineObject(std::shared_ptr<clsEngine> oEngine)
{
    engine = std::move(oEngine);
    record(QStringLiteral("setEngineObject"));
}

void FakeAccountWindow::record(const QString& call, int index)
{
    // Index 0 is still written: "load" stays "load", while mnuRunItemsClick with 0 gives
    // "mnuRunItemsClick(0)".
    const QString entry = index < 0 ? call : call + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
    calls.append(entry);
    if (log)
        log->append(name + QLatin1Char('.') + entry);
}
