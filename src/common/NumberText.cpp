/*
 * Turns text into numbers and numbers into text, for the user's locale, for the C locale's form
 * and for the program's data files. Most reading runs in two steps: a scanner such as
 * canonicalNumber, leadingValue or amountDigits rewrites the text in the C locale's form, then
 * cValue converts that string and tells overflow from underflow. Writing rounds or shortens
 * decimal digits as text, so the result follows what a person reads and not the binary value.
 * Nothing that changes is kept between calls, and the functions for the user's locale take the
 * default QLocale anew each time.
 */
#include "NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Narrower than QChar::isDigit, which also accepts the digits of other scripts; the strings built
// here for the C locale must hold ASCII digits only.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

// Cuts U+0020 alone, so a tab at either end stays and makes canonicalNumber fail. The result is a
// view into the caller's text and must not outlive it.
QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// Reads an exponent ("E", an optional sign, digits) at i into out and moves i past it. False, with
// nothing read, when no complete exponent stands there.
bool readExponent(QStringView s, qsizetype& i, QString& out)
{
    if (i >= s.size() || (s[i] != QLatin1Char('e') && s[i] != QLatin1Char('E')))
        return false;
    qsizetype j = i + 1;
    // Gathered apart from out, so that a broken exponent leaves both out and i untouched: after
    // the 5 of "5e+" no digit follows, and the caller still has "5" with i at the "e".
    QString exponent = QStringLiteral("e");
    if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
        exponent.append(s[j++]);
    const qsizetype firstDigit = j;
    while (j < s.size() && isAsciiDigit(s[j]))
        exponent.append(s[j++]);
    if (j == firstDigit)
        return false;
    out.append(exponent);
    i = j;
    return true;
}

// The number of the text in the C locale's form ("-1234.5e3"), or "" when the text is not a
// number in the locale's format.
QString canonicalNumber(QStringView text, const QLocale& locale)
{
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString currency = locale.currencySymbol();

    QStringView s = trimBlanks(text);
    QString out;
    bool signSeen = false;
    bool currencySeen = false;
    // Takes a sign and a currency symbol in either order, each at most once, so "-$5" and "$-5"
    // both give "-5". Blanks are skipped after the symbol but not after the sign: "- 5" is no
    // number.
    for (;;) {
        if (!signSeen && !s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
            if (s.front() == QLatin1Char('-'))
                out.append(QLatin1Char('-'));
            s = s.sliced(1);
            signSeen = true;
            continue;
        }
        if (!currencySeen && !currency.isEmpty() && s.startsWith(currency)) {
            s = trimBlanks(s.sliced(currency.size()));
            currencySeen = true;
            continue;
        }
        break;
    }
    // A symbol at the end is looked for only when none stood in front; in "$5$" the second one is
    // left over and fails the final test.
    if (!currencySeen && !currency.isEmpty() && s.endsWith(currency))
        s = trimBlanks(s.chopped(currency.size()));

    qsizetype i = 0;
    int digits = 0;
    // A separator counts only directly between two digits, but the size of the groups is not
    // tested: with "," as separator "1,2,3" gives "123", while "1,,2" stops at the first mark and
    // is refused.
    while (i < s.size()) {
        if (isAsciiDigit(s[i])) {
            out.append(s[i++]);
            ++digits;
        } else if (!group.isEmpty() && digits > 0 && s.sliced(i).startsWith(group) && i + group.size() < s.size() &&
                   isAsciiDigit(s[i + group.size()]) && isAsciiDigit(s[i - 1])) {
            i += group.size();
        } else {
            break;
        }
    }
    if (!dec.isEmpty() && s.sliced(i).startsWith(dec)) {
        i += dec.size();
        out.append(QLatin1Char('.'));
        while (i < s.size() && isAsciiDigit(s[i])) {
            out.append(s[i++]);
            ++digits;
        }
    }
    // Refuses a text of only a sign, a currency symbol or a decimal mark; ".5" passes, as digits
    // on either side of the mark count.
    if (digits == 0)
        return QString();
    // What follows the digits must be a complete exponent that reaches the end of the text;
    // anything left over makes the whole text no number.
    if (i < s.size() && !readExponent(s, i, out))
        return QString();
    return i == s.size() ? out : QString();
}

// The value of a number in the C locale's form. A number too small for a double is 0; one too
// large is no value (*ok false).
double cValue(const QString& canonical, bool* ok)
{
    // The caller must pass a well-formed number: a failed conversion with value 0 is taken for
    // underflow, so other text would pass as 0 with *ok true. An overflow such as "1e999" comes
    // back infinite and ends as 0 with *ok false.
    bool parsed = false;
    const double value = QLocale::c().toDouble(canonical, &parsed);
    if (!parsed && value == 0.0) { // the form is always a number: it underflowed
        if (ok)
            *ok = true;
        return 0.0;
    }
    const bool finite = parsed && std::isfinite(value);
    if (ok)
        *ok = finite;
    return finite ? value : 0.0;
}

} // namespace

namespace NumberText {

// To be asked before a double is narrowed to float, since converting a value outside the float
// range is undefined behaviour.
bool fitsSingle(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}

bool isNumeric(QStringView text)
{
    const QStringView s = trimBlanks(text);
    if (s.isEmpty())
        return false;
    if (s.size() == 1)
        return isAsciiDigit(s.front());
    // The same scanner and conversion as in localeNumber, so a text accepted here is one that
    // function can read.
    const QString canonical = canonicalNumber(s, QLocale());
    if (canonical.isEmpty())
        return false;
    bool finite = false;
    cValue(canonical, &finite);
    return finite;
}

double leadingValue(QStringView text, bool* ok)
{
    // Set at the start because a text without a number is no failure: it returns 0 with *ok true.
    // Only an overflow in cValue turns it false.
    if (ok)
        *ok = true;
    QString s;
    s.reserve(text.size());
    // Blanks go before the scan, so they join digits: "1 2.5x" becomes "12.5x" and reads as 12.5.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s.append(c);
    }
    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        number.append(s[i++]);
    int digits = 0;
    while (i < s.size() && isAsciiDigit(s[i])) {
        number.append(s[i++]);
        ++digits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        number.append(s[i++]);
        while (i < s.size() && isAsciiDigit(s[i])) {
            number.append(s[i++]);
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // The result is ignored on purpose of the rule that reading stops at the first unfit
    // character: "5e" adds nothing and reads as 5.
    readExponent(s, i, number);
    // Drops a decimal mark that no digit or exponent followed, so "12." is converted as "12".
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return cValue(number, ok);
}

std::optional<double> localeNumber(QStringView text)
{
    const QString canonical = canonicalNumber(text, QLocale());
    if (canonical.isEmpty())
        return std::nullopt;
    bool finite = false;
    const double value = cValue(canonical, &finite);
    if (!finite)
        return std::nullopt;
    return value;
}

std::optional<double> cNumber(QStringView text)
{
    // With this option a grouped text such as "1,234" is refused here and, in plainNumber, goes on
    // to localeNumber.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) // the C conversion takes "nan" and "inf" for numbers
        return std::nullopt;
    return value;
}

std::optional<double> plainNumber(QStringView text)
{
    // The C form wins where both readings fit: "1.234" is 1.234 even for a user whose locale
    // groups thousands with ".".
    if (const std::optional<double> value = cNumber(text))
        return value;
    return localeNumber(text);
}

std::optional<float> plainAmount(QStringView text)
{
    const qsizetype n = text.size();
    // A leading 0 is allowed only in the 4-character form: "0.50" passes, "00.50" does not. At
    // most 12 characters leave at most 11 digits, which neither overflow cents nor lose precision
    // in a double.
    if (n < 4 || n > 12 || text[n - 3] != u'.' || (text[0] == u'0' && n > 4))
        return std::nullopt;
    qint64 cents = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == n - 3)
            continue;
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        cents = cents * 10 + (c - u'0');
    }
    // "12.50" arrives as 1250 cents. Both operands are exact, so the quotient is the double
    // nearest to the written amount, and only then is it narrowed.
    return float(double(cents) / 100.0);
}

std::optional<float> localeValue(QStringView text)
{
    const std::optional<double> value = localeNumber(text);
    if (!value || !fitsSingle(*value))
        return std::nullopt;
    return float(*value);
}

namespace {

// Works in four steps: count the places of the pattern, take the shortest digits of the magnitude,
// round them as text, then pad and trim. The sign is left to the end, because only the rounded
// digits show whether one is needed.
QString formatWithMark(double value, QStringView pattern, const QString& mark, bool* ok)
{
    if (ok)
        *ok = std::isfinite(value);
    if (!std::isfinite(value))
        return QString();

    int minIntegerDigits = 0;
    int decimals = 0;
    int optionalDecimals = 0;
    bool afterMark = false;
    // "0.0#" gives 1 integer digit, 2 decimals and 1 of them optional. In "0.#0" the later "0"
    // makes both decimals fixed. A "#" before the mark has no effect.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('.')) {
            afterMark = true;
        } else if (c == QLatin1Char('0')) {
            if (afterMark) {
                ++decimals;
                optionalDecimals = 0; // only trailing "#"s are optional
            } else {
                ++minIntegerDigits;
            }
        } else if (c == QLatin1Char('#') && afterMark) {
            ++decimals;
            ++optionalDecimals;
        }
    }

    // The shortest decimal form of the magnitude: its digits and the place of the decimal mark.
    const QString scientific = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    // 1234.5 is "1.2345e+03" here: digits "12345", point 4. 0.05 is "5e-02": digits "5", point -1,
    // so one 0 goes before the 5 in the fraction.
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    const int point = scientific.mid(e + 1).toInt() + 1; // digits before the decimal mark

    QString integer;
    QString fraction;
    if (point <= 0) {
        fraction = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        integer = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        integer = digits.left(point);
        fraction = digits.mid(point);
    }

    // Round at the last decimal shown, halves away from zero.
    if (fraction.size() > decimals) {
        // The first dropped digit decides alone; it exists because the fraction is longer than
        // decimals.
        const bool up = fraction[decimals] >= QLatin1Char('5');
        fraction.truncate(decimals);
        if (up) {
            // The carry runs through both parts as one string, turning 9s into 0s until a lower
            // digit takes it.
            QString all = integer + fraction;
            qsizetype i = all.size() - 1;
            for (; i >= 0; --i) {
                if (all[i] == QLatin1Char('9')) {
                    all[i] = QLatin1Char('0');
                } else {
                    all[i] = QChar(all[i].unicode() + 1);
                    break;
                }
            }
            // No digit took the carry, so the number grows by one place: 9.995 with 2 decimals
            // goes from "999" to "1000" and is split into "10" and "00". It also covers an empty
            // string, as when 0.5 is rounded to no decimals and gives "1".
            if (i < 0) {
                all.prepend(QLatin1Char('1'));
                integer = all.left(integer.size() + 1);
            } else {
                integer = all.left(integer.size());
            }
            fraction = all.right(decimals);
        }
    }
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    // Removes at most the optional places: with "0.0##" the decimals of 1.5 are padded to "500"
    // and cut to "5", while 2 keeps one zero and gives "2.0".
    for (int i = 0; i < optionalDecimals && fraction.endsWith(QLatin1Char('0')); ++i)
        fraction.chop(1);

    // The integer part is stripped first so that the pattern alone sets its zeros: 0.5 is ".50"
    // with "#.00" and "0.50" with "0.00".
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    integer = integer.rightJustified(minIntegerDigits, QLatin1Char('0'));

    // A value that rounds to zero loses its sign: -0.004 with "0.00" gives "0.00", not "-0.00".
    bool zero = true;
    for (const QChar c : QString(integer + fraction))
        zero = zero && c == QLatin1Char('0');
    QString out = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    out += integer;
    if (!fraction.isEmpty())
        out += mark + fraction;
    return out;
}

} // namespace

QString formatPattern(double value, QStringView pattern, bool* ok)
{
    return formatWithMark(value, pattern, QLocale().decimalPoint(), ok);
}

QString formatPointPattern(double value, QStringView pattern)
{
    return formatWithMark(value, pattern, QStringLiteral("."), nullptr);
}

// A single pass over the text with the marks the caller names; no locale is asked. Digits are
// copied to out while the group sizes are counted, and the groups are judged once the whole part
// has ended.
std::optional<QString> amountDigits(QStringView text, QStringView decimal, QStringView groups, bool exponent,
                                    int higher)
{
    // The number is never longer than its text (a "+" and the group marks are dropped, a decimal
    // mark becomes "."): its characters are written in place, for the many figures of a page.
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* w = begin;
    // Tests the bounds first, so it may be asked at the end of the text. An empty decimal mark
    // matches nowhere.
    const auto atDecimal = [&](qsizetype at) {
        if (decimal.size() == 1)
            return at < n && text[at] == decimal.front();
        return at < n && !decimal.isEmpty() && text.sliced(at).startsWith(decimal);
    };
    qsizetype i = 0;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            *w++ = QLatin1Char('-');
        ++i;
    }
    // The whole part: digits, grouped or not; the digits of the first group, of the group being
    // read, and whether every group between the first and the last held `higher` digits.
    const qsizetype wholeStart = i;
    QChar group;
    qsizetype marks = 0;
    qsizetype firstSize = 0;
    qsizetype size = 0;
    bool between = true;
    // The decimal mark is tested before the group marks, so a character given as both ends the
    // whole part. At each group mark size holds the digits of the group just ended: in "12,34,567"
    // with higher 2 it is 2, then 2, and 3 at the end.
    while (i < n) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            *w++ = c;
            ++size;
            ++i;
        } else if (atDecimal(i)) {
            break;
        } else if (groups.contains(c) && (group.isNull() || c == group)) {
            if (marks == 0)
                firstSize = size;
            else if (size != higher)
                between = false;
            group = c;
            ++marks;
            size = 0;
            ++i;
        } else {
            break;
        }
    }
    const bool grouped = !group.isNull();
    if (grouped) {
        // The last group holds 3 digits, the groups between `higher`, the first 1 to `higher` (1 to
        // 3 before the last one alone) and is no lone 0.
        const qsizetype widest = marks == 1 ? 3 : higher;
        // With higher 2, "123,456" passes because a single mark allows a first group of 3;
        // "123,45,678" is refused, its first group being wider than 2. The last test refuses
        // "0,123".
        if (size != 3 || firstSize < 1 || firstSize > widest || !between || text[wholeStart] == QLatin1Char('0'))
            return std::nullopt;
    }
    const bool whole = i > wholeStart;
    bool fraction = false;
    if (atDecimal(i)) {
        i += decimal.size();
        *w++ = QLatin1Char('.');
        while (i < n && isAsciiDigit(text[i])) {
            *w++ = text[i++];
            fraction = true;
        }
        if (!fraction)
            return std::nullopt;
    }
    if (!whole && (!fraction || grouped))
        return std::nullopt;
    // Cuts the uninitialized rest before an exponent is appended. It must come first, as appending
    // may move the buffer that w and begin point into.
    out.truncate(w - begin);
    if (i < n && (!exponent || grouped || !readExponent(text, i, out)))
        return std::nullopt;
    if (i != n)
        return std::nullopt;
    return out;
}

std::optional<qint64> leadingCount(QStringView text)
{
    static const QString marks = QStringLiteral(",.' \u00A0\u202F");
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype first = i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    if (i == first)
        return std::nullopt;
    QString digits = text.sliced(first, i - first).toString();
    // Groups of three after a first group of 1 to 3 digits, all behind the same mark.
    QChar group;
    // A run of four or more digits takes no groups, so "1234,567" is 1234. Three digits followed
    // by a fourth are no group either: "1,2345" is 1.
    while (digits.size() <= 3 || !group.isNull()) {
        const qsizetype at = i + 1;
        if (at + 3 > text.size() || !marks.contains(text[i]) || (!group.isNull() && text[i] != group))
            break;
        const QStringView three = text.sliced(at, 3);
        if (!std::all_of(three.begin(), three.end(), isAsciiDigit) ||
            (at + 3 < text.size() && isAsciiDigit(text[at + 3])))
            break;
        group = text[i];
        digits += three;
        i = at + 3;
    }
    // Keeps the conversion below within the range of qint64; leading zeros count as digits here.
    if (digits.size() > 15)
        return std::numeric_limits<qint64>::max();
    return digits.toLongLong();
}

// Expects the form amountDigits gives; other text can come back as 0 instead of nothing, as cValue
// does not check the form.
std::optional<double> digitsValue(const QString& digits)
{
    bool finite = false;
    const double value = cValue(digits, &finite);
    if (!finite)
        return std::nullopt;
    return value;
}

// Counts instead of converting: a number of 308 whole digits is below 1e308 and so fits. With an
// exponent, or from 309 digits on, the count proves nothing and the number is read.
bool hasDigitsValue(const QString& digits)
{
    qsizetype wholeDigits = 0;
    bool whole = true;
    for (const QChar c : digits) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            return digitsValue(digits).has_value();
        if (c == QLatin1Char('.'))
            whole = false;
        else if (whole && isAsciiDigit(c))
            ++wholeDigits;
    }
    return wholeDigits <= std::numeric_limits<double>::max_exponent10 || digitsValue(digits).has_value();
}

bool toInt16(double value, qint16* out, const QString& what, QString* error)
{
    // Tested apart from the range, because wholeInt16 answers both cases with nothing and the two
    // messages differ. error must not be null.
    if (!std::isfinite(value)) {
        *error = QStringLiteral("Type mismatch: ") + what + QStringLiteral(" is not a number");
        return false;
    }
    const std::optional<qint16> whole = wholeInt16(value);
    if (!whole) {
        *error = QStringLiteral("Overflow: ") + what + QStringLiteral(" is outside -32768 to 32767");
        return false;
    }
    *out = *whole;
    return true;
}

bool toInt16(const QString& text, qint16* out, const QString& what, QString* error)
{
    // A number too large for a double, such as "1e999", is reported as a type mismatch and not as
    // an overflow, since cNumber gives nothing for it.
    const std::optional<double> d = cNumber(text);
    if (!d) {
        *error = QStringLiteral("Type mismatch: ") + what + QStringLiteral(" is not a number");
        return false;
    }
    return toInt16(*d, out, what, error);
}

QString plainText(float value)
{
    QString text = fileText(value);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

QString scalarText(const QVariant& value)
{
    // Only the float type is shortened to 7 digits; a double goes through QVariant::toString.
    if (value.typeId() == QMetaType::Float)
        return plainText(value.toFloat());
    return value.toString();
}

QString fileText(float value)
{
    // Seven digits hide the noise of the widening to double: 0.1 in single precision is
    // 0.100000001... and gives "0.1". They do not hold every float exactly: 16777216 becomes
    // "1.677722E+07".
    return QString::number(double(value), 'g', 7).toUpper();
}

double fileValue(QStringView text, bool* ok)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // A comma counts as the decimal mark only without any "." in the text: "1,5" reads as 1.5 and
    // "1,234" as 1.234, but in "1,234.5" reading stops at the comma and gives 1.
    if (text.contains(QLatin1Char('.')) || comma <= 0 || comma + 1 >= text.size() || !isAsciiDigit(text[comma - 1]) ||
        !isAsciiDigit(text[comma + 1]))
        return leadingValue(text, ok);
    QString withPoint = text.toString();
    withPoint[comma] = QLatin1Char('.');
    return leadingValue(withPoint, ok);
}

std::optional<qint16> wholeInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Floor leaves diff from 0 up to 1 for negative values too. 2.5 stays at 2 and 3.5 goes to 4;
    // -2.5 has the floor -3, which is odd, and goes to -2.
    const double below = std::floor(value);
    const double diff = value - below;
    double rounded = below;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1;
    // The range is tested after rounding and before the cast: 32767.4 is accepted as 32767,
    // 32767.5 rounds to 32768 and is refused.
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return qint16(rounded);
}

} // namespace NumberText
