/*
 * Passes each entry to one process-wide function, created on first use; setting an empty one
 * restores the qWarning fallback.
 */
#include "Diagnostics.h"

#include <QDebug>

namespace {
Diagnostics::Sink& sink()
{
    static Diagnostics::Sink s;
    return s;
}
} // namespace

namespace Diagnostics {

void setSink(Sink s)
{
    sink() = std::move(s);
}

void write(const QString& entry)
{
    if (sink())
        sink()(entry);
    else
        qWarning().noquote() << entry;
}

} // namespace Diagnostics
