#pragma once

#include "KeyedCollection.h"
#include "PartnerConnector.h"
#include "clsWebSiteInfo.h"

#include <optional>

// The connector of the FindWhat engine's developer account-management interface. A form-encoded
// login POST opens a session; every later request is a GET carrying the session variable, answered
// with XML. A download logs in, shows the balance, reads the account's web sites, then the keyword
// list of each web site, and logs out; an update logs in, shows the balance, posts one change per
// changed keyword, takes the bid the engine confirms as the keyword's CurBid, and logs out.
//
// The first update after a cancelled run downloads into a scratch collection first. A keyword list
// that cannot be read or parsed, for any web site, fails the download with 200104: a download that
// succeeds is the whole list.
class frmConnectFindWhat : public PartnerConnector
{
    Q_OBJECT

public:
    frmConnectFindWhat();

    static QStringList engineNames() { return {QStringLiteral("FindWhat")}; }
    // The key of the engine's section that holds the partner host.
    static QString addressKey() { return QStringLiteral("DeveloperURL"); }

    // The text of the first balance element of an account-information reply; "" when the reply is
    // empty or not XML. *pbOk is false when the reply is XML without a balance element.
    QString GetBalance(const QString& sXMLData, bool* pbOk = nullptr);
    // Parses one keyword-list reply and merges its keywords; the number of keyword elements (0 when
    // the reply is not XML). *pbOk is false when the reply could not be read whole.
    qint32 GetListingResults(const QString& sPageContent, bool* pbOk = nullptr);

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    qint64 updateSteps(int n) const override { return 2 * qint64(n) + 4; }
    QCoro::Task<bool> beforeUpdateLoop() override;
    bool shouldPost(const clsKeyword& oKeyword) const override;
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;
    QCoro::Task<> afterLastKeyword() override;

private:
    // The login; false when no usable session variable came back.
    QCoro::Task<bool> login();
    QString GetSessionVar(const QString& sReply);
    std::optional<KeyedCollection<std::shared_ptr<clsWebSiteInfo>>> RetrieveListingInfo(const QString& sReply);
    bool GetUpdateReturnData(clsKeyword& oKeyword, const QString& sReply);
    // The address of a page with the session variable and the further pairs in its query.
    QString page(const QString& sPage, const QList<QPair<QString, QString>>& pairs = {}) const;
    QString keywordListPage(const QString& sWebSiteId) const;
    QString changePage(const clsKeyword& oKeyword) const;
    QString loginBody() const;
    QCoro::Task<> logout();

    QString m_managerUser;
    QString m_managerPassword;
    QString m_session;
};
