#pragma once

#include "SimPageParty.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The simulated Lycos portal and ad-buyer pages (routes under /lycos), written with the markers of
// the engine's section of the engine data file:
//   GET  login                        with the session cookie the portal home (a "Manage Accounts"
//                                     link); without it the login form ("Log In") posting to
//                                     "/lycos/login.asp"
//   POST login.asp                    a good login: the session cookie and the account list; a
//                                     refused one: the login form again
//   GET  cgi-bin/mayaLogin            the log-out: ends the sessions
//   GET  searchservices/accounts.asp, searchservices/central.asp   the account list: one block
//                                     "<h2>ADBUYER</h2>" per advertiser account with its number,
//                                     its "Manage" and "Reporting" links
//   GET  adbuyer/manager.asp?account=  the account manager's form (the model's account only)
//   POST adbuyer/manager_enter.asp    the account manager: the balance and the manage-bids link
//   GET  adbuyer/listings.asp?account=&page=   the web-site table (the web sites are the rows'
//                                     webSite values, "" being site "1"), "Page i of n (" below it
//   GET  adbuyer/keywords.asp?site=&size=&page=   one keyword page of a web site: the page-size
//                                     links "[10]" "[25]" "[50]", the page links (the page shown
//                                     has none; at most ten), "Page p of t (", and the bid form:
//                                     a hidden field, one row per keyword (inputs kwid_<n>,
//                                     oldbid_<n>, the bid input bid_<n>, the position selector,
//                                     the top five bids), five add-keyword rows and the trailing
//                                     hidden field "TermCount"
//   POST adbuyer/update.asp?site=&page=   sets the bid of each bid_<n> posted (n: the row's
//                                     number in the model, from 1); refused bids stay
// A page after the login asked for without the session cookie answers the login form. The model's
// failPage answers that keyword page (of every web site) without its bid form. The pages are
// UTF-8, declared in the Content-Type header (SimPageParty::Charset).
class LycosParty : public SimPageParty
{
public:
    LycosParty(SimEngineModel& model, const QString& dataFile);
    void install(SimServer& server) override;

    struct Options
    {
        // The login and the account list answer the portal's JavaScript notice instead (the
        // central page still answers the list).
        bool javaScriptNotice = false;
        // Another advertiser's account block comes before the model's.
        bool otherAccountFirst = false;
        // The number of that other account (one that begins with the model's "900", say).
        QString otherAccount = QStringLiteral("9001");
        // Web sites per page of the web-site list; 0 for all on one page.
        int sitesPerListPage = 0;
        // The page-size links offered; the page size without a size asked for is the first.
        QList<int> pageSizes{10, 25, 50};
        // The page a keyword listing shows when no page is asked for.
        int startPage = 1;
        // Put after the page number of every page link (a listing whose links end otherwise).
        QString pageLinkSuffix;
        // The link of this page number (from 2) leads to the page before it, by that page's own
        // address: a listing that links back to a page already read. 0 for none.
        int pageLinkLeadsBack = 0;
        // Keywords whose rows show no keyword text (their inputs stay).
        QSet<QString> textlessKeywords;
        // The number of pages the web-site list states ("Page i of n ("); 0 for its own.
        int statedListPages = 0;
        // Every page of the web-site list shows the first page's web sites, whatever page is asked for.
        bool firstListPageOnly = false;
        // Put before the page-size links' own address ("keywords.asp?..."): links that lead elsewhere.
        QString pageSizeLinkBase;
        // The number of pages every keyword listing states ("Page p of t ("), the pages beyond its
        // rows showing none; 0 for its own.
        int statedKeywordPages = 0;
        // The mark that groups the thousands of the page counts the pages state ("Page 1 of
        // 1,234 ("); "" for none.
        QString countMark;
    };
    Options options;

    // The number the model's account has in the account list ("100" when the model has none).
    QString accountNumber() const;
    // The web sites of the model's rows, in order of first appearance.
    QStringList webSites() const;

private:
    QString loginPage() const;
    QString accountList(bool javaScriptNotice) const;
    QString managerPage(const QString& account) const;
    QString managerAnswer() const;
    QString webSiteList(int page) const;
    QString keywordPage(const QString& site, int size, int page) const;
    QString keywordRow(qsizetype index) const;
    void applyBids(const SimRequest& request);
    QList<qsizetype> rowsOf(const QString& site) const;
};
