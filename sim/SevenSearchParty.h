#pragma once

#include "SimPageParty.h"

#include <QHash>
#include <QString>

// The simulated 7Search account pages (routes under /7search), written with the markers of the
// engine's section of the engine data file, so a connector that reads them by those markers reads
// them as the engine's pages:
//   GET  login                           the login form (user name and password inputs, a hidden
//                                        input, a submit button), posting to "/7search/login.asp"
//   POST login.asp                       a good login: the session cookie and the account page with
//                                        the balance; a refused one: a page saying "invalid!"
//   GET/POST AdvertiserAllKeywords.asp   ?startkeyword=<k>: the bid manager page beginning with that
//                                        keyword (the first page without one): pageSize rows, each
//                                        page after the first beginning with the last row of the
//                                        page before; a link around the next-page image
//                                        "http://<host>/images/right.gif" while rows follow (or,
//                                        as a fault, back to an earlier page from the last)
//   POST AdvertiserKeywords_updatebids.asp   sets the bid of each row posted ("bid_<n>")
// A page of the bid manager or a bid post without the session cookie answers the login page. The
// pages are UTF-8, declared in the Content-Type header (SimPageParty::Charset).
// The model's failPage answers that page without its keyword table.
class SevenSearchParty : public SimPageParty
{
public:
    SevenSearchParty(SimEngineModel& model, const QString& dataFile);
    void install(SimServer& server) override;

    // What the tests change of the pages.
    struct Options
    {
        // The login form's action (another host, another scheme), "/7search/login.asp" when empty.
        QString loginAction;
        // The page a refused login answers.
        QString refusedLoginPage = QStringLiteral("<html><body><p>Your login is invalid! Please try again.</p>"
                                                  "</body></html>");
        // The amount column of a keyword (the bid of the first position); its bid plus 0.05 when
        // not given.
        QHash<QString, QString> amounts;
        // The next-page image shown without the link around it.
        bool imageWithoutLink = false;
        // The last page shows the next-page image too, its link leading back to this page (from 1);
        // 0: the last page has no next page.
        int lastPageLinksTo = 0;
    };
    Options options;

    // The login page with the form posting to the action.
    QString loginPage(const QString& action) const;

private:
    QString accountPage() const;
    QString listingPage(const QString& startKeyword, const QString& host) const;
    QString row(qsizetype index) const;
};
