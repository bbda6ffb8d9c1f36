#pragma once

#include "SimEngineParty.h"

// The partner interface of one Espotting edition. Every request carries PartnerId (7294),
// AdvertiserId and Password (form-encoded UTF-8); a wrong partner id or login is answered "0".
//   POST <balance>  the credentials as the body   XML: <accountBalance> in its document element
//   POST <keywords> the credentials as the body   XML: one <term> (value, bid, siteHost, url) per keyword
//   GET  change_bid.asp ?<credentials>&keyword=..&Bid=..&URL=..   "1" when the bid was set, "0" when not
// The UK, French and German editions answer at "<prefix>/keywordretrieval.asp" and
// "balanceretrieval.asp", the Spanish and Italian at "keywordRetrieval.asp" and
// "BalanceRetrieval.asp" (route names "keywords", "balance", "change" for the model's faults).
class EspottingParty : public SimEngineParty
{
public:
    enum class Paths { UK, AddWords };
    EspottingParty(SimEngineModel& model, const QString& prefix, Paths paths)
        : SimEngineParty(model, prefix), m_paths(paths)
    {}
    void install(SimServer& server) override;

private:
    Paths m_paths;
};
