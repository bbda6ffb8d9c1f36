#pragma once

#include "SimEngineParty.h"

// The keyword web service of the engine shown as "Enhance" (Ah-ha). Every request carries the
// partner's login (PartnerUsername "orvotandell", PartnerPassword) and the advertiser's
// (CompanyUsername, CompanyPassword); a wrong one is answered "0".
//   POST accountmanagement/keyword.asmx/KeywordList  the credentials as the body
//        XML: one <KEYWORD_LIST> (numberkeyword, keyword, bid, url) per keyword; the service writes
//        "&" in a value as it is (route "keywords" for the model's faults)
//   GET  accountmanagement/keyword.asmx/UpdateBidByNumberKeyword ?<credentials>&numberKeyword=..&bid=..
//        the serialised Boolean: true when the bid was set, false when not (route "change")
class AhhaParty : public SimEngineParty
{
public:
    explicit AhhaParty(SimEngineModel& model) : SimEngineParty(model, QStringLiteral("/enhance-api")) {}
    void install(SimServer& server) override;

    static QString partnerPassword() { return QStringLiteral("Kq7!2x9Lm"); }
};
