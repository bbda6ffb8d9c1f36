#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// The number primitives every money and text routine is built on. "The user's locale" is the
// default QLocale (its decimal mark, thousands separator and currency symbol).
namespace NumberText {

// True when the whole text, blanks at either end ignored (tabs are no blanks), is a number in the user's
// locale: an optional sign, digits with the locale's thousands separator allowed between them, at
// most one decimal mark of the locale, an optional exponent ("E", an optional sign, digits) and
// optionally the locale's currency symbol before or after the number. An empty text is not a
// number; a single character is one exactly when it is a digit 0 to 9. A number beyond the range
// of a double is not a number; one too small for a double ("1e-400") is a number whose value is 0.
bool isNumeric(QStringView text);

// The value of the number at the start of the text, read with "." as the decimal mark whatever
// the locale. Blanks, tabs and line feeds are skipped wherever they stand; an optional sign and an
// exponent are read; reading stops at the first character that cannot continue the number (a
// thousands separator too). A text without a number reads as 0. A number beyond the range of a
// double reads as 0 and sets *ok to false; one too small for a double reads as 0.
double leadingValue(QStringView text, bool* ok = nullptr);

// The value of a text in the user's locale format (its decimal mark, its thousands separators and
// currency symbol dropped) as a single-precision value; nothing when the text is not such a number
// or its value is beyond the single-precision range.
std::optional<float> localeValue(QStringView text);
// The same in double precision; nothing when the text is not such a number or its value is beyond
// the range of a double.
std::optional<double> localeNumber(QStringView text);

// The value of a text in the C locale's form ("-1234.5e3": "." as the decimal mark, no thousands
// separators), white space at either end ignored; nothing when the text is not such a number or its
// value is not finite ("nan", "inf", "-Infinity", "1e999").
std::optional<double> cNumber(QStringView text);
// A plain number: cNumber, or else localeNumber (the user's decimal mark and currency symbol, as
// the numeric test reads them: "$3" is 3). Nothing for a text that is neither or not finite.
std::optional<double> plainNumber(QStringView text);
// The value of an amount in the form the program writes money ("12.50": digits without a needless
// leading zero, a point, two digits; 4 to 12 characters), its cents over 100 in single precision;
// nothing for any other text. Where the user's locale reads such amounts as they stand, this is
// what the money routines read from them, without asking the locale.
std::optional<float> plainAmount(QStringView text);

// The number of an amount written with the decimal mark `decimal` and, between the groups of its
// whole part, one of the marks in `groups` (the same one throughout), in the C locale's form
// ("-1234.50"): an optional sign; the whole part, grouped or not; then the decimal mark and at least
// one digit. A grouped whole part ends in a group of exactly 3 digits; the groups before it hold
// `higher` digits each (3, or 2 where lakhs are grouped: "12,34,567"), the first one 1 to `higher`
// digits and not a lone 0. A number that is not grouped may start at its decimal mark (".5") and,
// when `exponent` is set, carry an exponent ("E", an optional sign, digits). Nothing for any other
// text: a mark out of place, a second decimal mark, anything before or after the number.
std::optional<QString> amountDigits(QStringView text, QStringView decimal, QStringView groups, bool exponent,
                                    int higher = 3);

// The whole number a count of a page begins with (blanks before it skipped), its thousands grouped
// or not: "1100", "1,100", "1.100", "1'100" and "1 100" (a plain, a no-break or a narrow no-break
// blank) are all 1100. A mark is a group mark only between a first group of 1 to 3 digits and groups
// of exactly 3 (the same mark throughout); reading stops before anything else ("1,10 of" is 1).
// Nothing when the text does not begin with a digit; a count of more than 15 digits is the largest
// count there is.
std::optional<qint64> leadingCount(QStringView text);

// The value of a number in the C locale's form as amountDigits gives it; nothing when it is beyond
// the range of a double.
std::optional<double> digitsValue(const QString& digits);

// Whether digitsValue gives a value for the number; a number without an exponent and of at most
// 308 whole digits (below the largest double) is one without being read.
bool hasDigitsValue(const QString& digits);

// The value written with a pattern of "0" (a digit always shown), "#" (a digit shown only when
// needed) and "." (the place of the locale's decimal mark): the integer part has at least as many
// digits as the pattern has "0"s before the mark and no thousands separators; the decimals are as
// many as the pattern has after the mark, trailing "#" decimals shown only when not zero. The
// value is rounded at the last place shown, halves away from zero, on its shortest decimal form
// (so 0.125 gives "0.13" and 1.005 gives "1.01"). Other characters of the pattern are ignored.
// A value that is not finite gives "" and sets *ok to false.
QString formatPattern(double value, QStringView pattern, bool* ok = nullptr);
// The same with "." as the decimal mark whatever the locale: the form the engines take amounts in.
QString formatPointPattern(double value, QStringView pattern);

// The text of a single-precision amount: at most 7 significant digits, no trailing zeros, the
// locale's decimal mark ("0.31", never "0.31000003").
QString plainText(float value);

// The text form of a scalar value (an id an engine gives as a number or as text): a
// single-precision number as plainText gives it, any other value as QVariant::toString does.
QString scalarText(const QVariant& value);

// True when the value fits a single-precision number.
bool fitsSingle(double value);

// The text of a single-precision value as the program's data files hold it: at most 7 significant
// digits, no trailing zeros, "." as the decimal mark whatever the locale ("0.5", "12", "1E+08").
QString fileText(float value);

// The value of a number as a data file holds it: leadingValue, except that a text without "." whose
// first "," stands between two digits reads with that "," as the decimal mark (older versions wrote
// numbers with the decimal comma of the user's locale).
double fileValue(QStringView text, bool* ok = nullptr);

// The nearest 16-bit integer (a half goes to the even neighbour); nothing when the value is not
// finite or lies outside -32768..32767.
std::optional<qint16> wholeInt16(double value);

// A setting's whole number: the value rounded to the nearest integer (halves to the even one).
// False, with *error naming `what` ("Type mismatch: ..." or "Overflow: ..."), when the value is not
// finite or is outside -32768..32767; *out is not changed then.
bool toInt16(double value, qint16* out, const QString& what, QString* error);
// The same for a text read by cNumber.
bool toInt16(const QString& text, qint16* out, const QString& what, QString* error);

} // namespace NumberText
