#pragma once

#include "KeywordKindRules.h"
#include "RunContext.h"

#include <QString>

#include <optional>
#include <utility>

class clsAllCampaigns;
class clsKeyword;

// What the keyword property dialog (frmKeywordSetting) shows, checks and writes, without its
// widgets: the values of its controls, how a keyword fills them, the checks OK runs before anything
// is written, and what OK writes into each keyword for the change mode chosen.
//
// What differs between the kinds of account window (a lower limit or none, the further checks of
// a URL and an upper limit, how an edited URL is written) is the kind's rules (KeywordKindRules).
class KeywordSettingForm
{
public:
    // The change modes, in the order of the dialog's mode list.
    enum Mode : int {
        NoChange,
        AllSettings,
        UpperLimitOnly,
        LowerLimitOnly,
        URLOnly,
        PositionSetting,
        AutoBidSetting,
        AdvancedSetting,
        ModeCount
    };
    // The strategy options and, for a target position, what to do when it cannot be reached.
    enum class Strategy { TargetPosition, BestValue, StayCurrent };
    enum class Fallback { StayCurrent, UpperLimit, BestLower };
    // The control a refused check gives the focus to.
    enum class Field {
        MaxBid,
        MinBid,
        URL,
        TargetPosition,
        BestLowerOption,
        High,
        Low,
        BestHigh,
        BestLow,
        StartTime,
        EndTime,
        BackPosition,
        Preserve
    };

    struct Values
    {
        int mode = NoChange;
        QString maxBid;
        QString minBid;
        QString url;
        Strategy strategy = Strategy::StayCurrent;
        Fallback fallback = Fallback::StayCurrent;
        // The texts of the position lists ("" when nothing is chosen).
        QString targetPosition;
        QString high;
        QString low;
        QString bestHigh;
        QString bestLow;
        bool autoBid = false;
        bool between = false;
        QString startTime;
        QString endTime;
        // The weekday digits ticked, 1 = Sunday to 7 = Saturday.
        QString days;
        QString backPosition;
        QString preserve = QStringLiteral("0.01");
    };

    // nLastPos: the positions the lists offer (1 to nLastPos); sEngineMin: the engine's minimum bid;
    // rules: those of the kind of account window the keywords are shown in.
    KeywordSettingForm(int nLastPos, QString sEngineMin, const QString& sEngine, KeywordKindRules rules);

    // Whether the keywords have a lower limit (the kind's rules).
    bool hasLowerLimit() const { return m_rules.bLowerLimit; }
    // Whether a position list offers the text.
    bool offered(const QString& sPosition) const;

    // The values shown for a keyword, over those given: the mode (All Settings for one keyword, none
    // for several), the limits, the URL, the strategy, the schedule and the step. A stored position
    // the lists do not offer stops the filling there (the values after it stay as they were) and is
    // returned as the failure's description.
    std::optional<QString> fill(const clsKeyword& oKeyword, int nKeywords, Values& values) const;

    // The checks of the mode chosen, in order; the first that fails is told in a message box
    // (through the context, titled sTitle) and its field returned. Nothing when the values may be
    // saved; the step then reads as its amount with two decimals. No change mode passes every check.
    std::optional<Field> check(Values& values, const RunContext& context, const QString& sTitle) const;

    // Writes the fields of the mode into the keyword. The URL only when bURLChanged, as the kind
    // writes it (with the campaigns, when given). The limits' texts are formatted once for the
    // keywords written one after the other with the same values.
    void write(const Values& values, bool bURLChanged, clsKeyword& oKeyword, clsAllCampaigns* campaigns) const;

private:
    // Chooses an offered position (or the two ends of a range "high-low" split at dash) for a list;
    // the failure's description when the lists do not offer it.
    std::optional<QString> choose(const QString& sPosition, QString& sChosen) const;
    std::optional<QString> chooseRange(const QString& sRange, qsizetype dash, QString& sHigh, QString& sLow) const;
    // A limit box's text in the form written ("##0.00#"), kept for the next keyword.
    const QString& limitText(const QString& sBox, int which) const;

    int m_nLastPos;
    QString m_sEngineMin;
    QString m_sEngine;
    KeywordKindRules m_rules;
    // The last limit texts formatted, upper and lower: the box's text and its written form.
    mutable std::pair<QString, QString> m_limits[2];
};
