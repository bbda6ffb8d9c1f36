#pragma once

#include "PartnerConnector.h"

// The connector of BrainFox: the keyword list is one GET of the engine's search XML interface
// (SearchURL, path "/search/xml/<partner number>/"), every changed bid one GET of its
// account-management script (ManageURL, "/cgi-bin/manage.cgi"), answered "SUCCESS" when the change
// was made. Both addresses are keys of the engine's section (HTTPS when the file has none), and so
// is the partner number (PartnerNumber; without one the connector does not start). BrainFox gives
// no balance. A changed bid is posted whether the keyword is shown or not.
//
// A keyword reply that is not well-formed XML, or whose document element has no child, fails the
// download with 200104 and leaves the collection as it was; one without listings is an empty
// account.
class frmConnectBrainFox : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectBrainFox();

    static QStringList engineNames() { return {QStringLiteral("BrainFox")}; }

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<bool> beforeUpdateLoop() override;
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;
    void afterUpdateLoop(bool bCancelled) override;

private:
    bool GetListingResults(const QString& sReply);
    QString login() const;

    QString m_partner;
};
