#pragma once

#include "ScrapingConnector.h"

// The connector of the engine "Xuppa(Bay9)": it works on the advertiser's own account pages, found
// by the markers of the engine's section of the engine data file. The download logs in through the
// login form, shows the balance of the page the login returns, and walks the keyword report: a form
// sorted by keyword and split into tables by the keyword's first character (table 0 for digits, 1
// to 26 for A to Z), a page of rows at a time, each page linked to the next by ">Next" until the
// links wrap from table 26 back to table 0. The update writes the new bids into the rows read,
// marks the changed ones, and posts the report form back one group of rows of one table at a time,
// reading every reply like a report page: a keyword's CurBid is the bid the engine shows after the
// post, never the bid sent. A login is reused for an hour.
//
// A download whose walk does not reach the end of the report fails with 200108: a page without its
// report form (or, for the first page, without a keyword row marker), an empty page, a failed page
// request, and a link that comes round again without the report having wrapped through table 26.
// A post whose reply is no report form fails the update. The report pages and their post target
// lie under the account host (accountHostKey()); the owner's name and every form value are
// form-encoded in the charset of the report page the post follows.
class frmConnectXuppa : public ScrapingConnector
{
    Q_OBJECT

public:
    frmConnectXuppa();

    static QStringList engineNames() { return {QStringLiteral("Xuppa(Bay9)")}; }
    static ConnectorProfile xuppaProfile();
    // The key of the account host: the address the report page "/account_manage/text.cgi" is on.
    static QString accountHostKey() { return QStringLiteral("AccountHost"); }

    // The report table of a row by the first character of its sFieldValue: 0 for a digit, else the
    // character's code in upper case less 64 (A and a give 1, Z 26); nothing for an empty value.
    static std::optional<int> tableNumber(const QString& sFieldValue);

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;

private:
    QCoro::Task<bool> login();
    QCoro::Task<bool> GetAllPageKeywordBids(QString sPage);
    // False when the page has no report form (logged), or as first page no keyword row marker.
    bool GetPageKeywordBids(const QString& sPage, bool bFirstPage);
    void readHeadFields(const QString& sHead);
    void RetrieveKeywordAndField(const QString& sRow);
    QCoro::Task<bool> SentBidsToServer();
    // The body of the post of one group of rows of one table: the head fields, then the group's.
    QString groupBody(const FieldCollection& head, const FieldCollection& group, int nTable, qint16 nSize,
                      int nPostStart);
    // "<account host>/account_manage/text.cgi" with the query and fragment given.
    QString reportURL(const QString& sQueryAndFragment) const;

    FieldCollection m_headFields;
};
