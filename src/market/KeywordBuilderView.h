#pragma once

#include <QString>

// What the keyword suggestion download fills: the keyword builder window's progress bar, the first
// panel of its status bar and its keyword list, and the call that hands control back to it.
class KeywordBuilderView
{
public:
    virtual ~KeywordBuilderView();

    virtual void setProgressValue(int nValue) = 0;
    virtual void setStatusText(const QString& sText) = 0;
    // Adds a row with the keyword (key "Key" and the keyword) and its count. False, and nothing
    // added, when a row with that key is there already.
    virtual bool addSuggestion(const QString& sKeyword, const QString& sCount) = 0;
    // The download's request has ended, whatever its outcome.
    virtual void DownLoadCompleted() = 0;
};
