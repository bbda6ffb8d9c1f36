#pragma once

#include "SimEngineParty.h"

// The Epilot engine's partner bid-manager pages (routes under
// /epilot-bidmanager/bidmanagers/orvotandell). Every request is a GET whose query carries the
// partner id and the login; there is no session.
//   getbalance.asp  ?partnerid=..&login=..&password=..     <AccountBalance><Balance>amount</Balance>..; "0" when
//                                                           the login is refused or there is no balance
//   getkeyword.asp  ?partnerid=..&login=..&password=..     <Listings> with one <Listing> (keyword, bid,
//                                                           link, position) per keyword; "0" when the login
//                                                           is refused. The texts are not escaped: every
//                                                           "&" (of a keyword and of a link alike) is raw,
//                                                           as the engine writes it.
//   updatebids.asp  ?partnerid=..&login=..&Password=..&keyword=..&newbid=..
//                                                           "<Result>OK</Result>" when taken,
//                                                           "<Result>Failed</Result>" when not
// A request with another partner id is refused like a wrong login. Query values are read as the
// UTF-8 of the text.
class EpilotParty : public SimEngineParty
{
public:
    explicit EpilotParty(SimEngineModel& model)
        : SimEngineParty(model, QStringLiteral("/epilot-bidmanager/bidmanagers/orvotandell"))
    {}
    void install(SimServer& server) override;

    // The partner id the engine gave the program.
    static QString partnerId() { return QStringLiteral("E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F"); }
};
