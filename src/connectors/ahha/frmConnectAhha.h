#pragma once

#include "PartnerConnector.h"
#include "XmlReply.h"

// The connector of the engine shown as "Enhance" (Ah-ha), on its keyword web service: the keyword
// list is one POST of the credentials (the partner's PartnerUsername and PartnerPassword, the
// advertiser's CompanyUsername and CompanyPassword) answered in XML, one KEYWORD_LIST element per
// keyword; every changed bid is one GET by the keyword's listing id, answered with the service's
// serialised Boolean. The service's address (PartnerURL, HTTPS when the file has none) and the
// partner's login are keys of the engine's section; without the partner's login the connector
// does not start. The engine gives no balance. A changed bid is posted whether the keyword is
// shown or not.
//
// A list the service wrote with a bare "&" is read again with every "&" escaped. A reply that is
// not XML even then fails the download with 200103 and leaves the collection as it was; XML without
// KEYWORD_LIST elements is an empty account. A change counts as made unless the reply is empty or
// holds the serialised false.
class frmConnectAhha : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectAhha();

    static QStringList engineNames() { return {QStringLiteral("Enhance")}; }
    // The namespace of the service's replies.
    static QString serviceNamespace() { return QStringLiteral("http://enhance.com/accountmanagement/"); }

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;

private:
    QCoro::Task<bool> GetBidX();
    bool GetListingResults(const QString& sReply);
    // The keywords of a reply read (scanKeywords) merged once the reply has proved a keyword list.
    bool GetKeywordsList(const XmlReply& xml, const std::vector<std::shared_ptr<clsKeyword>>& keywords);
    QString credentials() const;
    QString service(const QString& sOperation) const;

    QString m_partnerUser;
    QString m_partnerPassword;
};
