#pragma once

#include "PartnerConnector.h"

// The connector of "Kanoodle.com" accounts, on the engine's XML bid-manager interface. A key
// request (over HTTPS) exchanges the login for a passkey; every further exchange is one GET whose
// query "xml=" carries one request document (the balance, one page of 100 keywords of the list, or
// the bid of one keyword) and whose reply is an XML document.
//
// The download asks for a new passkey; an update reuses the passkey while fewer than 15 clock
// minutes lie between the end of the last successful download or completed update and now. An
// update after a cancelled run downloads the keywords first (into a scratch collection).
//
// Every attribute value of a request is XML-escaped and every document percent-encoded as a whole.
// A key page that gives no passkey ends the run with 200104; a keyword page that fails, lacks
// success="true" or is no XML document ends the download with 200105. An update ends with 0 and
// "Updated bids successully." also when single keywords were refused (they are logged), or with
// 200201 once cancelled.
class frmConnectKanoodle : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectKanoodle();

    static QStringList engineNames() { return {QStringLiteral("Kanoodle.com")}; }
    static ConnectorProfile kanoodleProfile();

    // Parses one keyword-list reply and merges its keywords into the download's collection: the
    // number of Keyword elements, or -1 when the reply is no XML document (logged).
    int GetListingResults(const QString& sPageContent);
    // The balance of a balance reply: the amount of the last GetBalanceResponse that has one, "".
    QString GetAccountBalance(const QString& sPageContent);

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    qint64 updateSteps(int n) const override { return qint64(n) + 3; }
    QString updateMaximum(int n) const override;
    QString updateLabel() const override { return QStringLiteral("frmConnectOverture_UpdateBidsX error:  "); }
    QCoro::Task<bool> beforeUpdateLoop() override;
    bool shouldPost(const clsKeyword& oKeyword) const override;
    void notPosted(const clsKeyword&) override {}
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;
    void afterUpdateLoop(bool bCancelled) override;
    QCoro::Task<int> readKeywordPage(int nStart, int nCount) override;

private:
    // The key request: the passkey, or "" when none came.
    QCoro::Task<QString> getAccountId();
    // The passkey of a key reply: the first non-empty value of a Key element, at any depth.
    QString passkeyOf(const QString& sReply) const;
    // The balance request (in a download its document begins with the XML declaration).
    QCoro::Task<> readBalance(bool bDownload);
    // The request document around one action element.
    QString requestDocument(const QString& sAction, bool bDeclaration) const;
    QString bidManagerURL(const QString& sDocument) const;
    // The passkey the key request handed out.
    QStringList sessionSecrets() const override { return {m_passkey}; }

    QString m_passkey;
    QString m_toolId;
    QString m_failed;  // the keywords whose change failed, one line each
    QString m_invalid; // the keywords with a bid that cannot be sent, one line each
};
