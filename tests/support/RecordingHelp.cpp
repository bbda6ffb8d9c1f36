/*
 * Refuses before recording, so calls holds only the topics accepted.
 */
#include "RecordingHelp.h"

bool RecordingHelp::open(const QString& path, int contextId)
{
    if (!available)
        return false;
    calls.append(Call{path, contextId});
    return true;
}
