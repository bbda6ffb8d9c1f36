#pragma once

#include "SimPageParty.h"

#include <QHash>
#include <QString>

// The simulated Sprinks.com account pages (routes under /sprinks), written with the markers of the
// engine's section of the engine data file:
//   GET  login                     with the session cookie the account page ("View Sprinks Account
//                                  Information", the user name, the balance), or the zero-balance
//                                  page when the balance is 0; without it the login form
//                                  ("LOG IN TO YOUR ACCOUNT") posting to "/sprinks/amc/login.htm"
//   POST amc/login.htm             a good login: the session cookie and the account page (or the
//                                  zero-balance page); a refused one: the login form again
//   GET  amc/log_out.htm           ends the sessions
//   GET/POST amc/manage_listings.htm   the manage-listing form: hidden fields currentPage,
//                                  pagenumber, selectPage and bidResultHash, then a table of two
//                                  heading rows and one row pair per keyword of the page, "1-n of
//                                  total" (the total's thousands grouped by countMark) and a
//                                  "Next >>" link while pages follow. A post with
//                                  "selectPage=true" answers the page "pagenumber" (or "currentPage"
//                                  when that is empty); the bid inputs posted ("bid_<n>") set bids,
//                                  whatever text they hold (a bid equal in value to the one held
//                                  changes nothing). Bids are shown as the engine shows them,
//                                  thousands grouped ("$1,250.00").
// A manage-listing request without the session cookie answers the login form. The model's failPage
// answers that page without its form. The pages are UTF-8, declared by <meta charset>
// (SimPageParty::Charset).
class SprinksParty : public SimPageParty
{
public:
    SprinksParty(SimEngineModel& model, const QString& dataFile);
    void install(SimServer& server) override;

    struct Options
    {
        // When set, the login page shows this user's account as logged in, whatever the session.
        QString loggedInUser;
        // The text after the balance ("USD").
        QString balanceUnit = QStringLiteral(" USD");
        // Keywords whose bid input shows this text in place of the bid (a page gone wrong).
        QHash<QString, QString> shownBids;
        // Keywords whose bid input is written as this HTML in place of the party's own, "%n"
        // standing for the row's number (a page damaged on its way: a tag that lost its end).
        QHash<QString, QString> bidInputHtml;
        // The total the pages state ("1-20 of <total>") in place of the number of keywords; "" for
        // that number.
        QString statedTotal;
        // Every manage-listing post answers the first page, whatever page it asks for.
        bool firstPageOnly = false;
        // The mark that groups the thousands of the total the pages state ("1,100"); "" for none.
        QString countMark;
        // The page (from 1) that shows no "Next >>" link though pages follow; 0 for none.
        int pageWithoutNextLink = 0;
    };
    Options options;

private:
    QString loginPage() const;
    QString accountPage(const QString& user) const;
    QString listingPage(int n) const;
    QString rowPair(qsizetype index) const;
    void applyBids(const SimRequest& request);
};
