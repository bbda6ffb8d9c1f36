#pragma once

#include "KeywordEditField.h"
#include "KeywordKindRules.h"
#include "RunContext.h"

#include <QString>

#include <optional>
#include <utility>

class clsKeyword;

// The rules of a keyword's strategy as the keyword grids of both account windows edit it, without
// widgets: the grid asks, the rules answer. Each column of a window's set names the field it edits
// (KeywordColumns::Spec); a refusal has been told in a message box (through the window's context,
// titled with the window's caption) by the time it is returned.
namespace KeywordEdit {

// A target or back position as typed: empty, a position 1..nLastPosition, or a range "a-b" whose
// ends are 16-bit whole numbers with a >= 1 and b <= nLastPosition (the ends are not compared).
// NotARange: the text is no number even with its "-" removed; OutOfRange: every other refusal,
// among them a range with an end missing or beyond a 16-bit whole number ("3-", "-3", "3-5-7",
// "2-99999").
enum class PositionCheck { Accepted, NotARange, OutOfRange };
PositionCheck checkPosition(const QString& sText, int nLastPosition);

// A keyword's target range after its target was set to sTarget: a numeric target other than the
// last position moves the lower end of a range "lo-hi" to just below it (target t >= hi gives
// "t+1-n", lo <= t < hi gives "t+1-hi", t < lo keeps the range; a range without "-" after its
// first character is kept); the last position, an empty target or a range clears it.
QString targetRangeAfter(const QString& sTarget, const QString& sTargetRange, int nLastPosition);

} // namespace KeywordEdit

class KeywordEditRules
{
public:
    // Which window's money rule applies, with its own texts; the positions are checked alike.
    enum class Kind {
        // Amounts within the row's limits: an upper limit not below the lower limit (above 3.00
        // only on Yes), a lower limit not above the upper, a new bid above the upper limit only on
        // Yes. A URL is committed as typed.
        WithinRowLimits,
        // Amounts at least the engine's minimum bid: an upper limit above 3.00 only on Yes (asked
        // before the minimum is tested), a new bid above the row's upper limit only on Yes. A URL
        // is committed with "http://" in front unless it begins with "http".
        AtLeastEngineMinimum,
    };

    // nLastPosition: the engine's last position, the upper end of every position and range;
    // nEngineMinimum: the engine's minimum bid (AtLeastEngineMinimum).
    KeywordEditRules(Kind kind, int nLastPosition, RunContext context, QString sTitle, float nEngineMinimum = 0);

    // The rules of the window's kind: a URL the kind cannot use is refused (KeywordKindRules::urlProblem).
    void setKindRules(KeywordKindRules rules) { m_kindRules = std::move(rules); }

    // The text to commit for a value typed into a cell of the field, or nothing when it is refused.
    // nUpperLimit and nLowerLimit are the row's limits as amounts.
    //  - Target, BackPos: as checkPosition says; kept as typed.
    //  - UpperLimit, LowerLimit, NewBid: a plain number that the kind's money rule takes; committed
    //    with two decimals.
    //  - DestinationURL: a URL (a "." with at least two characters after the last one, no ".."), one
    //    the kind can use.
    //  - Every other field: taken as typed.
    std::optional<QString> validate(KeywordEdit::Field field, const QString& sText, float nUpperLimit,
                                    float nLowerLimit) const;

    // Writes an accepted cell text into the row's keyword: Optimize the flag Show (any whole number
    // but 0 ticks it), Target the target (with the target range after it, and both as the targets in
    // force), BackPos the back target, UpperLimit and LowerLimit the limits (as money text with two
    // decimals), NewBid the bid to post. The destination URL is each window's own (what else it
    // changes differs); it and every other field change nothing here.
    void apply(KeywordEdit::Field field, const QString& sText, clsKeyword& oKeyword) const;

private:
    std::optional<QString> position(const QString& sName, const QString& sText) const;
    // An amount typed into the Google window's grid in the user's form: one with a decimal point
    // where that point cannot group thousands (modCommon::typedAmount) becomes the user's form, so
    // it is checked and committed as such; any other text as typed.
    QString typedForm(const QString& sText) const;
    std::optional<QString> upperLimit(const QString& sText, float nLowerLimit) const;
    std::optional<QString> newBid(const QString& sText, float nUpperLimit) const;
    // The engine-minimum refusal, or the amount with two decimals.
    std::optional<QString> atLeastMinimum(const QString& sText, const QString& sName, const QString& sLimitName) const;
    std::optional<QString> refuse(const QString& sMessage, int nIcon) const;
    bool confirmed(const QString& sQuestion, int nIcon) const;

    Kind m_kind;
    int m_nLastPosition;
    RunContext m_context;
    QString m_sTitle;
    float m_nEngineMinimum;
    KeywordKindRules m_kindRules;
};
