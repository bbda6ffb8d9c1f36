#pragma once

#include "ScrapingConnector.h"

// The connector of the engine "Sprinks.com": it works on the advertiser's own account pages, found
// by the markers of the engine's section of the engine data file. The download opens the login page,
// which shows either the login form or the account still logged in, logs in when it must, shows the
// balance, and walks the manage-listing pages by posting the page's own form with its page-selection
// fields; each page holds one pair of table rows per keyword. The update posts the same form back
// page by page with every bid input (bids as "$#0.00") and reads each reply page back.
//
// A page that belongs to another login is logged out of and the login page read again, at most
// maxRestarts times; then the login fails (200101 "Login Fail."). The walk follows the pages' next
// links within the bound of every walk, and reads the page size from the page's own range. A
// download that cannot read every keyword page fails with 200107: a later page without its form is
// no complete list, nor is a walk whose page count passes the walk's bound, whose page shows the
// rows of a page read before, or that ends short of the keyword total the pages state. A bid input
// whose value is not an amount, or that is not one whole tag (its value may be the next tag's), is
// neither posted (on a page change or by an update) nor read: the keyword is read without a bid,
// and one line a page counts such rows. Every name and value of the form's own fields is
// form-encoded in the posts.
class frmConnectSprinks : public ScrapingConnector
{
    Q_OBJECT

public:
    frmConnectSprinks();

    static QStringList engineNames() { return {QStringLiteral("Sprinks.com")}; }
    static ConnectorProfile sprinksProfile();
    // The key of the engine's log-out page.
    static QString logoutKey() { return QStringLiteral("LogoutURL"); }
    static constexpr int maxRestarts = 2;

    // The manage-listing form's own fields of a page as name "=" value joined by "&", with the
    // placeholders "<currentPage>" and "<pagenumber>" for the values of those fields; the value of
    // the field "bidResultHash" goes to sbidResultHash. "" (logged) without the form.
    QString GetHiddenFields(const QString& sPageContents, QString& sbidResultHash);

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;

private:
    QCoro::Task<bool> login(QString& sPage);
    QCoro::Task<> logOut();
    QCoro::Task<bool> GetAllPageKeywordBidsd(QString sPage);
    // The keyword total the page states: the number after the page's own range ("1-25 of 57")
    // before PageNumInforEnd; "" (logged) when the page shows none.
    QString GetNumberOfPages(const QString& sPage) const;
    // The page's own range: whether it shows one, the total text that follows it and the number of
    // rows it covers ("1-25" gives 25).
    struct PageRange
    {
        bool found = false;
        QString total;
        qsizetype size = 0;
    };
    PageRange statedRange(const QString& sPage) const;
    bool GetPageKeywordBids(const QString& sPage, const QString& sPageNo);
    void RetrieveKeywordAndField(const QString& sPair, const QString& sPageNo);
    QCoro::Task<bool> SentBidsToServer();
    static QList<FieldCollection> pageGroups(const FieldCollection& rows);
    // The post of one page's bid inputs: the form's own fields, then "Page" and the bid of each row.
    QString groupBody(const FieldCollection& group, const QString& sPage);
    // The template with its placeholders filled and "selectPage=false" turned into "selectPage=true".
    static QString pageSelection(QString sTemplate, const QString& sCurrent, const QString& sNext);

    qint16 m_DefaultKeywordSize = 0;
    QString m_hiddenFields;
    QString m_rowBidFields;
    // The keyword texts and bid-input names of the rows of the page last read, one row a line:
    // what a repeated page is known by.
    QString m_pageRows;
    // The keyword rows the walk has read.
    qsizetype m_rowsRead = 0;
};
