#pragma once

#include "RunContext.h"

#include <QString>

#include <optional>

class clsKeyword;

// The checks of a value typed into a cell of the keyword grid before it is taken, and what an
// accepted value does to the row's keyword. No widgets: the grid asks, the rules
// answer; a refusal has been told in a message box (through the window's context, titled with the
// window's caption) by the time it is returned.
class KeywordEditRules
{
public:
    // nLastPosition: the engine's last position, the upper end of every position and range.
    KeywordEditRules(int nLastPosition, RunContext context, QString sTitle);

    // The text to commit for a value typed into a cell of the logical column (KeywordColumns), or
    // nothing when it is refused. nUpperLimit and nLowerLimit are the row's limits as amounts.
    //  - Target, BackPos: empty, a position 1..n, or a range "a-b" with a >= 1 and b <= n (the ends
    //    are not compared); kept as typed.
    //  - UpperLimit, LowerLimit, NewBid: a plain number within the row's limits (an upper limit above
    //    3.00, or a new bid above the upper limit, only when the user says Yes); committed with two
    //    decimals.
    //  - Destination URL: a URL (a "." with at least two characters after the last one, no "..").
    //  - Every other column: taken as typed.
    std::optional<QString> validate(int column, const QString& sText, float nUpperLimit, float nLowerLimit) const;

    // Writes an accepted cell text into the row's keyword, by logical column: Optimize the flag Show
    // (any whole number but 0 ticks it), Target the target (with the target range below, and both as
    // the targets in force), BackPos the back target, UpperLimit and LowerLimit the limits (as money
    // text with two decimals), NewBid the bid to post, Destination URL the URL (with the current bid,
    // position and next bid of that URL's listing, from the results of sEngine). Other columns
    // change nothing.
    void apply(int column, const QString& sText, clsKeyword& oKeyword, const QString& sEngine) const;

    // A keyword's target range after its target was set to sTarget: a numeric target other than the
    // last position moves the lower end of a range "lo-hi" to just below it (target t >= hi gives
    // "t+1-n", lo <= t < hi gives "t+1-hi", t < lo keeps the range; a range without "-" after its
    // first character is kept); the last position, an empty target or a range clears it.
    QString targetRangeAfter(const QString& sTarget, const QString& sTargetRange) const;

private:
    std::optional<QString> position(const QString& sName, const QString& sText) const;
    std::optional<QString> refuse(const QString& sMessage, int nIcon) const;
    bool confirmed(const QString& sQuestion, int nIcon) const;

    int m_nLastPosition;
    RunContext m_context;
    QString m_sTitle;
};
