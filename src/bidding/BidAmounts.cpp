/*
 * Reads, rounds and writes the amounts of the bid computation, with an optional store of results
 * already worked out. The store exists only while an owning Memo lives; without it each call goes
 * straight to the modCommon routines. With it, text in the program's own form is read directly if
 * the locale allows, and other text is looked up before it is parsed. Money text and plain numbers
 * take separate routes, because a step or position is not read by the money parser.
 */
#include "BidAmounts.h"

#include "NumberText.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <memory>

namespace {

// Whether the money routines read an amount in the program's own form ("12.50") as it stands in
// the user's locale: its value NumberText::plainAmount, and money text.
bool plainAmountsReadAsTheyStand()
{
    // The values are compared exactly, so a locale that reads the point differently turns the
    // shortcut off for the whole life of the store.
    for (const QString& probe : {QStringLiteral("0.05"), QStringLiteral("12.50"), QStringLiteral("1234.99")}) {
        if (modCommon::ParseAmount(probe) != *NumberText::plainAmount(probe) || !modCommon::IsCurrency(probe))
            return false;
    }
    return true;
}

struct Kept
{
    // The locale asked once: such amounts are then read on the spot.
    const bool plainRead = plainAmountsReadAsTheyStand();
    QHash<QString, float> amounts;
    QHash<QString, bool> currency;
    QHash<quint64, QString> forms;         // by pattern and the amount's bits
    QHash<QString, QString> moneyForms[2]; // by pattern (grid, limit) and the money text
};

// A null pointer means that no Memo lives, which is how the functions below choose between storing
// and direct calls.
std::unique_ptr<Kept>& kept()
{
    static std::unique_ptr<Kept> k;
    return k;
}

} // namespace

namespace BidAmounts {

// Only the Memo that finds no store becomes its owner. An inner one changes nothing and leaves the
// store in place when it ends, so the outer one must outlive it.
Memo::Memo() : m_owner(!kept())
{
    if (m_owner)
        kept() = std::make_unique<Kept>();
}

Memo::~Memo()
{
    if (m_owner)
        kept().reset();
}

float amount(const QString& sText)
{
    Kept* k = kept().get();
    if (!k)
        return modCommon::ParseAmount(sText);
    if (k->plainRead) {
        if (const std::optional<float> value = NumberText::plainAmount(sText))
            return *value;
    }
    const auto found = k->amounts.constFind(sText);
    if (found != k->amounts.cend())
        return *found;
    const float value = modCommon::ParseAmount(sText);
    k->amounts.insert(sText, value);
    return value;
}

bool isCurrency(const QString& sText)
{
    Kept* k = kept().get();
    if (!k)
        return modCommon::IsCurrency(sText);
    // Only success is decided here; text that is not in the plain form may still be money in the
    // locale and goes on to the full test.
    if (k->plainRead && NumberText::plainAmount(sText))
        return true;
    const auto found = k->currency.constFind(sText);
    if (found != k->currency.cend())
        return *found;
    const bool value = modCommon::IsCurrency(sText);
    k->currency.insert(sText, value);
    return value;
}

std::optional<float> moneyAmount(const QString& sText)
{
    if (const Kept* k = kept().get(); k && k->plainRead) {
        if (const std::optional<float> value = NumberText::plainAmount(sText))
            return value;
    }
    // The test must come first, because amount gives 0 for text without an amount, which could not
    // be told from a real 0.
    if (!isCurrency(sText))
        return std::nullopt;
    return amount(sText);
}

std::optional<float> plainNumber(const QString& sText)
{
    const std::optional<double> value = NumberText::plainNumber(sText);
    // The range is checked before narrowing, since a double too large for single precision has no
    // usable float value.
    if (!value || !NumberText::fitsSingle(*value))
        return std::nullopt;
    return float(*value);
}

bool step(const clsKeyword& oKeyword, float* nStep, QString* sError)
{
    // On failure only the error text is written and the caller's step keeps its old value.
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
    // In single precision 0.30 minus 0.25 comes out slightly above 0.05; scaled to about 5.000001,
    // rounded to 5 and divided again, it equals a step of 0.05. Halves go away from zero, so 0.125
    // becomes 0.13.
    return float(std::round(double(nValue) * 100.0) / 100.0);
}

QString plainForm(float nValue)
{
    return NumberText::plainText(nValue);
}

namespace {

enum class Form : quint64 { Grid = 1, Limit = 2 };

QString written(float nValue, Form form)
{
    const QString pattern = form == Form::Grid ? QStringLiteral("#0.00#") : QStringLiteral("##0.00#");
    Kept* k = kept().get();
    if (!k)
        return modCommon::FormatAmount(NumberText::fileText(nValue), pattern);
    // The form fills the upper 32 bits and the float's exact bits the lower ones, so equal amounts
    // in different forms get different keys.
    const quint64 key = (quint64(form) << 32) | std::bit_cast<quint32>(nValue);
    const auto found = k->forms.constFind(key);
    if (found != k->forms.cend())
        return *found;
    const QString text = modCommon::FormatAmount(NumberText::fileText(nValue), pattern);
    k->forms.insert(key, text);
    return text;
}

} // namespace

QString gridForm(float nValue)
{
    return written(nValue, Form::Grid);
}

namespace {

QString writtenMoney(const QString& sMoney, Form form)
{
    const QString pattern = form == Form::Grid ? QStringLiteral("#0.00#") : QStringLiteral("##0.00#");
    Kept* k = kept().get();
    if (!k)
        return modCommon::FormatAmount(sMoney, pattern);
    // Each pattern has its own table, so the same money text can be kept once for the grid and
    // once for the limit.
    QHash<QString, QString>& forms = k->moneyForms[form == Form::Grid ? 0 : 1];
    const auto found = forms.constFind(sMoney);
    if (found != forms.cend())
        return *found;
    const QString text = modCommon::FormatAmount(sMoney, pattern);
    forms.insert(sMoney, text);
    return text;
}

} // namespace

QString gridForm(const QString& sMoney)
{
    return writtenMoney(sMoney, Form::Grid);
}

QString limitForm(const QString& sMoney)
{
    return writtenMoney(sMoney, Form::Limit);
}

bool wholeNumber(const QString& sText, int* nOut, const QString& what, QString* sError)
{
    const std::optional<double> number = NumberText::plainNumber(sText);
    if (!number) {
        *sError = QStringLiteral("Type mismatch: ") + what + QStringLiteral(" is not a number");
        return false;
    }
    // The result must fit 16 bits: 40000 is refused although an int could hold it, and the
    // caller's value is then left untouched.
    qint16 value = 0;
    if (!NumberText::toInt16(*number, &value, what, sError))
        return false;
    *nOut = value;
    return true;
}

std::optional<int> position(const QString& sText)
{
    // Unlike wholeNumber this reports no error: text that is not numeric, has no value or does not
    // fit 16 bits all give an empty result.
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
