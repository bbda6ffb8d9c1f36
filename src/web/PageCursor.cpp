#include "PageCursor.h"

#include "PageScanner.h"

QString PageCursor::FindSection(const QString& sSTART, const QString& sEnd)
{
    return PageScanner::sectionView(m_text, m_at, sSTART, sEnd, false, m_missing).toString();
}

QString PageCursor::FindSectionA(const QString& sSTART, const QString& sEnd)
{
    return PageScanner::sectionView(m_text, m_at, sSTART, sEnd, true, m_missing).toString();
}

bool PageCursor::contains(const QString& sText, Qt::CaseSensitivity cs) const
{
    const qsizetype at = qMin(m_at, m_text.size());
    // What an earlier search found still holds while the cursor has not passed the place found
    // (or, for a text not found, while it has not gone back before the search began).
    Found& last = m_found;
    if (last.text == sText && last.cs == cs && at >= last.from && (last.at < 0 || last.at >= at))
        return last.at >= 0;
    qsizetype found = -1;
    if (cs == Qt::CaseInsensitive) {
        found = PageScanner::findMarker(m_text, sText, at);
    } else {
        found = QStringView(m_text).indexOf(sText, at, cs);
    }
    last = Found{sText, cs, at, found};
    return found >= 0;
}

qsizetype PageCursor::indexOf(const QString& sText) const
{
    return PageScanner::findMarker(m_text, sText, qMin(m_at, m_text.size()));
}
