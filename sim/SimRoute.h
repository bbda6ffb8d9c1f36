#pragma once

#include "SimRequest.h"
#include "SimResponse.h"

#include <QString>
#include <functional>

// A handler and the requests it serves: one method (or any, when empty; a GET route also serves
// HEAD) and a path, matched exactly or as a prefix.
struct SimRoute
{
    enum Match { Exact, Prefix };
    using Handler = std::function<SimResponse(const SimRequest&)>;

    QString method;
    QString path;
    Match match = Exact;
    Handler handler;

    bool matches(const SimRequest& request) const;
};
