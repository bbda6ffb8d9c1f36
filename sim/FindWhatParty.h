#pragma once

#include "SimEngineParty.h"

#include <QList>

// The FindWhat engine's developer account-management interface (routes under
// /findwhat-developer/accountmanagement-developer). The login is a form POST that opens a session;
// every other request is a GET whose query begins with session_var, and every answer is XML.
//   login_session.asp                 username, password, mgr_username, mgr_password
//                                     <success_code>1</success_code><session_var>id</session_var>, or
//                                     success_code 0 and no session; the reply begins with CR LF
//   retrieve_account_information.asp  <balance>amount</balance>
//   retrieve_listings.asp             one <listing> (website_id, url) per web site of the account
//   retrieve_keyword_list.asp         &website_id=..: <listing_keywords website_id=".." url="..">
//                                     with one <keyword> (term_id, term, bid) per keyword
//   submit_single_keyword_change.asp  &website_id=..&term_id=..&bid=..: success_code 1 and the bid
//                                     the engine took (SimEngineFaults::takenBids), or success_code 0
//   logout_session.asp                ends the session
// A keyword's web site is its row's webSite ("1001" when empty); the web site's URL is the root of
// its first keyword's. A bid change names the listing by its web site and term id: one text can
// stand on several web sites, each its own listing. A request without a valid session answers success_code 0.
class FindWhatParty : public SimEngineParty
{
public:
    explicit FindWhatParty(SimEngineModel& model)
        : SimEngineParty(model, QStringLiteral("/findwhat-developer/accountmanagement-developer"))
    {}
    void install(SimServer& server) override;

    // The partner manager login the engine gave the program.
    static QString managerUserName() { return QStringLiteral("orvoapi"); }
    static QString managerPassword() { return QStringLiteral("Kq7!vR2#mZ9w"); }

private:
    struct WebSite
    {
        QString id;
        QString url;
    };
    QList<WebSite> webSites() const;
    static QString webSiteOf(const SimKeywordRow& row);
};
