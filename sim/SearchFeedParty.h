#pragma once

#include "SimEngineParty.h"

// The simulated SearchFeed account-information interface (under /searchfeed-account): every
// request is a POST to rd/jsp/BidManagers/index.jsp whose form field "xml" holds
//   <AccountInfoRequest login=".." password="..">one command</AccountInfoRequest>
// The login is compared with the account's user name as it stands (the engine's are lower case).
//   GetBalance            <AccountInfoReply status='OK'><GetBalanceReply amount='..'/></AccountInfoReply>
//   GetKeywords start max the keywords from start (from 1), at most max:
//                         <AccountInfoReply status='OK'><Keyword keyword bid keywordID url status/>...
//   SetBid keywordID bid  <AccountInfoReply status='OK'/>, or status='ERROR' when refused
// A wrong login answers status='ERROR' with the text "login failed"; the page of faults.failPage
// (counted in pages of max) answers status='ERROR'; a malformed "keywords" route answers a page that
// says status='OK' and breaks off.
class SearchFeedParty : public SimEngineParty
{
public:
    explicit SearchFeedParty(SimEngineModel& model) : SimEngineParty(model, QStringLiteral("/searchfeed-account")) {}
    void install(SimServer& server) override;

    static QString route() { return QStringLiteral("rd/jsp/BidManagers/index.jsp"); }

private:
    QByteArray keywords(int start, int count) const;
    QByteArray setBid(const QString& keywordId, const QString& bid);
};
