#pragma once

#include "SimGoogleAccount.h"
#include "SimPageParty.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

// The simulated AdWords account pages of one Google edition (routes under the path of the
// edition's LoginURL: "/google", "/google-de", ...), written with the markers of the edition's
// section of the engine data file. Markers are named by their keys below; the site finds its
// pages at the paths of the URL keys. Every page but the login page needs the session cookie a
// login handed out; without it the login page answers.
//
//   GET  login        the login page: "<form name=..." (LoginFormStart) method="post"
//                     action="<prefix>/LoginAuth">, the inputs (<input type=".." name=".."
//                     value="..">) LoginUserNameField and LoginPasswordField (empty), a hidden
//                     "continue", a submit "signIn" and a submit "mailpw" whose value is
//                     "E-mail my password", then LoginFormEnd.
//   POST LoginAuth    a good login: 302 to the "today" campaign list (ALLCampaignsURL with "%s" =
//                     "today", absolute, on the request's own host) with the cookie "session"; a
//                     refused one: 200, the login page saying "Incorrect username or password.";
//                     a post that carries "mailpw" (the other button) mails the password instead
//                     and logs nobody in.
//   GET  CampaignList?timeperiod=<token>   (ALLCampaignsURL) the period's campaign list; an unknown
//                     token (or "%s" unfilled) shows "today". The session keeps the period: the
//                     campaign and ad-group pages that follow show its statistics. The page holds
//                     the language texts ("Show only active Campaigns" and the attribute
//                     title="Sort by campaign name" on the English edition, the edition's own words
//                     on the others), then CampaignTableStart ...CampaignTableEnd: a header row
//                     (<th>), one row per campaign of nine cells: 1 <input type="checkbox"
//                     name="campaignid" value="<id>">, 2 the name (a link), 3 status, 4 budget
//                     ("$25.00 / day"), 5 clicks, 6 impressions, 7 CTR, 8 average CPC, 9 the cost
//                     of the period; then a total row without an input.
//   GET  CampaignDetail?campaignid=<id>    ("CampaignURL ") GroupTableStart ... GroupTableEnd: a
//                     header row, one row per ad group (1 <input ... name="adgroupid"
//                     value="<id>">, 2 the name, 3 status, 4 default bid, 5-9 statistics), a total
//                     row.
//   GET  AdGroupDetail?campaignid=<id>&adgroupid=<id>[&page=<n>]   (GroupURL; further items such as
//                     "adgroupidx" are ignored) in this order: DefaultCPCStart <default bid>
//                     "DefaultCPCEnd "; DefaultURLTableStart ...> <tr><td>..</td><td>
//                     DefaultURLStart <default URL> "DefaultURLEnd "</td></tr></table>; then
//                     KeywordTableStart ...>: a header row (<th> cells, CPCColTitle when the bid
//                     column is shown, URLColTitle when the URL column is), then per keyword of the
//                     page a row <tr bgcolor="#ffffff"> of cells: 1 a checkbox input, 2 the keyword
//                     (HTML-escaped), 3 status (active or paused), [bid: its own, or the default
//                     followed by "(default)"], [URL: <a href="<url>" target="_blank">..</a>, or
//                     "<i>default</i>" without a link for the default URL], clicks, impressions,
//                     CTR, average CPC, cost, then as many of average position, conversion rate
//                     and cost per conversion as the keyword's trailingCells; a total row
//                     (bgcolor="#eeeeee"), a row of bgcolor="#ffffff" holding <input
//                     type="submit"> buttons, "</table>". After the table, on pages with more
//                     keywords after them, the next-page link <a href="AdGroupDetail?campaignid=
//                     ..&amp;adgroupid=..&amp;page=<n+1>" class="pager">NextPage</a> (after a
//                     previous-page link from page 2 on). Ids in links are percent-encoded, then
//                     HTML-escaped; in inputs HTML-escaped.
//   GET  EditKeywords?campaignid=<id>&adgroupid=<id>   (UpdateURL) GroupKeywordMaxNumStart 2000</b>,
//                     then UpdateFormStart method="post" action="EditKeywordsSubmit"> with the
//                     inputs campaignid, adgroupid and edittoken (hidden), a <textarea
//                     name="keywords"> holding the ad group's list, and the submits "recalculate",
//                     "save" and "cancel", then UpdateFormEnd.
//   POST EditKeywordsSubmit   reads campaignid, adgroupid and "keywords" (form-decoded; "+" is a
//                     blank; the bytes read as UTF-8 on "Google(CN)", as Windows-1252 elsewhere):
//                     lines joined by CR LF, each "keyword[ ** bid][ ** URL]" (the bid or the URL
//                     left out: the group's default), "-keyword" a negative keyword, "\"keyword\""
//                     a keyword kept as the engine holds it (its state, bid and URL unchanged; one
//                     the ad group does not hold is added with the defaults). The list replaces the
//                     ad group's keywords (their statistics stay with their texts); a bid that is
//                     not a positive number (or is below the section's MinBid), or a keyword the
//                     engine refuses, leaves that line out.
//                     The answer is the ad group's keyword page (page 1).
// Sessions: a session ends after sessionIdleSeconds without a request (then every page but the
// login page answers the login page); a fault ends one early.
// Amounts: "$1,234.56" on "Google" and "Google(CN)", "1.234,56 €" on the comma editions (DE, FR,
// IT, ES, SP), or grouped by thousandsMark ("1&#8239;234,56 €"), percentages "2.5%" / "2,5%". Pages are sent as UTF-8
// on "Google(CN)", as Windows-1252 elsewhere. The engine's error page is the page titled "Google Adwords: Error Page".
class GoogleParty : public SimPageParty
{
public:
    // The edition is the model's engine name ("Google", "Google(DE)", ...).
    GoogleParty(SimEngineModel& model, const QString& dataFile);
    void install(SimServer& server) override;

    SimGoogleAccount account;
    // The campaigns (by id) each login of the account manages (user name -> ids): it sees and
    // changes those alone. A login not named here manages every campaign.
    QHash<QString, QSet<QString>> campaignsOfLogin;

    // How long a session lives without a request.
    int sessionIdleSeconds = 30 * 60;

    // What the pages put between the groups of three digits of an amount or a count, as written
    // into the page ("\u00A0", "&#8239;", " "); "" for the edition's own ("." on the comma editions,
    // "," on the others). The French edition groups with a no-break blank.
    QString thousandsMark;

    // What one keyword page answers in place of itself: the engine's error page, the login page,
    // the page cut right after the default bid, the page cut inside its keyword table (after its
    // first keyword row), or nothing.
    enum class PageFault { ErrorPage, LoginPage, CutAfterDefaultBid, CutInKeywordTable, Empty };
    struct PageFaultRule
    {
        QString groupId;
        int page = 1; // the keyword page (from 1); the answer to an edit post is page 1
        PageFault fault = PageFault::ErrorPage;
        int times = 1; // for the next n requests of that page
    };

    // What the site gets wrong, as the tests choose. Counts are for the next n requests of that
    // kind, then the fault is gone.
    struct Faults
    {
        // Faults of keyword pages, at any page of an ad group's walk.
        QList<PageFaultRule> pages{};
        // The session ends after this many more requests that carry it (-1: never early).
        int sessionEndsAfter = -1;
        bool noLoginForm = false; // the login page without its form
        QString loginAction{};    // the login form posts here when set (another host)
        // What a refused login's page says (the words in another letter case, say).
        QString refusedLoginText = QStringLiteral("Incorrect username or password.");
        bool englishPages = false; // the campaign list in English on every edition
        // The campaign list shows each campaign's name as the advertiser typed it, markup and
        // character references included, without HTML escaping.
        bool namesAsTyped = false;
        int emptyCampaignLists = 0;
        QSet<QString> emptyCampaignPages{}; // campaign ids whose page is empty
        // Ad-group id -> how many of its next first-page requests answer the error page.
        QHash<QString, int> errorPages{};
        QSet<QString> emptyGroupPages{};             // ad-group ids whose page is empty
        QSet<QString> groupPagesWithoutDefaultBid{}; // ad-group ids whose page lacks DefaultCPCStart
        QSet<QString> emptySecondPages{};            // ad-group ids whose keyword page 2 is empty
        // Ad-group ids whose default-URL table shows the URL without DefaultURLStart and "DefaultURLEnd ".
        QSet<QString> defaultUrlWithoutMarkers{};
        // The last keyword page of every ad group links on to this page (from 1), as a cycle; 0: no
        // next-page link on the last page.
        int lastPageLinksTo = 0;
        bool noEditForm = false; // the edit page without its form
        bool editFormWithoutAction = false;
        // When set, the edit form posts to this address (absolute, another site) in place of
        // EditKeywordsSubmit.
        QString editFormAction{};
        // When set, every next-page link is absolute on this site ("http://host:port") in place of
        // the engine's own.
        QString nextPageSite{};
        // The answer to an edit post shows the login name and carries the session's value (as a
        // hidden input) at its top.
        bool postAnswerShowsLogin = false;
        bool editFormWithoutButtons = false; // no "recalculate" and "cancel"
        int refusedPosts = 0;                // the next n edit posts change nothing and answer empty
        bool replyWithoutRows = false;       // an edit post is taken, its answer shows no keyword rows
        QSet<QString> refusedKeywords{};     // keywords (case folded) an edit post leaves out
    };
    Faults faults;

    // One post of the edit-keywords form as the site read it.
    struct EditPost
    {
        QString campaignId;
        QString groupId;
        QList<QPair<QString, QString>> fields; // every form item, decoded, in order
        QStringList lines;                     // the "keywords" item's lines
        QStringList refused;                   // the lines left out
        bool taken = false;                    // the list replaced the ad group's
    };
    QList<EditPost> posts;

    // The paths of the routes (the keys of their server faults).
    QString loginPath() const;
    QString loginPostPath() const { return path(QStringLiteral("LoginAuth")); }
    QString campaignListPath() const;
    QString campaignPath() const;
    QString groupPath() const;
    QString editPath() const;
    QString editPostPath() const { return path(QStringLiteral("EditKeywordsSubmit")); }

    // Amounts and numbers as the edition writes them.
    QString money(double value) const;
    QString number(double value, int decimals) const;
    QString percent(double value) const;
    // An amount of a post in the edition's form (ok false for any other text).
    double amountOf(const QString& text, bool* ok) const;

private:
    struct Texts;
    const Texts& texts(bool english = false) const;
    bool decimalComma() const;
    bool utf8() const;
    QByteArray encode(const QString& page) const;
    QString decode(const QByteArray& bytes) const;
    SimResponse pageResponse(const QString& page) const;
    QString periodOf(const SimRequest& request) const;

    QString loginPage(bool refused) const;
    QString campaignListPage(const QString& period, const SimRequest& request) const;
    // Whether the login of the request's session manages the campaign.
    bool manages(const SimRequest& request, const QString& campaignId) const;
    QString campaignPage(const SimGoogleCampaign& campaign, const QString& period) const;
    QString groupPage(const SimGoogleCampaign& campaign, const SimGoogleAdGroup& group, int page, const QString& period,
                      bool withRows) const;
    QString keywordRow(const SimGoogleAdGroup& group, const SimGoogleKeyword& keyword, int index,
                       const QString& period) const;
    QString statisticsCells(const SimGoogleStats& stats) const;
    QString editPage(const SimGoogleCampaign& campaign, const SimGoogleAdGroup& group) const;
    SimResponse editPost(const SimRequest& request);
    static QString errorPage();

    // Whether the request carries a live session (and counts it as the session's last request).
    bool liveSession(const SimRequest& request);
    // The page a keyword page's fault makes of it; nullopt when none applies.
    std::optional<QString> faultedPage(const QString& groupId, int page, const QString& whole);

    QString m_engine;
    QHash<QString, QString> m_periods;       // session -> the period of its last campaign list
    QHash<QString, QDateTime> m_lastRequest; // session -> its last request
    QSet<QString> m_ended;                   // sessions the site has ended
};
