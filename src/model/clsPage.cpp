/*
 * Turns whatever value a caller hands over into text before the page keeps it.
 */
#include "clsPage.h"

#include "NumberText.h"

void clsPage::setCurrentListing(const QVariant& value)
{
    m_currentListing = NumberText::scalarText(value);
}

void clsPage::setCurrentPageCount(const QVariant& value)
{
    m_currentPageCount = NumberText::scalarText(value);
}
