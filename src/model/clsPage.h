#pragma once

#include "clsField.h"

#include <QString>
#include <QVariant>

// One page of an account's keyword pages on an engine that splits them over several web forms:
// where it came from, where its form posts to, how many keyword rows it holds and the hidden input
// that ends its form.
class clsPage
{
public:
    // Any value is kept as its text.
    QString CurrentListing() const { return m_currentListing; }
    void setCurrentListing(const QVariant& value);
    QString CurrentPageCount() const { return m_currentPageCount; }
    void setCurrentPageCount(const QVariant& value);

    // The absolute URL the page's form posts to.
    QString PostURL() const { return m_postURL; }
    void setPostURL(const QString& value) { m_postURL = value; }
    // The URL of the page as last fetched (after redirections).
    QString PageURL() const { return m_pageURL; }
    void setPageURL(const QString& value) { m_pageURL = value; }
    // The rows of the page's keyword table.
    qint16 KeywordCount() const { return m_keywordCount; }
    void setKeywordCount(qint16 value) { m_keywordCount = value; }

    // The hidden input that ends the page's form (sFieldName, sFieldValue); an empty row at first.
    clsField& TermCount() { return m_termCount; }
    const clsField& TermCount() const { return m_termCount; }
    void setTermCount(const clsField& value) { m_termCount = value; }

private:
    QString m_currentListing;
    QString m_currentPageCount;
    QString m_postURL;
    QString m_pageURL;
    qint16 m_keywordCount = 0;
    clsField m_termCount;
};
