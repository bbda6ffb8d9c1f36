#include "clsPage.h"

void clsPage::setCurrentListing(const QVariant& value)
{
    m_currentListing = value.toString();
}

void clsPage::setCurrentPageCount(const QVariant& value)
{
    m_currentPageCount = value.toString();
}
