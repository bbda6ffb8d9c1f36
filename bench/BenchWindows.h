#pragma once

#include "BenchTiming.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the account-window benchmarks share (with BenchTiming.h): amounts as the engines write
// them, and the account a benchmark opens (a limit of 1.00, a minimum of 0.05 and the site's URL).

// "1.05" for 105 cents.
inline QString amount(int cents)
{
    return QString::number(cents / 100) + QLatin1Char('.') + QString::number(cents % 100).rightJustified(2, u'0');
}

inline std::shared_ptr<clsAccount> benchAccount(const QString& sEngine, const QString& sName, const QString& sURL)
{
    auto account = std::make_shared<clsAccount>();
    account->setEngine(sEngine);
    account->setname(sName);
    account->setMaxBid(1.0f);
    account->setMinBid(0.05f);
    account->setURL(sURL);
    return account;
}

// The text of the r-th keyword of a benchmark's account: "red blue 17".
inline QString benchKeywordText(int r)
{
    static const char* words[] = {"red",   "blue",  "cheap",   "running",  "leather", "kids", "womens",   "mens",
                                  "shoes", "boots", "sandals", "sneakers", "online",  "sale", "discount", "buy"};
    return QLatin1String(words[r % 16]) + QLatin1Char(' ') + QLatin1String(words[(r / 16) % 16]) + QLatin1Char(' ') +
           QString::number(r);
}

// The account's keyword files holding `count` keywords, named text(r), as they stand after a download
// and a lookup.
inline void storeBenchKeywords(const clsAccount& account, int count, QString (*text)(int) = benchKeywordText)
{
    clsKeywords store;
    store.setEngine(account.Engine());
    store.setAccountName(account.name());
    store.Keywords().reserve(count);
    for (int r = 0; r < count; ++r) {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(text(r));
        const int cents = 5 + (r * 37) % 400;
        k->setCurBid(amount(cents));
        k->setNextBid(r % 7 ? amount(cents - 1) : QString());
        k->setCurPos(QString::number(1 + r % 10));
        k->setFirstBid(amount(cents + 50));
        k->setSecondBid(amount(cents + 40));
        k->setThirdBid(amount(cents + 30));
        k->setFourthBid(amount(cents + 20));
        k->setFifthBid(amount(cents + 10));
        k->setTarget(QString::number(1 + r % 5));
        k->setMaxBid(amount(cents + 100));
        k->setMinBid(QStringLiteral("0.05"));
        k->setNewBid(amount(cents + 1));
        k->setURL(QStringLiteral("http://www.example-shop.com/products/") + QString::number(r));
        k->setShow(r % 3 != 0);
        store.AddKeyword(k);
    }
    store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
    store.SaveKeywords();
}

// The r-th keyword of a Google benchmark's account.
inline QString googleBenchKeywordText(int r)
{
    return QStringLiteral("garden product ") + QString::number(r);
}

// The campaign and the ad group of the group-th ad group of a Google benchmark's account.
inline QString googleBenchCampaign(int group)
{
    return QStringLiteral("Campaign %1").arg(group / 10);
}

inline QString googleBenchGroup(int group)
{
    return QStringLiteral("Group %1").arg(group);
}

// The name of the r-th keyword of a Google benchmark's account of `groupCount` ad groups: its text,
// campaign and ad group.
inline void nameGoogleBenchKeyword(int r, int groupCount, clsKeyword& k)
{
    const int group = r % groupCount;
    k.setKeyword(googleBenchKeywordText(r));
    k.setWebsiteID(googleBenchCampaign(group));
    k.setListingId(googleBenchGroup(group));
}

// A Google account's keyword files and campaigns as a read run leaves them: `rowCount` keywords
// "garden product <r>" spread over `groupCount` ad groups, ten to a campaign.
inline void storeGoogleBenchAccount(const clsAccount& account, int rowCount, int groupCount)
{
    clsKeywords store;
    store.setEngine(account.Engine());
    store.setAccountName(account.name());
    store.Keywords().reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        auto k = std::make_shared<clsKeyword>();
        nameGoogleBenchKeyword(r, groupCount, *k);
        const int cents = 5 + (r * 37) % 400;
        k->setCurBid(amount(cents));
        k->setCurPos(QString::number(1 + r % 10));
        k->setFirstBid(QString::number(r % 40));
        k->setSecondBid(QString::number(100 + r % 900));
        k->setThirdBid(QStringLiteral("2.5%"));
        k->setFourthBid(amount(cents - 2));
        k->setFifthBid(amount(cents * 3));
        k->setCount(QStringLiteral("2.4"));
        k->setConvRate(QStringLiteral("1.2%"));
        k->setCostConv(amount(cents * 4));
        k->setTarget(QString::number(1 + r % 5));
        k->setMaxBid(amount(cents + 100));
        k->setNewBid(amount(cents + r % 3));
        k->setURL(QStringLiteral("http://www.example-garden.com/products/") + QString::number(r));
        k->setUpdateNumber(r % 9 ? QStringLiteral("Success") : QStringLiteral("0"));
        k->setShow(true);
        store.AddKeyword(k);
    }
    store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
    store.SaveKeywords();

    clsAllCampaigns campaigns;
    campaigns.setEngine(account.Engine());
    campaigns.setAccountName(account.name());
    campaigns.setTimePeriod(QStringLiteral("today"));
    for (int group = 0; group < groupCount; ++group) {
        const QString name = googleBenchCampaign(group);
        if (!campaigns.Campaigns().find(name)) {
            clsCampaign campaign;
            campaign.setname(name);
            campaign.setBudget(100);
            campaign.setCost(10);
            campaigns.Campaigns().Add(campaign, name);
        }
        GoogleAdGroup row;
        row.sId = QString::number(group);
        row.sName = googleBenchGroup(group);
        row.bChanged = false;
        campaigns.Campaigns().find(name)->Groups().Add(row, row.sName);
    }
    if (!campaigns.SaveCampaigns())
        qFatal("cannot write the campaigns");
}

// A Google benchmark's account of the garden shop.
inline std::shared_ptr<clsAccount> googleGardenAccount(const QString& name)
{
    return benchAccount(QStringLiteral("Google"), name, QStringLiteral("http://www.example-garden.com/"));
}

// The files a Google account window reads to open the account: its keyword files and its campaigns.
inline QStringList googleAccountFiles(const clsAccount& account)
{
    clsKeywords store;
    store.setEngine(account.Engine());
    store.setAccountName(account.name());
    clsAllCampaigns campaigns;
    campaigns.setEngine(account.Engine());
    campaigns.setAccountName(account.name());
    return {store.settingsFilePath(), store.valuesFilePath(), campaigns.campaignsFile()};
}
