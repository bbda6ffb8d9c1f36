#pragma once

#include "ConnectorRegistry.h"
#include "FakeConnector.h"
#include "MarketTestSupport.h"
#include "clsAccount.h"
#include "clsKeywords.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <utility>

// The world of the pay-per-click runs' tests: the simulated engines' lookups (MarketWorld), a fake
// connector made for "Espotting", "Espotting(FR)", "Kanoodle.com" and "Lycos" (each doing what the
// world says when it is made: getBidsCode, updateCode, download), the engine definitions, and the
// account "Shop" stored with its keywords. The run's steps are read from the error log.
struct PayPerClickRunWorld : MarketWorld
{
    static inline const QStringList connectorEngines = {QStringLiteral("Espotting"), QStringLiteral("Espotting(FR)"),
                                                        QStringLiteral("Kanoodle.com"), QStringLiteral("Lycos")};

    std::shared_ptr<clsEngine> engines = std::make_shared<clsEngine>();
    QList<QPointer<FakeConnector>> connectors;
    // What the next connector made does.
    qint32 getBidsCode = 0;
    qint32 updateCode = 0;
    QList<std::pair<QString, QString>> download;

    struct Keyword
    {
        QString text;
        bool show = true;
        QString url = MarketWorld::ownURL;
    };

    ~PayPerClickRunWorld()
    {
        ConnectorRegistry::remove(connectorEngines);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool start()
    {
        if (!MarketWorld::start() || !engines->loadEngineData(*MessageSink::user()))
            return false;
        ConnectorRegistry::add(connectorEngines, [this] {
            auto* made = new FakeConnector;
            made->getBidsCode = getBidsCode;
            made->updateCode = updateCode;
            made->download = download;
            connectors << made;
            return made;
        });
        return true;
    }

    FakeConnector* connector() const { return connectors.isEmpty() ? nullptr : connectors.last().data(); }

    // The account "Shop" on the engine, stored (login "shopkeeper", limits 1.00 and 0.05).
    static std::shared_ptr<clsAccount> storeAccount(const QString& engine, bool getBidBeforeUpdate,
                                                    bool lookupAfterUpdate)
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(engine);
        account->setname(QStringLiteral("Shop"));
        account->setMaxBid(1.0f);
        account->setMinBid(0.05f);
        account->setUserName(QStringLiteral("shopkeeper"));
        account->setGetBidBeforeUpdate(getBidBeforeUpdate ? 1 : 0);
        account->setLookupAfterUpdate(lookupAfterUpdate ? 1 : 0);
        account->SaveSettings();
        return account;
    }

    // The account's keyword files: each keyword read from the engine before (source 3), its limits
    // 1.00 and 0.05, its current bid 0.40.
    static void storeKeywords(const clsAccount& account, const QList<Keyword>& keywords)
    {
        clsKeywords store;
        store.setEngine(account.Engine());
        store.setAccountName(account.name());
        for (const Keyword& k : keywords) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(k.text);
            keyword->setShow(k.show);
            keyword->setURL(k.url);
            keyword->setMaxBid(QStringLiteral("1.00"));
            keyword->setMinBid(QStringLiteral("0.05"));
            keyword->setCurBid(QStringLiteral("0.40"));
            keyword->setsource(3);
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
        store.SaveKeywords();
    }

    // The run's steps from the error log: "get bids" (GetBids start), "lookup" (a lookup started),
    // "update" (UpdateBids entered), "post" (an update handed to the connector).
    QStringList steps() const
    {
        static const std::pair<QString, QString> marks[] = {
            {QStringLiteral("GetBids start ..."), QStringLiteral("get bids")},
            {QStringLiteral("Loop up Start for Account: "), QStringLiteral("lookup")},
            {QStringLiteral("get to UpdateBids ..."), QStringLiteral("update")},
            {QStringLiteral("frmAutoBid_UpdateBids start ..."), QStringLiteral("post")}};
        QStringList out;
        for (const QString& line : QString::fromLatin1(env.errorLog()).split(QStringLiteral("\r\n"))) {
            for (const auto& [mark, step] : marks) {
                if (line.startsWith(mark))
                    out << step;
            }
        }
        return out;
    }
};
