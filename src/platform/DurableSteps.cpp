/*
 * Calls one process-wide watcher synchronously, so passed() returns, and the change goes on, only
 * once the watcher returns.
 */
#include "DurableSteps.h"

namespace {

DurableSteps::Watcher& watcher()
{
    static DurableSteps::Watcher w;
    return w;
}

} // namespace

namespace DurableSteps {

void setWatcher(Watcher w)
{
    watcher() = std::move(w);
}

void passed(const QString& sStep)
{
    if (watcher())
        watcher()(sStep);
}

} // namespace DurableSteps
