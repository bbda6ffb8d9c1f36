#pragma once

#include "PartnerConnector.h"

// The connector of "SearchFeed" accounts, on the engine's XML account-information interface: every
// request is an XML document posted as the form field "xml=" to one address, each carrying the
// account's login (the user name in lower case), each answered with an XML reply. A download reads
// the balance and then the keyword list in pages of the preferences' MaxListing; an update reads
// the balance and posts one bid change per changed keyword.
//
// Every attribute value of a request is XML-escaped and the document percent-encoded. A keyword
// page without status='OK', or that is no XML document, ends the download with 200105. A bid
// change whose reply says status='ERROR', or is empty, leaves the keyword's CurBid.
class frmConnectSearchFeed : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectSearchFeed();

    static QStringList engineNames() { return {QStringLiteral("SearchFeed")}; }
    static ConnectorProfile searchFeedProfile();
    // The page size of a MaxListing text: its leading number rounded (halves to even); 100 when
    // that is not above 0, 32767 when it is above.
    static int pageSizeOf(const QString& sMaxListing);

    // The amount of the first GetBalanceReply of a balance reply; "" when there is none.
    QString GetAccountBalance(const QString& sPageContent);
    // Parses one keyword page and merges its keywords into the download's collection: the number
    // of Keyword elements, or -1 when the reply is no XML document (logged).
    int GetListingResults(const QString& sPageContent);
    int pageSize() const { return m_pageSize; }

protected:
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<bool> beforeUpdateLoop() override;
    QString updateLabel() const override { return QStringLiteral("frmConnectSearchFeed_UpdateBidX error:  "); }
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;
    void afterUpdateLoop(bool bCancelled) override;
    QCoro::Task<int> readKeywordPage(int nStart, int nCount) override;

private:
    // Posts the request document around one command element: the reply, "" when none came.
    QCoro::Task<QString> post(QString sCommand);
    QCoro::Task<> readBalance();

    int m_pageSize = 100;
};
