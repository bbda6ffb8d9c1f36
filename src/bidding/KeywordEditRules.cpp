#include "KeywordEditRules.h"

#include "KeywordColumns.h"
#include "NumberText.h"
#include "clsKeyword.h"
#include "modCommon.h"

namespace {

const QString twoDecimals = QStringLiteral("#0.00");

// A numeric text rounded to a 16-bit whole number; nothing for any other text.
std::optional<int> wholeNumber(const QString& sText)
{
    if (!NumberText::isNumeric(sText))
        return std::nullopt;
    const std::optional<float> value = NumberText::localeValue(sText);
    const std::optional<qint16> n = value ? NumberText::wholeInt16(double(*value)) : std::nullopt;
    return n ? std::optional<int>(*n) : std::nullopt;
}

} // namespace

KeywordEditRules::KeywordEditRules(int nLastPosition, RunContext context, QString sTitle)
    : m_nLastPosition(nLastPosition), m_context(std::move(context)), m_sTitle(std::move(sTitle))
{}

std::optional<QString> KeywordEditRules::refuse(const QString& sMessage, int nIcon) const
{
    m_context.ask(sMessage, vbOKOnly + nIcon, m_sTitle);
    return std::nullopt;
}

bool KeywordEditRules::confirmed(const QString& sQuestion, int nIcon) const
{
    return m_context.ask(sQuestion, vbYesNo + nIcon, m_sTitle) == vbYes;
}

std::optional<QString> KeywordEditRules::position(const QString& sName, const QString& sText) const
{
    if (sText.isEmpty())
        return sText;
    if (!NumberText::isNumeric(QString(sText).remove(QLatin1Char('-'))))
        return refuse(QStringLiteral("Please enter a valid ") + sName + QStringLiteral(" range."), vbCritical);
    const QString rangeMessage = QStringLiteral("The valid ") + sName + QStringLiteral(" range should be 1-") +
                                 QString::number(m_nLastPosition) + QStringLiteral(". ") +
                                 QStringLiteral(". Please enter a valid target position range.");
    const qsizetype dash = sText.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        const std::optional<int> n = wholeNumber(sText.trimmed());
        if (!n || *n < 1 || *n > m_nLastPosition)
            return refuse(rangeMessage, vbCritical);
        return sText;
    }
    const std::optional<int> low = wholeNumber(sText.left(dash).trimmed());
    const std::optional<int> high = wholeNumber(sText.mid(dash + 1).trimmed());
    if (!low || !high || *low < 1 || *high > m_nLastPosition)
        return refuse(rangeMessage, vbCritical);
    return sText;
}

std::optional<QString> KeywordEditRules::validate(int column, const QString& sText, float nUpperLimit,
                                                  float nLowerLimit) const
{
    switch (column) {
    case KeywordColumns::Target:
        return position(QStringLiteral("target position"), sText);
    case KeywordColumns::BackPos:
        return position(QStringLiteral("back position"), sText);
    case KeywordColumns::UpperLimit: {
        if (!modCommon::IsValidNumber(sText))
            return refuse(QStringLiteral("Invalid 'Upper Limit' value. Please enter a valid Upper Limit bid value."),
                          vbCritical);
        const float value = modCommon::ParseAmount(sText);
        if (nLowerLimit > value)
            return refuse(QStringLiteral("Invalid 'Upper Limit' value. 'Upper Limit' value cannot be smaller than "
                                         "'Lower Limit' value."),
                          vbCritical);
        const QString formatted = modCommon::FormatAmount(sText, twoDecimals);
        if (value > 3.0f && !confirmed(QStringLiteral("Are you sure you want to set 'Upper Limit' to '") + formatted +
                                           QStringLiteral("'."),
                                       vbCritical))
            return std::nullopt;
        return formatted;
    }
    case KeywordColumns::LowerLimit: {
        if (!modCommon::IsValidNumber(sText))
            return refuse(QStringLiteral("Invalid 'Lower Limit' value. Please enter a valid Lower Limit bid value."),
                          vbCritical);
        if (modCommon::ParseAmount(sText) > nUpperLimit)
            return refuse(QStringLiteral("Invalid 'Lower Limit' value. 'Lower Limit' value cannot be larger than "
                                         "'Upper Limit' value."),
                          vbCritical);
        return modCommon::FormatAmount(sText, twoDecimals);
    }
    case KeywordColumns::NewBid: {
        if (!modCommon::IsValidNumber(sText))
            return refuse(QStringLiteral("Invalid 'New Bid' value. Please enter a valid new bid value."), vbCritical);
        if (modCommon::ParseAmount(sText) > nUpperLimit &&
            !confirmed(QStringLiteral("Are you sure you want to set 'New Bid' to '") +
                           modCommon::RemoveDollorSign(sText) +
                           QStringLiteral("' which is bigger than your 'Upper Limit' value."),
                       vbInformation))
            return std::nullopt;
        return modCommon::FormatAmount(sText, twoDecimals);
    }
    case KeywordColumns::DestinationURL:
        if (!modCommon::IsValidURL(sText))
            return refuse(QStringLiteral("Please enter a valid URL value."), vbInformation);
        return sText;
    default:
        return sText;
    }
}

QString KeywordEditRules::targetRangeAfter(const QString& sTarget, const QString& sTargetRange) const
{
    if (sTarget == QString::number(m_nLastPosition) || !NumberText::isNumeric(sTarget))
        return QString();
    const qsizetype dash = sTargetRange.indexOf(QLatin1Char('-'));
    if (dash < 1)
        return sTargetRange;
    const std::optional<int> low = wholeNumber(sTargetRange.left(dash));
    const std::optional<int> high = wholeNumber(sTargetRange.mid(dash + 1));
    const std::optional<float> target = NumberText::localeValue(sTarget);
    if (!low || !high || !target)
        return sTargetRange;
    const QString next = NumberText::plainText(*target + 1.0f);
    if (*target >= float(*high))
        return next + QLatin1Char('-') + QString::number(m_nLastPosition);
    if (*target >= float(*low))
        return next + QLatin1Char('-') + QString::number(*high);
    return sTargetRange;
}

void KeywordEditRules::apply(int column, const QString& sText, clsKeyword& oKeyword, const QString& sEngine) const
{
    switch (column) {
    case KeywordColumns::Optimize:
        oKeyword.setShow(wholeNumber(sText).value_or(0) != 0);
        break;
    case KeywordColumns::Target:
        oKeyword.setTarget(sText);
        oKeyword.setTargetRange(targetRangeAfter(sText, oKeyword.TargetRange()));
        oKeyword.setBidTo(oKeyword.Target());
        oKeyword.setRange(oKeyword.TargetRange());
        break;
    case KeywordColumns::BackPos:
        oKeyword.setBackTarget(sText);
        break;
    case KeywordColumns::UpperLimit:
        oKeyword.setMaxBid(modCommon::RemoveDollorSign(sText));
        break;
    case KeywordColumns::LowerLimit:
        oKeyword.setMinBid(modCommon::RemoveDollorSign(sText));
        break;
    case KeywordColumns::NewBid:
        oKeyword.setNewBid(sText);
        break;
    case KeywordColumns::DestinationURL:
        oKeyword.ChangeURL(sText, sEngine);
        break;
    default:
        break;
    }
}
