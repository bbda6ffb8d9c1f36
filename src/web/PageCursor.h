#pragma once

#include "PageScanner.h"

#include <QString>
#include <QStringView>

#include <limits>

// A page text read from the front, section after section, as PageScanner::FindSection reads it: each
// section read moves the cursor past its end marker, and what is left of the page is never copied,
// so a walk over the n rows of a page costs one pass over it, not n copies of its rest.
//
// Searches ignore letter case unless told otherwise; sections are trimmed of blanks.
class PageCursor
{
public:
    PageCursor() = default;
    explicit PageCursor(QString sText) : m_text(std::move(sText)) {}

    // The first section from sSTART (included) up to the next sEnd (excluded), trimmed; the cursor
    // then stands after that sEnd. Without sEnd after the start: "" and the cursor stands on the
    // second character of the start marker. Without sSTART: "" and the cursor stays.
    QString FindSection(const QString& sSTART, const QString& sEnd);
    // As FindSection, but without sEnd the rest of the text from sSTART, trimmed, and nothing left.
    QString FindSectionA(const QString& sSTART, const QString& sEnd);

    // Nothing left to read.
    bool atEnd() const { return m_at >= m_text.size(); }
    // Whether what is left holds the text. A loop that asks this before each section it reads
    // costs one pass over the text: the place last found is remembered until the cursor passes it.
    bool contains(const QString& sText, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // The position (in the whole text) of the text in what is left; -1 when it is not there.
    qsizetype indexOf(const QString& sText) const;
    // Moves the cursor to a position of the whole text (at most its end).
    void moveTo(qsizetype at) { m_at = qBound<qsizetype>(0, at, m_text.size()); }
    // What is left to read.
    QStringView rest() const { return QStringView(m_text).sliced(qMin(m_at, m_text.size())); }

private:
    QString m_text;
    qsizetype m_at = 0;
    PageScanner::MissingEnd m_missing; // an end marker known to be missing from a place on
    // The last search of contains: the text, its case rule, where it began and where it found the
    // text (-1: nowhere from there on).
    struct Found
    {
        QString text;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
        qsizetype from = std::numeric_limits<qsizetype>::max();
        qsizetype at = -1;
    };
    mutable Found m_found;
};
