#pragma once

#include "SimPageParty.h"

#include <QHash>
#include <QString>

// The simulated Xuppa(Bay9) account pages (routes under /xuppa), written with the markers of the
// engine's section of the engine data file:
//   GET  login                     the login form, posting to "/xuppa/signin" (or, with
//                                  options.unavailable, "System Temporarily Unavailable")
//   POST signin                    a good login: the session cookie and the account page with the
//                                  balance ("$0.00" when the balance is 0); a refused one: the login
//                                  form again with "Invalid Password"
//   GET  account_manage/text.cgi   the keyword report: report_start, report_limit and table (0 for
//                                  keywords beginning with a digit, 1 to 26 for A to Z) choose the
//                                  rows, sorted by keyword. The form holds the hidden head fields
//                                  "section", "page_no" and "sid", a heading row, then one row per
//                                  keyword: the change mark "chg_<id>", the keyword, its status,
//                                  position, top bid, a blank cell, and the bid input "bid_<id>"
//                                  with "kw_<id>", "lid_<id>", "old_<id>" and "pos_<id>"; the top
//                                  bid and the bid input show thousands grouped ("1,250.00"). Every page
//                                  links ">Next": the table's next page, else the next table's
//                                  first, after table 26 table 0 again.
//   POST account_manage/text.cgi   sets the bid of every row posted with its mark "1" (unless the
//                                  model refuses it), then answers the report page that the post's
//                                  table, report_start and report_limit name; a post whose "owner"
//                                  is not the account's user answers a page without the form.
// A report request without the session cookie answers the "not logged in" page (no form). The
// model's failPage is the report page (from 1, in the order of the walk) answered without its form;
// its malformed routes are "signin", "account_manage/text.cgi" (the report pages asked for) and
// "report post" (the answers to bid posts). The pages are UTF-8, declared by a meta http-equiv
// element (SimPageParty::Charset).
class XuppaParty : public SimPageParty
{
public:
    XuppaParty(SimEngineModel& model, const QString& dataFile);
    void install(SimServer& server) override;

    struct Options
    {
        bool unavailable = false;
        // The ">Next" links pass over tables without keywords (so a report without a keyword in Z
        // never links table 26).
        bool skipEmptyTables = false;
        // When not 0, a session ends after this many report pages (the next asks for a login).
        int sessionPages = 0;
        // Keywords whose bid input shows this text in place of the bid (a page gone wrong).
        QHash<QString, QString> shownBids;
    };
    Options options;

    // The report table of a keyword.
    static int tableOf(const QString& keyword);

private:
    QString loginPage(bool refused) const;
    QString accountPage() const;
    QString reportPage(int table, int start, int limit) const;
    QString reportLink(int table, int start, int limit) const;
    QString row(const SimKeywordRow& r) const;
    QList<SimKeywordRow> tableRows(int table) const;
    // The place of a page in the walk from the first page of table 0 (from 1).
    int walkOrdinal(int table, int start, int limit) const;
    void applyBids(const SimRequest& request);

    int m_reportPages = 0;
};
