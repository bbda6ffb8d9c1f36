/*
 * Records each request, then gives the queued answers oldest first.
 */
#include "ScriptedFileDialogs.h"

FileDialogService::Answer ScriptedFileDialogs::show(const Request& request)
{
    requests.append(request);
    return answers.isEmpty() ? Answer{} : answers.dequeue();
}
