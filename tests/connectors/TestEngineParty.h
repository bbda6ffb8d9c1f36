#pragma once

#include "SimEngineParty.h"

#include <QStringList>

// A simulated engine with a small partner interface of its own, for the tests of the connector
// machinery (routes under /testengine):
//   POST login      user=..&password=..                 "session=<id>" (also as the cookie, with
//                                                       loginCookies) or "denied"
//   GET  balance    (the session cookie)                "balance=<amount>"
//   GET  keywords   ?session=<id>&page=<n>              "page n of m", then one "keyword|bid|url" line
//                                                       per keyword; a failing page answers 500, empty
//   GET  bid        ?session=<id>&password=<pw>&keyword=<k>&bid=<b>      "1" when taken, "0" when not
// A request without a valid session answers "denied".
class TestEngineParty : public SimEngineParty
{
public:
    explicit TestEngineParty(SimEngineModel& model) : SimEngineParty(model, QStringLiteral("/testengine")) {}
    void install(SimServer& server) override;

    // The Set-Cookie values a good login answers with besides the session's.
    QStringList loginCookies;
};
