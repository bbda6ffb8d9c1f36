#pragma once

#include "EngineDataSections.h"
#include "SimParty.h"

#include <QHash>
#include <QList>
#include <QString>

// One keyword an engine's suggestion service offers, with its search count.
struct SimSuggestion
{
    QString keyword;
    QString count;
};

// What the suggestion services answer for a master keyword (compared without regard to case): a
// page of its suggestions, or one of the faulty answers. A master keyword without suggestions of its
// own gets five made from it ("<keyword>", "cheap <keyword>", ...) with falling counts.
class SuggestModel
{
public:
    enum Page {
        Good,                // every suggestion with its count and keyword
        MissingInnerMarkers, // the second suggestion lacks its count marker
        DuplicateKeyword,    // the third suggestion repeats the first one's keyword
        EmptyBody,           // status 200 without a body
        ServerError          // status 500 with an error page
    };

    void setPage(const QString& keyword, Page page) { m_pages.insert(keyword.toLower(), page); }
    Page page(const QString& keyword) const { return m_pages.value(keyword.toLower(), Good); }
    void setSuggestions(const QString& keyword, const QList<SimSuggestion>& suggestions);
    QList<SimSuggestion> suggestions(const QString& keyword) const;
    void clear();

private:
    QHash<QString, Page> m_pages;
    QHash<QString, QList<SimSuggestion>> m_suggestions;
};

// The keyword suggestion services of the engines the engine data file lists in its section
// KeywordBuilder, each at the path of its QuerySuggest1, the master keyword in the query item that
// QuerySuggest1 leaves open. Pages carry the section's suggestion markers.
class SuggestParty : public SimParty
{
public:
    SuggestParty(const QString& dataFile, const SuggestModel& model);
    void install(SimServer& server) override;

    // The good page of an engine for a master keyword (engine as named in the data file).
    QByteArray page(const QString& section, const QString& keyword) const;

private:
    QByteArray answerPage(const QString& section, const QString& keyword, SuggestModel::Page kind) const;

    EngineDataSections::Sections m_sections;
    const SuggestModel& m_model;
};
