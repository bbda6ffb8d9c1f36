#include "clsPage.h"

#include "NumberText.h"

namespace {

// The text of a general value; a single-precision amount is written with at most 7 significant
// digits.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Float)
        return NumberText::plainText(value.toFloat());
    return value.toString();
}

} // namespace

void clsPage::setCurrentListing(const QVariant& value)
{
    m_currentListing = textOf(value);
}

void clsPage::setCurrentPageCount(const QVariant& value)
{
    m_currentPageCount = textOf(value);
}
