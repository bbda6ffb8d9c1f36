#pragma once

#include "EngineName.h"
#include "clsKeywords.h"

#include <QString>

#include <memory>

class clsAccount;

// The merge of the keywords a connector reads from an engine into the account's keywords: the half
// of the page-scraping helper that touches the keyword collection. It reads no page.
class KeywordMerge
{
public:
    // The account of the run (not owned); it gives the URL of a keyword added and tells whether
    // the engine's listing URLs are taken.
    void setAccount(clsAccount* oAccount) { m_account = oAccount; }

    // Merges a keyword just read from the engine into the account's keywords (sEngine: the account's
    // engine name). A keyword not held yet is itself added under its text, marked as returned by the
    // engine (source 2) and, when the account does not take listing URLs from the engine
    // (URLFromServer 0), given the account's URL; a keyword without text, or whose text holds a
    // line break (CR, LF, U+0085, U+2028, U+2029: the keyword files could not give it back as it
    // is), is logged and neither added nor merged.
    // A keyword held is marked as returned and takes NewBid; CurBid (not on "Kanoodle.com"); URL
    // when the account takes listing URLs from the engine (URLFromServer 1); CurPos unless the
    // engine keeps the stored position; NextBid on "Lycos" when one was read; then the engine's own
    // values (EngineName::downloadedValues). Values are copied as they are; a value equal to the
    // held one changes nothing. The user's limits, strategy and schedule are never touched.
    // Without an account no URL is set.
    void AddKeywordValues(const std::shared_ptr<clsKeyword>& oKeyword, KeywordCollection& m_colKeywords,
                          const QString& sEngine) const;

private:
    // What AddKeywordValues takes of a held keyword on an engine, worked out once per engine name.
    struct MergeRules
    {
        QString engine;
        bool known = false;
        bool curBid = false;
        bool position = false;
        bool nextBid = false;
        EngineName::DownloadedValues values = EngineName::DownloadedValues::FirstBid;
    };
    const MergeRules& mergeRules(const QString& sEngine) const;

    clsAccount* m_account = nullptr;
    mutable MergeRules m_mergeRules;
    mutable int m_mergeAt = 1; // where AddKeywordValues looks for the next keyword first
};
