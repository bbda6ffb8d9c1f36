#include "PageCursor.h"

#include "clsConnect.h"

QString PageCursor::FindSection(const QString& sSTART, const QString& sEnd)
{
    return clsConnect::sectionView(m_text, m_at, sSTART, sEnd, false, m_missing).toString();
}

QString PageCursor::FindSectionA(const QString& sSTART, const QString& sEnd)
{
    return clsConnect::sectionView(m_text, m_at, sSTART, sEnd, true, m_missing).toString();
}

bool PageCursor::contains(const QString& sText, Qt::CaseSensitivity cs) const
{
    if (cs == Qt::CaseInsensitive)
        return clsConnect::findMarker(rest(), sText) >= 0;
    return rest().contains(sText, cs);
}

qsizetype PageCursor::indexOf(const QString& sText) const
{
    return clsConnect::findMarker(m_text, sText, qMin(m_at, m_text.size()));
}
