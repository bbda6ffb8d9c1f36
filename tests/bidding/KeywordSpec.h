#pragma once

#include "clsAccount.h"
#include "clsKeyword.h"
#include "clsKeywords.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <memory>

// A keyword written as one line of a table: "Field=value; Field=value", fields named as the
// keyword's members (WebsiteID and ListingId, a Google keyword's campaign and ad group, included),
// "bids=1.00,0.80,..." for FirstBid to FifthBid and "Show=0" for a keyword that is not optimised.
// Fields not named keep the keyword's defaults.
inline std::shared_ptr<clsKeyword> keywordFromSpec(const QString& sKeyword, const QString& spec)
{
    using Setter = void (clsKeyword::*)(const QString&);
    static const QHash<QString, Setter> setters{
        {QStringLiteral("CurBid"), &clsKeyword::setCurBid},
        {QStringLiteral("OldBid"), &clsKeyword::setOldBid},
        {QStringLiteral("NextBid"), &clsKeyword::setNextBid},
        {QStringLiteral("CurPos"), &clsKeyword::setCurPos},
        {QStringLiteral("NewBid"), &clsKeyword::setNewBid},
        {QStringLiteral("NewPos"), &clsKeyword::setNewPos},
        {QStringLiteral("MaxBid"), &clsKeyword::setMaxBid},
        {QStringLiteral("MinBid"), &clsKeyword::setMinBid},
        {QStringLiteral("PreserveBidValue"), &clsKeyword::setPreserveBidValue},
        {QStringLiteral("BidType"), &clsKeyword::setBidType},
        {QStringLiteral("Target"), &clsKeyword::setTarget},
        {QStringLiteral("TargetRange"), &clsKeyword::setTargetRange},
        {QStringLiteral("BackTarget"), &clsKeyword::setBackTarget},
        {QStringLiteral("BidTo"), &clsKeyword::setBidTo},
        {QStringLiteral("AutoBid"), &clsKeyword::setAutoBid},
        {QStringLiteral("AutoBidDate"), &clsKeyword::setAutoBidDate},
        {QStringLiteral("StartTime"), &clsKeyword::setStartTime},
        {QStringLiteral("EndTime"), &clsKeyword::setEndTime},
        {QStringLiteral("URL"), &clsKeyword::setURL},
        {QStringLiteral("UpdateNumber"), &clsKeyword::setUpdateNumber},
    };
    static const Setter bidSetters[] = {&clsKeyword::setFirstBid, &clsKeyword::setSecondBid, &clsKeyword::setThirdBid,
                                        &clsKeyword::setFourthBid, &clsKeyword::setFifthBid};
    auto k = std::make_shared<clsKeyword>();
    k->setKeyword(sKeyword);
    for (const QString& part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString field = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        if (field == QLatin1String("bids")) {
            const QStringList bids = value.split(QLatin1Char(','));
            for (qsizetype i = 0; i < bids.size() && i < 5; ++i)
                ((*k).*bidSetters[i])(bids[i].trimmed());
        } else if (field == QLatin1String("Show")) {
            k->setShow(value != QLatin1String("0"));
        } else if (field == QLatin1String("WebsiteID")) {
            k->setWebsiteID(value);
        } else if (field == QLatin1String("ListingId")) {
            k->setListingId(value);
        } else if (const auto setter = setters.constFind(field); setter != setters.cend()) {
            ((*k).**setter)(value);
        } else {
            qFatal("unknown keyword field %s", qPrintable(field));
        }
    }
    return k;
}

// Adds the keywords written as "name: fields" lines (see keywordFromSpec) to the collection.
inline void addKeywordSpecs(clsKeywords& oKeywords, const QStringList& lines)
{
    for (const QString& line : lines)
        oKeywords.AddKeyword(keywordFromSpec(line.section(QLatin1Char(':'), 0, 0), line.section(QLatin1Char(':'), 1)));
}

// Writes the keywords as the account's keyword files, the account's limits and URL filling gaps.
inline void storeKeywordSpecs(const clsAccount& account, const QStringList& lines)
{
    clsKeywords store;
    store.setEngine(account.Engine());
    store.setAccountName(account.name());
    addKeywordSpecs(store, lines);
    store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
    store.SaveKeywords();
}

// The strategy fields of a keyword (those the keyword property dialog edits), by the names of its
// settings file.
inline QMap<QString, QString> strategyFields(const clsKeyword& k)
{
    return {{QStringLiteral("MaxBid"), k.MaxBid()},
            {QStringLiteral("MinBid"), k.MinBid()},
            {QStringLiteral("URL"), k.URL()},
            {QStringLiteral("Target"), k.Target()},
            {QStringLiteral("TargetRange"), k.TargetRange()},
            {QStringLiteral("BidTo"), k.BidTo()},
            {QStringLiteral("Range"), k.Range()},
            {QStringLiteral("AutoBid"), k.AutoBid()},
            {QStringLiteral("StartTime"), k.StartTime()},
            {QStringLiteral("EndTime"), k.EndTime()},
            {QStringLiteral("AutoBidDate"), k.AutoBidDate()},
            {QStringLiteral("BackTarget"), k.BackTarget()},
            {QStringLiteral("PreserveBidValue"), k.PreserveBidValue()}};
}
