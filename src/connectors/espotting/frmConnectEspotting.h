#pragma once

#include "PartnerConnector.h"

// The connector of Espotting and its French, German, Spanish and Italian editions, on the engine's
// partner interface: the balance and the keyword list are each one POST of the credentials
// (PartnerId, AdvertiserId, Password) answered in XML, and every changed bid is one GET of the
// bid-change address answered "1" when the change was made.
//
// The addresses: the partner host of the engine's section (PartnerURL, PartnerURLES, PartnerURLIT,
// HTTPS when the file has none) with the paths of the edition, chosen by the engine name written
// exactly so: "Espotting(FR)" and "Espotting(DE)" take the UK paths with "/uk" made "/fr" or "/de",
// "Espotting(ES)" and "Espotting(IT)" the "/addwords" paths on their own hosts, any other name the
// UK paths. The partner id is the section's PartnerId; without one the connector does not start.
//
// A keyword reply that is not well-formed XML, or whose document element has no child, fails the
// download with 200104 and leaves the collection as it was; one without "term" elements is an
// empty account.
class frmConnectEspotting : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectEspotting();

    static QStringList engineNames();
    // The table of the connector; the BrainFox connector shares its labels and texts.
    static ConnectorProfile espottingProfile();
    // The texts of the download's codes 200102, 200103 and 200104 (shared with BrainFox).
    static QString refusedText();
    static QString noReplyText();
    static QString wrongReplyText();

    // The balance of a balance reply: the text of its first "accountBalance" element when the
    // document element has a child; "" when there is none (logged).
    QString GetAccountBalance(const QString& sPageContent) const;

protected:
    void accountChanged() override;
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<bool> beforeUpdateLoop() override;
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;
    void afterUpdateLoop(bool bCancelled) override;

private:
    bool GetListingResults(const QString& sReply);
    QString credentials() const;
    QString url(const QString& sPath) const { return address(m_hostKey) + sPath; }

    QString m_hostKey;
    QString m_keywordPath;
    QString m_balancePath;
    QString m_changePath;
    QString m_partnerId;
};
