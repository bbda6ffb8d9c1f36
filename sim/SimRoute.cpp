#include "SimRoute.h"

bool SimRoute::matches(const SimRequest& request) const
{
    // A HEAD request is a GET whose answer goes without its body.
    const bool headOfGet = request.method == QLatin1String("HEAD") && method == QLatin1String("GET");
    if (!method.isEmpty() && method != request.method && !headOfGet)
        return false;
    return match == Exact ? request.path == path : request.path.startsWith(path);
}
