#pragma once

#include "SimEngineParty.h"

// BrainFox's search XML interface and account-management script (under one prefix):
//   GET search/xml/61937/  ?dbid=1&key=1&durl=1&account=..&password=..
//        XML: <results> with one <listing> (keyword, title, bid, url) per keyword; "0" for a
//        wrong login (route "keywords" for the model's faults)
//   GET cgi-bin/manage.cgi ?action=changebid&partner=61937&account=..&password=..&keyword=..&newbid=..
//        "SUCCESS" when the bid was set, "FAILED" when not (route "change")
class BrainFoxParty : public SimEngineParty
{
public:
    explicit BrainFoxParty(SimEngineModel& model) : SimEngineParty(model, QStringLiteral("/brainfox-api")) {}
    void install(SimServer& server) override;
};
