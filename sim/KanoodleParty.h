#pragma once

#include "SimEngineParty.h"

// The simulated Kanoodle bid-manager interface (routes under /kanoodle-bidman). Every request is a
// GET whose query item "xml" holds one XML document:
//   client_services/acctshare/bidman_key.cool   <KeyRequest sn=".." password=".." (left open)
//       <KeyResponse><Key value="<passkey>"/></KeyResponse>, or an Error element for a wrong login
//   cgi-bin/bidmanager.cgi   <Request ... passkey=".." toolid=".."><Actions>one action</Actions></Request>
//       GetBalance             <Response success="true"><GetBalanceResponse amount=".."/></Response>
//       GetKeywords startIndex maxCount   the keywords from startIndex (from 1), at most maxCount:
//                              <Response success="true"><Keyword phrase rank bid url/>...</Response>
//       SetKeyword passkey phrase url, then Bid bid   <Response><SetKeywordResponse success="true|false"/>
// A passkey the engine did not hand out, or another tool id, answers success="false". The page
// of faults.failPage (counted in pages of maxCount) answers success="false".
class KanoodleParty : public SimEngineParty
{
public:
    explicit KanoodleParty(SimEngineModel& model) : SimEngineParty(model, QStringLiteral("/kanoodle-bidman")) {}
    void install(SimServer& server) override;

    static QString keyRoute() { return QStringLiteral("client_services/acctshare/bidman_key.cool"); }
    static QString bidManagerRoute() { return QStringLiteral("cgi-bin/bidmanager.cgi"); }
    static QString toolId() { return QStringLiteral("tkwn385174"); }

private:
    QByteArray keywords(int start, int count) const;
};
