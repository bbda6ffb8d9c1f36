#pragma once

#include "PartnerConnector.h"

// A connector for the test engine (TestEngineParty) written as an engine's connector is: its
// table, its download and the request of one bid; everything else is the shared machinery's.
class TestConnector : public PartnerConnector
{
    Q_OBJECT

public:
    // Settings the tests change for the connectors made after.
    struct Options
    {
        int timeOut = 120000;
        qint32 security = 0;
        bool cache = false;
        bool followRedirects = false;
        int loginReuseMinutes = 0;
        int maxWalkPages = 5000;
        bool breakDown = false; // the download and the update throw (a fault of the connector's code)
        bool mergeRead = false; // a page's keywords are merged together, through mergeRead
    };
    static Options options;

    TestConnector();

    static QStringList engineNames() { return {QStringLiteral("Testengine")}; }
    static ConnectorProfile testProfile();
    static QString addressKey() { return QStringLiteral("ConnectorURL"); }

    using EngineConnector::logError;

protected:
    bool readEngineKeys() override;
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<bool> beforeUpdateLoop() override;
    QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) override;

private:
    QCoro::Task<bool> login();
    bool mergePage(const QString& sPage, int n, int* pages);
    QString base() const { return address(addressKey()); }

    QString m_session;
};
