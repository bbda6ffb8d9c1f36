#pragma once

#include "ScrapingConnector.h"
#include "clsPage.h"

#include <QList>

#include <optional>

class PageCursor;

// The connector of the engine "Lycos": the advertiser's pages sit behind a portal login. The
// download logs out of the portal first when the account's user differs from the last run's, logs
// in (or follows the account list of a portal that still knows the user), picks the advertiser
// account by AccountID, enters the account manager through its form, shows the balance, lists the
// account's web sites and reads every keyword page of every web site: one form-field row per
// keyword, the page's add-keyword rows, and one clsPage per page (where its form posts, where it
// was read, how many keyword rows it holds, its trailing hidden field). The update writes the new
// bids into the rows, posts every page's form and reads every page back, so the keywords show what
// the engine took.
//
// A download is the complete list or a failure: a web site whose keyword pages cannot all be read
// fails it with 200106 "Unable to retrieve keyword bids from " and the web site's address (also one
// whose page-size link leads off the engine's site), a page of the web-site list that cannot be
// read, a list that counts more pages than a page walk's bound or a list page that shows the web
// sites of one read before with 200104; a keyword listing of more than ten pages
// is read only when its tenth page link ends in "10" (the links after it are made from it). A
// keyword row without keyword text stores nothing and is not counted in its page's KeywordCount,
// so every page posts its own rows. The log-out and portal addresses are keys of the engine's
// section; the start line of a download names the user only masked.
class frmConnectLycos : public ScrapingConnector
{
    Q_OBJECT

public:
    frmConnectLycos();

    static QStringList engineNames() { return {QStringLiteral("Lycos")}; }
    static ConnectorProfile lycosProfile();
    // The keys of the portal's log-out page ("/cgi-bin/mayaLogin" on the login host, without its
    // query) and of the ad-buyer portal's home page.
    static QString logoutKey() { return QStringLiteral("LogoutURL"); }
    static QString portalKey() { return QStringLiteral("PortalURL"); }

protected:
    bool readEngineKeys() override;
    bool downloadBeforeUpdate() const override;
    void downloadAbandoned() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;

private:
    // GET of the page into sPage; false when the request failed or the page came back empty.
    QCoro::Task<bool> readPage(QString& sPage, QString sURL);
    // The get-bids run's steps.
    QCoro::Task<bool> login(QString& sPage);
    QCoro::Task<bool> enterAccountManager(QString& sPage);
    QCoro::Task<bool> listWebSites(QString sPage, QStringList& webSites);
    QCoro::Task<bool> walkWebSites(QStringList webSites);
    std::optional<QStringList> GetEveryWebSiteURLs(const QString& sPage);
    static QString GetManageBidsURL(const QString& sPage);

    // One web site's keyword pages and the page and row parses.
    QCoro::Task<bool> GetWebSiteKeywordBid(QString sPage);
    QString GetMaxKeywordPerPage(const QString& sPage);
    QStringList GetEveryPageURLs(const QString& sPage);
    bool GetPageKeywordBids(const QString& sPage);
    // True when the row stored a form-field row (it has keyword text).
    bool RetrieveKeywordAndField(const QString& sRow);
    void readAddKeywordRows(const QString& sTable);

    // The update.
    QCoro::Task<bool> SendBidToServer();
    QCoro::Task<bool> GetBidsAfterUpdate();

    // The next form field of the text.
    QString input(PageCursor& text);

    qint16 m_DisplayMaxNum = 0;
    clsField m_firstHiddenField;
    QList<clsPage> m_pages;
    bool m_firstPage = false;
    QString m_lastUserName;
};
