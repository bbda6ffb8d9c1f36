#pragma once

#include "ScrapingConnector.h"

// The connector of the engine "7Search": it works on the advertiser's own account pages, found by
// the markers of the engine's section of the engine data file. The download logs in through the
// login form, shows the balance of the page the login returns, and walks the pages of the keyword
// bid manager (a next page is linked from the next-page image), reading one form row and one
// keyword per table row. The update writes the new bids into the rows and posts them back page by
// page, re-reading each page after its post, so the keywords take the bids the engine now shows.
//
// A download that cannot read every page fails with 200107: a later page without its keyword
// table, or a next-page image without a link, is no complete list. The update's start keyword is
// the keyword of the form row just posted (rows and the owner's keywords need not be in the same
// order), percent-encoded.
class frmConnect7Search : public ScrapingConnector
{
    Q_OBJECT

public:
    frmConnect7Search();

    static QStringList engineNames() { return {QStringLiteral("7Search")}; }
    static ConnectorProfile sevenSearchProfile();
    // The key of the next-page image's address (the engine's "/images/right.gif").
    static QString nextPageImageKey() { return QStringLiteral("NextPageImage"); }

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;

private:
    QCoro::Task<bool> login();
    QCoro::Task<bool> GetAllPageKeywordBids(QString sPage);
    bool GetPageKeywordBids(const QString& sPage, qint16 n);
    void RetrieveKeywordAndField(const QString& sRow, const QString& sPageNo);
    QCoro::Task<bool> SentBidsToServer();
    // The post of one batch of rows and the re-read of its page; false when either reply is empty.
    QCoro::Task<bool> postBatch(const FieldCollection& batch, QString sStartKeyword, qint16 j);

    QString nextPageImage() const { return address(nextPageImageKey()); }
    QString maxToShow() const { return QString::number(m_MaxKeywordSize); }

    qint16 m_MaxKeywordSize = 0;
};
