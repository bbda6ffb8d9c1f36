/*
 * Applies the three texts of one event to a copy of the bar and returns that copy with the status
 * and an error text. The maximum is handled first, and its result decides whether the value is
 * handled at all. Both read their numbers through one 16-bit conversion and store them through one
 * check that refuses negatives.
 */
#include "ConnectorStateProtocol.h"

#include "NumberText.h"

#include <optional>

namespace {

const QString overflow = QStringLiteral("Overflow");
const QString typeMismatch = QStringLiteral("Type mismatch");
const QString invalidValue = QStringLiteral("Invalid property value");

// A numeric text as a 16-bit whole number; *error says why there is none.
std::optional<int> whole(const QString& sText, QString* error)
{
    // Tested before the conversion so that the two failures stay apart: "abc" is a type mismatch,
    // while 40000 is numeric but overflows 16 bits.
    if (!NumberText::isNumeric(sText)) {
        *error = typeMismatch;
        return std::nullopt;
    }
    const std::optional<float> value = NumberText::localeValue(sText);
    const std::optional<qint16> n = value ? NumberText::wholeInt16(double(*value)) : std::nullopt;
    if (!n) {
        *error = overflow;
        return std::nullopt;
    }
    return int(*n);
}

// A refused value leaves target as it was. The narrowing to int is sound because callers pass a
// 16-bit number, a capped maximum or a sum not above the maximum.
bool setNonNegative(int& target, qint64 value, QString* error)
{
    if (value < 0) {
        *error = invalidValue;
        return false;
    }
    target = int(value);
    return true;
}

// sMax; false when the event stops here.
bool applyMaximum(ConnectorStateProtocol::Bar& bar, const QString& sMax, QString* error)
{
    const QChar sign = sMax.isEmpty() ? QChar() : sMax.front();
    if (sign == u'+' || sign == u'*') {
        const QString rest = sMax.mid(1);
        // A sign without a number is no error here: the maximum stays and the value is still
        // handled.
        if (!NumberText::isNumeric(rest))
            return true;
        const std::optional<int> n = whole(rest, error);
        if (!n)
            return false;
        // Worked out in 64 bits so that the product cannot overflow before the cap: 20000 with
        // "*2" gives 40000, stored as 32767.
        const qint64 result = sign == u'+' ? qint64(bar.maximum) + *n : qint64(bar.maximum) * *n;
        return setNonNegative(bar.maximum, std::min<qint64>(result, ConnectorStateProtocol::Cap), error);
    }
    if (!NumberText::isNumeric(sMax))
        return true;
    const std::optional<int> n = whole(sMax, error);
    return n && setNonNegative(bar.maximum, *n, error);
}

void applyValue(ConnectorStateProtocol::Bar& bar, const QString& sProgress, QString* error)
{
    if (sProgress.startsWith(u'+')) {
        // No numeric test comes first, unlike for the maximum, so a lone "+" ends in a type
        // mismatch.
        const std::optional<int> n = whole(sProgress.mid(1), error);
        if (!n)
            return;
        const qint64 sum = qint64(bar.value) + *n;
        // A sum above the maximum is dropped without an error, not cut down to it: at 9 of 10,
        // "+2" leaves 9 and "+1" gives 10.
        if (sum <= bar.maximum)
            setNonNegative(bar.value, sum, error);
        return;
    }
    if (!NumberText::isNumeric(sProgress))
        return;
    const std::optional<int> n = whole(sProgress, error);
    if (n && *n <= bar.maximum)
        setNonNegative(bar.value, *n, error);
}

} // namespace

ConnectorStateProtocol::Outcome ConnectorStateProtocol::apply(const Bar& bar, const QString& sMsg,
                                                              const QString& sProgress, const QString& sMax)
{
    Outcome outcome;
    outcome.bar = bar;
    if (sMsg.compare(QLatin1String("NotChange"), Qt::CaseInsensitive) != 0) {
        outcome.statusChanged = true;
        outcome.status = sMsg;
    }
    if (applyMaximum(outcome.bar, sMax, &outcome.error))
        applyValue(outcome.bar, sProgress, &outcome.error);
    return outcome;
}
