#include "BidAmounts.h"

#include "NumberText.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <QLocale>

#include <cmath>

namespace BidAmounts {

float amount(const QString& sText)
{
    return modCommon::ParseAmount(sText);
}

std::optional<float> plainNumber(const QString& sText)
{
    bool ok = false;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const float value = c.toFloat(sText.trimmed(), &ok);
    if (ok)
        return value;
    return NumberText::localeValue(sText);
}

bool step(const clsKeyword& oKeyword, float* nStep, QString* sError)
{
    const std::optional<float> value = plainNumber(oKeyword.PreserveBidValue());
    if (!value) {
        *sError = QStringLiteral("Type mismatch: the bid step \"") + oKeyword.PreserveBidValue() +
                  QStringLiteral("\" is not a number");
        return false;
    }
    *nStep = *value;
    return true;
}

float round2(float nValue)
{
    return float(std::round(double(nValue) * 100.0) / 100.0);
}

QString plainForm(float nValue)
{
    return NumberText::plainText(nValue);
}

QString gridForm(float nValue)
{
    return modCommon::FormatAmount(NumberText::fileText(nValue), QStringLiteral("#0.00#"));
}

QString gridForm(const QString& sMoney)
{
    return gridForm(amount(sMoney));
}

QString limitForm(const QString& sMoney)
{
    return modCommon::FormatAmount(NumberText::fileText(amount(sMoney)), QStringLiteral("##0.00#"));
}

bool wholeNumber(const QString& sText, int* nOut, const QString& what, QString* sError)
{
    qint16 value = 0;
    if (!NumberText::toInt16(sText, &value, what, sError))
        return false;
    *nOut = value;
    return true;
}

std::optional<int> position(const QString& sText)
{
    if (!NumberText::isNumeric(sText))
        return std::nullopt;
    const std::optional<float> value = NumberText::localeValue(sText);
    if (!value)
        return std::nullopt;
    const std::optional<qint16> whole = NumberText::wholeInt16(double(*value));
    if (!whole)
        return std::nullopt;
    return int(*whole);
}

} // namespace BidAmounts
