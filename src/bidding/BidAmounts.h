#pragma once

#include <QString>

#include <optional>

class clsKeyword;

// The numbers of the bid computation. Amounts are single-precision values read from money text
// with modCommon::ParseAmount (0 when the text holds no amount); differences are rounded to two
// decimals before they are compared, so that a gap equal to the step is not larger than the step.
namespace BidAmounts {

// The amount of a money text.
float amount(const QString& sText);
// Whether the text is money text (modCommon::IsCurrency).
bool isCurrency(const QString& sText);
// The amount of money text; nothing for a text that is not money text (isCurrency, then amount,
// with the text read once where a Memo lives).
std::optional<float> moneyAmount(const QString& sText);

// While one lives, amount() and isCurrency() keep what they read, so a text that recurs (the bids
// of a market repeat from keyword to keyword) is read once, and an amount in the program's own form
// ("12.50") is read on the spot where the user's locale reads it as it stands (asked once); the
// pass over the grid holds one. The first of nested ones does the keeping. One thread only, as the
// whole optimiser.
class Memo
{
public:
    Memo();
    ~Memo();
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

private:
    bool m_owner;
};

// A text read as a plain number (NumberText::plainNumber, not the money parser) in single
// precision; nothing when the text is not such a number, is not finite or does not fit.
std::optional<float> plainNumber(const QString& sText);

// The keyword's step (PreserveBidValue read as a plain number). False, with *sError, when it is not
// a number.
bool step(const clsKeyword& oKeyword, float* nStep, QString* sError);

// The value rounded to two decimals.
float round2(float nValue);

// The shortest text of an amount: at most 7 significant digits ("0.31", never "0.31000003").
QString plainForm(float nValue);
// The grid form of an amount, "#0.00#": two decimals, a third one when it is not zero. Money text
// is written by modCommon::FormatAmount.
QString gridForm(float nValue);
QString gridForm(const QString& sMoney);
// The limit form, "##0.00#", of money text (modCommon::FormatAmount).
QString limitForm(const QString& sMoney);

// A position or position-range part read as a plain number (as the numeric test reads it: "$3" is
// 3) and rounded to a whole number (halves to even). False, with *sError naming `what`, when it is
// not a number or does not fit.
bool wholeNumber(const QString& sText, int* nOut, const QString& what, QString* sError);

// A position held as text (CurPos): its whole value when the text is a number that fits.
std::optional<int> position(const QString& sText);

} // namespace BidAmounts
