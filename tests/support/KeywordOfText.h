#pragma once

#include "clsKeywords.h"

// The first keyword of a text in a collection, whatever key it is held under (a Google keyword is
// held under its ad group's key); nullptr when there is none. A test's way to name a keyword.
inline std::shared_ptr<clsKeyword>* keywordOfText(KeywordCollection& keywords, const QString& sText)
{
    for (int i = 1; i <= keywords.Count(); ++i) {
        std::shared_ptr<clsKeyword>& k = keywords.at(i);
        if (k && k->Keyword().compare(sText, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

inline const std::shared_ptr<clsKeyword>* keywordOfText(const KeywordCollection& keywords, const QString& sText)
{
    return keywordOfText(const_cast<KeywordCollection&>(keywords), sText);
}

// The texts of keywords named by their keys.
inline QStringList textsOf(const QStringList& keys)
{
    QStringList texts;
    for (const QString& key : keys)
        texts << clsKeywords::textOfKey(key);
    return texts;
}
