#pragma once

#include "PartnerConnector.h"

// The connector of the Epilot engine's partner bid-manager pages: three pages under one partner
// path, each reached with a GET whose query carries the partner id and the account's login and
// password (there is no session). getbalance.asp answers the balance as XML, getkeyword.asp every
// listing of the account as XML, updatebids.asp sets the bid of one keyword and answers
// "<Result>OK</Result>". A reply "0" to the listing request is a refused login.
//
// The first update after a cancelled run downloads into a scratch collection first; when that
// download fails (also when it was stopped) the update ends with the download's code. A listing
// reply that is not XML fails the download with 200104.
class frmConnectEpilot : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectEpilot();

    static QStringList engineNames() { return {QStringLiteral("Epilot")}; }
    // The key of the engine's section that holds the partner host.
    static QString addressKey() { return QStringLiteral("BidManagerURL"); }

    // The balance a balance reply carries; "" when it is not XML, its root element has no child
    // nodes, or it has no Balance element (the last two logged).
    QString GetAccountBalance(const QString& sPageContent);

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<bool> beforeUpdateLoop() override;
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;

private:
    // Parses a listing reply and merges its keywords; false when the reply is not XML.
    bool GetListingResults(const QString& sReply);
    // The credentials query; the update spells the password's key "Password".
    QString credentials(const QString& sPasswordKey) const;
    QString page(const QString& sPage, const QString& sQuery) const;
    // The balance request; ShowBalance when the reply is neither "" nor "0".
    QCoro::Task<> showBalance(QString sQuery);

    QString m_partnerId;
};
