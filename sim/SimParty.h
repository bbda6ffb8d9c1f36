#pragma once

class SimServer;

// The handler set of one outside party (an engine's site, the publisher's server, ...). A party
// registers its routes on a server; handlers that refer to the party need it to live as long as
// the server serves them.
class SimParty
{
public:
    virtual ~SimParty() = default;
    virtual void install(SimServer& server) = 0;
};
