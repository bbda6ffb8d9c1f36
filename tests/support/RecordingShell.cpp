/*
 * Records the request even when succeed makes it report failure.
 */
#include "RecordingShell.h"

bool RecordingShell::open(const QString& target, int showCode)
{
    calls.append(Call{target, showCode});
    return succeed;
}
