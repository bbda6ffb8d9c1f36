#pragma once

#include "SimParty.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// One competing listing of a keyword's market: what an engine shows of it. An empty title or bid
// leaves that element out of the page or feed.
struct SimListing
{
    QString url;
    QString title;
    QString bid;
};

// The market the simulated engines answer lookups from: the listings of each keyword in result
// order (keywords compared without regard to case). A keyword without listings of its own gets
// defaultCount generated ones (www.siteN.example, bids falling from 0.50 by 0.01).
class MarketModel
{
public:
    void setListings(const QString& keyword, const QList<SimListing>& listings);
    QList<SimListing> listings(const QString& keyword) const;
    // The listings of a keyword on one engine (named as in the data file) only; an engine without
    // its own shows the keyword's listings of every engine.
    void setListings(const QString& engine, const QString& keyword, const QList<SimListing>& listings);
    QList<SimListing> listings(const QString& engine, const QString& keyword) const;
    void clear() { m_listings.clear(); }

    // Listings with the given bids, the own URL at ownPosition (1-based; 0: absent) and the others
    // at http://www.rivalN.example/.
    static QList<SimListing> market(const QStringList& bids, int ownPosition, const QString& ownURL);

    // Runs before a lookup is answered: a market that follows the bids the engines hold brings
    // itself up to date here (SimEngines::demoMarket).
    std::function<void()> beforeLookup;

    int defaultCount = 30;
    // How many listings a Google page shows in its main area; the rest stand in its side area.
    int googleMainCount = 3;

private:
    QHash<QString, QList<SimListing>> m_listings;
};

// The engines' public results pages and partner feeds, each at the address the engine data file
// gives it (the paths of EngineURL and QueryKeyword1, LookupURL and XMLLookupURL of each engine's
// section). Pages carry the section's markers; Google pages put their side area before the end of
// the results, Lycos pages after it. The feeds are the partner interfaces' XML documents.
class MarketParty : public SimParty
{
public:
    MarketParty(const QString& dataFile, const MarketModel& model);
    void install(SimServer& server) override;

    // The page or feed of an engine for a keyword (engine as named in the data file).
    QByteArray page(const QString& section, const QString& keyword) const;
    QByteArray feed(const QString& section, const QString& keyword) const;

private:
    QMap<QString, QMap<QString, QString>> m_sections;
    const MarketModel& m_model;
};
