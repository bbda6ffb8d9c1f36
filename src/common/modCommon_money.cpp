#include "modCommon.h"

#include "AnsiCodePage.h"
#include "NumberText.h"

#include <QLocale>

namespace {

// The characters of the ANSI code page's bytes 128 and 163 (the euro and the pound sign).
QChar ansiChar(char byte)
{
    return AnsiCodePage::decode(QByteArrayView(&byte, 1)).front();
}

// The blanks that group thousands in some written form or other: a blank, a no-break blank and a
// narrow no-break blank (the French form).
const QString blankGroups = QStringLiteral(" \u00A0\u202F");

bool isBlankLike(QChar c)
{
    return blankGroups.contains(c);
}

// Money text without its currency signs and "EUR", and without blanks at either end.
QString withoutCurrency(QString sText)
{
    sText.remove(QLatin1Char('$'));
    sText.remove(QChar(0x00A3));
    sText.remove(ansiChar('\x80'));
    sText.remove(ansiChar('\xA3'));
    sText.remove(QLatin1String("EUR"), Qt::CaseInsensitive);
    qsizetype from = 0;
    qsizetype to = sText.size();
    while (from < to && isBlankLike(sText[from]))
        ++from;
    while (to > from && isBlankLike(sText[to - 1]))
        --to;
    return sText.mid(from, to - from);
}

// An amount in the point form: "." the decimal mark, nothing grouped ("1234.50", "-0.5", "1E+08").
std::optional<QString> pointForm(QStringView s)
{
    return NumberText::amountDigits(s, u".", u"", true);
}

// The size of the groups of a number's whole part above its last three digits in the user's
// locale: 3, or 2 where lakhs and crores are grouped ("12,34,567" under Hindi).
int higherGroupSize(const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    if (group.isEmpty())
        return 3;
    const QString written = locale.toString(qlonglong(1234567890));
    const qsizetype last = written.lastIndexOf(group);
    const qsizetype before = last <= 0 ? -1 : written.lastIndexOf(group, last - 1);
    const qsizetype size = before < 0 ? 3 : last - before - group.size();
    return size == 2 ? 2 : 3;
}

// The marks that group thousands in the user's form: the locale's own, any blank where that is a
// blank (the French form is typed with a blank or a no-break one) and the typed apostrophe where it
// is the Swiss one (U+2019; keyboards there type U+0027); none where it is the decimal mark.
QString userGroups(const QLocale& locale)
{
    QString groups = locale.groupSeparator();
    if (groups.size() == 1 && isBlankLike(groups.front()))
        groups = blankGroups;
    else if (groups == QStringLiteral("\u2019") || groups == QStringLiteral("'"))
        groups = QStringLiteral("'\u2019");
    if (groups == locale.decimalPoint())
        groups.clear();
    return groups;
}

// An amount in the user's form: the locale's decimal mark and its thousands separators, grouped as
// the locale groups them (userGroups, higherGroupSize).
std::optional<QString> userForm(QStringView s)
{
    const QLocale locale;
    return NumberText::amountDigits(s, locale.decimalPoint(), userGroups(locale), true, higherGroupSize(locale));
}

// An amount as a page or a file of any locale writes it: "." or "," the decimal mark, and the other
// one, a blank or an apostrophe grouping thousands. A text that reads both ways with two values
// ("1,000": a thousand, or one with three decimals) is no amount.
std::optional<QString> writtenForm(QStringView s)
{
    static const QString commaGroups = QStringLiteral(",'") + blankGroups;
    static const QString pointGroups = QStringLiteral(".'") + blankGroups;
    const std::optional<QString> point = NumberText::amountDigits(s, u".", commaGroups, false);
    const std::optional<QString> comma = NumberText::amountDigits(s, u",", pointGroups, false);
    if (point && comma && NumberText::digitsValue(*point) != NumberText::digitsValue(*comma))
        return std::nullopt;
    return point ? point : comma;
}

// The amount of money text that the program holds or a file keeps (currency signs and "EUR"
// dropped): the point form first, then the user's form, then any written form that reads one way.
std::optional<QString> heldDigits(const QString& sAmount)
{
    if (std::optional<QString> digits = pointForm(sAmount))
        return digits;
    if (std::optional<QString> digits = userForm(sAmount))
        return digits;
    return writtenForm(sAmount);
}

// The amount of an engine's text: in the engine's form when it is known and the text is written
// in it, else in any written form that reads it one way. The user's locale has no say in how an
// engine writes.
std::optional<QString> formDigits(QStringView sAmount, const modCommon::AmountForm& form)
{
    if (form.known()) {
        if (std::optional<QString> digits = NumberText::amountDigits(sAmount, form.decimal, form.groups, false))
            return digits;
    }
    return writtenForm(sAmount);
}

// Money text as its amount is read: withoutCurrency, and every "Â" (left by a pound or euro sign
// decoded in the wrong code page) removed.
QString amountText(const QString& sAmount)
{
    QString rest = sAmount;
    rest.remove(QChar(0x00C2), Qt::CaseInsensitive);
    return withoutCurrency(rest);
}

std::optional<double> valueOf(const std::optional<QString>& digits)
{
    return digits ? NumberText::digitsValue(*digits) : std::nullopt;
}

// The position of the one "." of a text of digits and one "."; -1 for any other text.
qsizetype pointOfDecimal(QStringView text)
{
    qsizetype point = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && point < 0)
            point = i;
        else if (!(c >= u'0' && c <= u'9'))
            return -1;
    }
    return point > 0 && point + 1 < text.size() ? point : -1;
}

bool isValidEmailChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    if (u == '@' || u == '.' || u == '-' || u == '_')
        return true;
    // Letters that the locale's text comparison orders between "a" and "z": an accented Latin letter.
    if (!c.isLetter())
        return false;
    const QString base = c.decomposition();
    return !base.isEmpty() && base.front().unicode() < 0x80 && base.front().isLetter();
}

} // namespace

namespace modCommon {

float ParseAmount(const QString& sAmount)
{
    const std::optional<double> value = fileAmount(sAmount);
    if (!value || !NumberText::fitsSingle(*value))
        return 0.0f;
    return float(*value);
}

AmountForm AmountForm::point()
{
    return AmountForm{QStringLiteral("."), QStringLiteral(",")};
}

AmountForm AmountForm::comma()
{
    return AmountForm{QStringLiteral(","), QStringLiteral(".") + blankGroups};
}

QString RemoveDollorSign(const QString& sAmount)
{
    QString rest = sAmount;
    rest.replace(QChar(0x00C2), QLatin1Char('.'), Qt::CaseInsensitive);
    const std::optional<double> value = valueOf(formDigits(withoutCurrency(rest), AmountForm()));
    if (!value)
        return sAmount;
    return NumberText::formatPattern(*value, u"##0.00");
}

std::optional<QString> pageNumber(QStringView sNumber, const AmountForm& form)
{
    return formDigits(sNumber, form);
}

QString pageMoney(const QString& sAmount, const AmountForm& form)
{
    const std::optional<double> value = pageAmount(sAmount, form);
    return value ? NumberText::formatPattern(*value, u"##0.00") : QString();
}

std::optional<double> fileAmount(const QString& sAmount)
{
    return valueOf(heldDigits(amountText(sAmount)));
}

std::optional<double> pageAmount(const QString& sAmount, const AmountForm& form)
{
    return valueOf(formDigits(amountText(sAmount), form));
}

QString postedAmount(const QString& sAmount)
{
    const std::optional<QString> digits = heldDigits(amountText(sAmount));
    if (!digits)
        return QString();
    if (digits->contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const std::optional<double> value = NumberText::digitsValue(*digits);
        return value ? NumberText::formatPointPattern(*value, u"##0.00#") : QString();
    }
    return *digits;
}

PageMoney::PageMoney(AmountForm form) : m_form(std::move(form))
{
    // Whether the user's locale writes a plain amount back as it stands; such an amount ("12.50")
    // reads so in every engine's form (no group holds two digits).
    m_plainKept = true;
    for (const QString& probe : {QStringLiteral("0.05"), QStringLiteral("12.50"), QStringLiteral("1234.99")})
        m_plainKept = m_plainKept && pageMoney(QLatin1Char('$') + probe, m_form) == probe;
}

QString PageMoney::operator()(const QString& sAmount) const
{
    // An amount without a sign is given back as it is, not copied.
    if (m_plainKept && NumberText::plainAmount(sAmount))
        return sAmount;
    return (*this)(QStringView(sAmount));
}

QString PageMoney::operator()(QStringView sAmount) const
{
    if (m_plainKept) {
        const qsizetype sign = sAmount.startsWith(QLatin1Char('$')) ? 1 : 0;
        if (NumberText::plainAmount(sAmount.mid(sign)))
            return sAmount.mid(sign).toString();
    }
    return pageMoney(sAmount.toString(), m_form);
}

bool IsCurrency(const QString& sText)
{
    if (fileAmount(sText))
        return true;
    // One leading character that cannot start an amount ("+", a currency sign of another land) is
    // passed over.
    QString rest = sText;
    rest.remove(QLatin1String("EUR"), Qt::CaseInsensitive);
    if (!rest.isEmpty()) {
        const QChar first = rest.front();
        if (first != QLatin1Char('.') && first != QLatin1Char('-') && !(first >= u'0' && first <= u'9'))
            rest.remove(0, 1);
    }
    return fileAmount(rest).has_value();
}

QString FormatAmount(const QString& sAmount, const QString& sFormat)
{
    const std::optional<double> value = fileAmount(sAmount);
    bool formatted = false;
    const QString out = NumberText::formatPattern(value.value_or(0.0), sFormat, &formatted);
    if (value && formatted)
        return out;
    return NumberText::formatPattern(0.0, sFormat);
}

bool IsValidNumber(const QString& sText)
{
    if (!NumberText::isNumeric(sText))
        return false;
    if (sText.isEmpty() || !(sText.front() >= u'0' && sText.front() <= u'9'))
        return false;
    QString pointed = sText;
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool read = false;
    const double decimal = NumberText::leadingValue(pointed, &read);
    const std::optional<float> local = NumberText::localeValue(sText);
    // A value beyond the single-precision range cannot be compared; that counts as a pass.
    if (!read || !NumberText::fitsSingle(decimal) || !local)
        return true;
    return float(decimal) == *local;
}

std::optional<double> typedAmount(const QString& sText)
{
    if (sText.isEmpty() || !(sText.front() >= u'0' && sText.front() <= u'9'))
        return std::nullopt;
    const std::optional<double> typed = valueOf(userForm(sText));
    if (QLocale().decimalPoint() == QLatin1String("."))
        return typed;
    // A point stands for the decimal mark too, unless the text then reads two ways ("1.234" under a
    // point that groups thousands).
    const std::optional<double> pointed = valueOf(pointForm(sText));
    if (typed && pointed && *typed != *pointed)
        return std::nullopt;
    return typed ? typed : pointed;
}

QString userAmountForm(const QString& sAmount)
{
    const QString mark = QLocale().decimalPoint();
    if (mark == QLatin1String("."))
        return sAmount;
    const qsizetype point = pointOfDecimal(sAmount);
    if (point < 0)
        return sAmount;
    QString text = sAmount;
    return text.replace(point, 1, mark);
}

QString StripStringFromNumber(const QString& sText, int iDecimalComma)
{
    const QChar thousands = iDecimalComma == 0 ? QLatin1Char(',') : QLatin1Char('.');
    qsizetype first = 0;
    while (first < sText.size() && !(sText[first] >= u'0' && sText[first] <= u'9'))
        ++first;
    if (first == sText.size())
        return QString();
    qsizetype end = sText.size();
    while (end > first && !(sText[end - 1] >= u'0' && sText[end - 1] <= u'9') && sText[end - 1] != u'%')
        --end;
    QString number = sText.mid(first, end - first);
    number.remove(thousands);
    if (iDecimalComma != 0)
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    return number;
}

bool IsValidTime(const QString& sText)
{
    if (!sText.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = sText.split(QLatin1Char(':'));
    bool hours = false;
    bool minutes = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!NumberText::isNumeric(parts[i])) {
            hours = false;
            minutes = false;
            continue;
        }
        const double value = NumberText::leadingValue(parts[i]);
        if (i == 0)
            hours = value >= 0 && value < 24;
        else
            minutes = value >= 0 && value <= 59;
    }
    return hours && minutes;
}

bool ValidateEmail(const QString& sEmail, QString& sReason)
{
    QString address = trimBlanks(sEmail);
    address.remove(QLatin1String("()"));
    address = trimBlanks(address);

    if (address.size() <= 7) {
        sReason = QStringLiteral("Too short");
        return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0) {
        sReason = QStringLiteral("Missing the @");
        return false;
    }
    if (address.indexOf(QLatin1Char('@'), at + 1) >= 0) {
        sReason = QStringLiteral("Too many @");
        return false;
    }
    const qsizetype period = address.indexOf(QLatin1Char('.'));
    if (period < 0) {
        sReason = QStringLiteral("Missing the period");
        return false;
    }
    const qsizetype last = address.size() - 1;
    if (at == 0 || at == last || period == 0 || period == last) {
        sReason = QStringLiteral("Invalid format");
        return false;
    }
    for (const QChar c : address) {
        if (!isValidEmailChar(c)) {
            sReason = QStringLiteral("Invalid character");
            return false;
        }
    }
    const qsizetype suffix = address.size() - address.lastIndexOf(QLatin1Char('.')) - 1;
    if (suffix < 2) {
        sReason = QStringLiteral("Suffix too short");
        return false;
    }
    if (suffix > 6) {
        sReason = QStringLiteral("Suffix too long");
        return false;
    }
    sReason.clear();
    return true;
}

bool IsValidURL(const QString& sURL)
{
    if (!sURL.contains(QLatin1Char('.')) || sURL.contains(QLatin1String("..")))
        return false;
    return sURL.size() - sURL.lastIndexOf(QLatin1Char('.')) - 1 >= 2;
}

QString TrimComma(const QString& sText)
{
    QString text = sText;
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

} // namespace modCommon
