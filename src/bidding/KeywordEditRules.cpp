/*
 * Decides whether a text typed into a keyword grid cell may be committed, and writes a committed
 * text into the keyword. validate picks the check for the edited field and returns the text to
 * commit, or nothing once the user has been told of the refusal or has declined a question. It
 * changes no keyword; apply does that, and it refuses nothing, so validate has to come first. The
 * two kinds share the position checks and part ways on money and URLs.
 */
#include "KeywordEditRules.h"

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
    // A value beyond 16 bits yields nothing, so 99999 counts as no whole number instead of
    // wrapping to another position.
    const std::optional<qint16> n = value ? NumberText::wholeInt16(double(*value)) : std::nullopt;
    return n ? std::optional<int>(*n) : std::nullopt;
}

// An amount the user typed as the keyword holds it: two decimals in the user's form; a text that
// holds no amount as it stands.
QString heldForm(const QString& sText)
{
    // The text is parsed first and only then formatted, so one that cannot be read as an amount
    // comes back unchanged, not as 0.00.
    const std::optional<double> value = modCommon::fileAmount(sText);
    return value ? NumberText::formatPattern(*value, u"##0.00") : sText;
}

} // namespace

namespace KeywordEdit {

PositionCheck checkPosition(const QString& sText, int nLastPosition)
{
    if (sText.isEmpty())
        return PositionCheck::Accepted;
    // Every dash is dropped for this test, so "2-5" is judged as "25" and passes on to the range
    // checks, while "a-5" stops here.
    if (!NumberText::isNumeric(QString(sText).remove(QLatin1Char('-'))))
        return PositionCheck::NotARange;
    // The first dash splits the text. "-3" thus has an empty lower end, and "3-5-7" an upper end
    // of "5-7"; neither is a whole number, so both are out of range.
    const qsizetype dash = sText.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        const std::optional<int> n = wholeNumber(sText.trimmed());
        return n && *n >= 1 && *n <= nLastPosition ? PositionCheck::Accepted : PositionCheck::OutOfRange;
    }
    const std::optional<int> low = wholeNumber(sText.left(dash).trimmed());
    const std::optional<int> high = wholeNumber(sText.mid(dash + 1).trimmed());
    // With a last position of 5, "2-5" is accepted while "0-3" and "2-6" are not. "4-2" is
    // accepted as well, since each end is held against its own bound only.
    return low && high && *low >= 1 && *high <= nLastPosition ? PositionCheck::Accepted : PositionCheck::OutOfRange;
}

QString targetRangeAfter(const QString& sTarget, const QString& sTargetRange, int nLastPosition)
{
    // Nothing lies below the last position: with 5 as the last, a target of 5 would otherwise give
    // "6-5". The last position is compared as text, before any parsing.
    if (sTarget == QString::number(nLastPosition) || !NumberText::isNumeric(sTarget))
        return QString();
    const qsizetype dash = sTargetRange.indexOf(QLatin1Char('-'));
    // Covers a missing dash (-1) and a leading one (0); either way there is no lower end to move.
    if (dash < 1)
        return sTargetRange;
    const std::optional<int> low = wholeNumber(sTargetRange.left(dash));
    const std::optional<int> high = wholeNumber(sTargetRange.mid(dash + 1));
    const std::optional<float> target = NumberText::localeValue(sTarget);
    if (!low || !high || !target)
        return sTargetRange;
    const QString next = NumberText::plainText(*target + 1.0f);
    // Tested before the lower end, because a target at or past the upper end normally passes that
    // test too. With last position 10 and range "3-6", target 7 gives "8-10", target 4 gives "5-6"
    // and target 2 leaves "3-6".
    if (*target >= float(*high))
        return next + QLatin1Char('-') + QString::number(nLastPosition);
    if (*target >= float(*low))
        return next + QLatin1Char('-') + QString::number(*high);
    return sTargetRange;
}

} // namespace KeywordEdit

using KeywordEdit::Field;

KeywordEditRules::KeywordEditRules(Kind kind, int nLastPosition, RunContext context, QString sTitle,
                                   float nEngineMinimum)
    : m_kind(kind), m_nLastPosition(nLastPosition), m_context(std::move(context)), m_sTitle(std::move(sTitle)),
      m_nEngineMinimum(nEngineMinimum)
{}

std::optional<QString> KeywordEditRules::refuse(const QString& sMessage, int nIcon) const
{
    // The answer is ignored, as OK is the only button. Returning nothing from here lets a caller
    // tell the user and refuse in one return statement.
    m_context.ask(sMessage, vbOKOnly + nIcon, m_sTitle);
    return std::nullopt;
}

bool KeywordEditRules::confirmed(const QString& sQuestion, int nIcon) const
{
    // Any answer other than Yes counts as a no.
    return m_context.ask(sQuestion, vbYesNo + nIcon, m_sTitle) == vbYes;
}

std::optional<QString> KeywordEditRules::position(const QString& sName, const QString& sText) const
{
    switch (KeywordEdit::checkPosition(sText, m_nLastPosition)) {
    case KeywordEdit::PositionCheck::Accepted:
        // Also reached by an empty text, which is how a position is cleared.
        return sText;
    case KeywordEdit::PositionCheck::NotARange:
        return refuse(QStringLiteral("Please enter a valid ") + sName + QStringLiteral(" range."), vbCritical);
    case KeywordEdit::PositionCheck::OutOfRange:
        break;
    }
    // The closing sentence names the target position whichever position was typed.
    return refuse(QStringLiteral("The valid ") + sName + QStringLiteral(" range should be 1-") +
                      QString::number(m_nLastPosition) + QStringLiteral(". ") +
                      QStringLiteral(". Please enter a valid target position range."),
                  vbCritical);
}

std::optional<QString> KeywordEditRules::atLeastMinimum(const QString& sText, const QString& sName,
                                                        const QString& sLimitName) const
{
    // An amount equal to the minimum passes. The comparison uses the amount as typed, before it is
    // formatted to two decimals.
    if (modCommon::ParseAmount(sText) >= m_nEngineMinimum)
        return modCommon::FormatAmount(sText, twoDecimals);
    const QString minimum = NumberText::plainText(m_nEngineMinimum);
    return refuse(QStringLiteral("The ") + sName +
                      QStringLiteral(" value you have entered is smaller than the engine required for ") + minimum +
                      QStringLiteral(", you can not set ") + sLimitName + QStringLiteral(" smaller then ") + minimum +
                      QLatin1Char('.'),
                  vbInformation);
}

QString KeywordEditRules::typedForm(const QString& sText) const
{
    // Applied before the amount checks, so that the comparison, the question put to the user and
    // the committed text all start from the same form.
    if (m_kind == Kind::AtLeastEngineMinimum && modCommon::typedAmount(sText))
        return modCommon::userAmountForm(sText);
    return sText;
}

std::optional<QString> KeywordEditRules::upperLimit(const QString& sText, float nLowerLimit) const
{
    // Has to come first: the comparisons below work on the parsed number and could not tell a text
    // that is no amount from a real one.
    if (!modCommon::typedAmount(sText))
        return refuse(QStringLiteral("Invalid 'Upper Limit' value. Please enter a valid Upper Limit bid value."),
                      vbCritical);
    const float value = modCommon::ParseAmount(sText);
    // Equal limits are allowed: with a lower limit of 0.50, typing 0.50 passes and 0.40 is
    // refused. The other kind does not compare the two limits here.
    if (m_kind == Kind::WithinRowLimits && nLowerLimit > value)
        return refuse(QStringLiteral("Invalid 'Upper Limit' value. 'Upper Limit' value cannot be smaller than "
                                     "'Lower Limit' value."),
                      vbCritical);
    const QString formatted = modCommon::FormatAmount(sText, twoDecimals);
    // Exactly 3.00 raises no question. A no returns nothing without a further message, since the
    // user has just made the choice.
    if (value > 3.0f &&
        !confirmed(QStringLiteral("Are you sure you want to set 'Upper Limit' to '") + formatted + QStringLiteral("'."),
                   vbCritical))
        return std::nullopt;
    // The minimum is tested on the typed text, and atLeastMinimum does its own formatting, so the
    // text formatted above served only the question.
    if (m_kind == Kind::AtLeastEngineMinimum)
        return atLeastMinimum(sText, QStringLiteral("'Upper Limit'"), QStringLiteral("a Upper Limit"));
    return formatted;
}

std::optional<QString> KeywordEditRules::newBid(const QString& sText, float nUpperLimit) const
{
    if (!modCommon::typedAmount(sText))
        return refuse(QStringLiteral("Invalid 'New Bid' value. Please enter a valid new bid value."), vbCritical);
    const QString larger = m_kind == Kind::WithinRowLimits ? QStringLiteral("bigger") : QStringLiteral("larger");
    // Going over the upper limit is a question, not a refusal; a bid equal to the limit passes
    // unasked. With a limit of 1.00, a bid of 1.50 is committed only on Yes.
    if (modCommon::ParseAmount(sText) > nUpperLimit &&
        !confirmed(QStringLiteral("Are you sure you want to set 'New Bid' to '") + heldForm(sText) +
                       QStringLiteral("' which is ") + larger + QStringLiteral(" than your 'Upper Limit' value."),
                   vbInformation))
        return std::nullopt;
    // Reached after a Yes as well, so agreeing to a high bid does not skip the engine's minimum.
    if (m_kind == Kind::AtLeastEngineMinimum)
        return atLeastMinimum(sText, QStringLiteral("'New Bid'"), QStringLiteral("a new bid"));
    return modCommon::FormatAmount(sText, twoDecimals);
}

std::optional<QString> KeywordEditRules::validate(Field field, const QString& sText, float nUpperLimit,
                                                  float nLowerLimit) const
{
    switch (field) {
    case Field::Target:
        return position(QStringLiteral("target position"), sText);
    case Field::BackPos:
        return position(QStringLiteral("back position"), sText);
    case Field::UpperLimit:
        return upperLimit(typedForm(sText), nLowerLimit);
    case Field::LowerLimit:
        if (!modCommon::typedAmount(sText))
            return refuse(QStringLiteral("Invalid 'Lower Limit' value. Please enter a valid Lower Limit bid value."),
                          vbCritical);
        // Applies to both kinds, and a lower limit equal to the upper one is accepted.
        if (modCommon::ParseAmount(sText) > nUpperLimit)
            return refuse(QStringLiteral("Invalid 'Lower Limit' value. 'Lower Limit' value cannot be larger than "
                                         "'Upper Limit' value."),
                          vbCritical);
        return modCommon::FormatAmount(sText, twoDecimals);
    case Field::NewBid:
        return newBid(typedForm(sText), nUpperLimit);
    case Field::DestinationURL:
        if (!modCommon::IsValidURL(sText))
            return refuse(QStringLiteral("Please enter a valid URL value."), vbInformation);
        // The kind's own test runs only on a text that already passed as a URL; an empty answer
        // means it has no objection.
        if (const QString refusal = m_kindRules.urlRefusal(sText); !refusal.isEmpty())
            return refuse(refusal, vbInformation);
        return m_kind == Kind::AtLeastEngineMinimum ? modCommon::AddHTTPToURL(sText) : sText;
    case Field::Optimize:
    case Field::Other:
        break;
    }
    return sText;
}

void KeywordEditRules::apply(Field field, const QString& sText, clsKeyword& oKeyword) const
{
    switch (field) {
    case Field::Optimize:
        // The grid's ticked text "-1" sets the flag and "0" clears it; a text that is no whole
        // number clears it too.
        oKeyword.setShow(wholeNumber(sText).value_or(0) != 0);
        break;
    case Field::Target:
        oKeyword.setTarget(sText);
        // Worked out from the range the keyword still holds, so it must be read before being
        // replaced. With last position 10 and range "3-6", a target of "4" stores "5-6".
        oKeyword.setTargetRange(KeywordEdit::targetRangeAfter(sText, oKeyword.TargetRange(), m_nLastPosition));
        // Copied only after both setters above have run, so that the target and range in force
        // match the new ones and not those before the edit.
        oKeyword.setBidTo(oKeyword.Target());
        oKeyword.setRange(oKeyword.TargetRange());
        break;
    case Field::BackPos:
        oKeyword.setBackTarget(sText);
        break;
    case Field::UpperLimit:
        // Formatted again here, so a limit is held with two decimals even if the caller passes the
        // text as typed.
        oKeyword.setMaxBid(heldForm(sText));
        break;
    case Field::LowerLimit:
        oKeyword.setMinBid(heldForm(sText));
        break;
    case Field::NewBid:
        // Stored exactly as given, unlike the limits; its two decimals come from validate.
        oKeyword.setNewBid(sText);
        break;
    case Field::DestinationURL:
    case Field::Other:
        break;
    }
}
