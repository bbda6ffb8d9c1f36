/*
 * Carries keyword settings between a clsKeyword and the values of a property form, and checks them
 * on the way. fill reads a keyword into Values, check refuses what cannot be used and names the
 * field concerned, and write stores the values in a keyword. The mode in Values picks the group of
 * settings that check looks at and write stores; AllSettings takes in every group. write does no
 * checking of its own, so check has to accept the values first. The same values can then be
 * written to one keyword after another.
 */
#include "KeywordSettingForm.h"

#include "KeywordColumns.h"
#include "KeywordEditRules.h"
#include "NumberText.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <initializer_list>

namespace {

using Field = KeywordSettingForm::Field;

// The plain text of a held amount the user may edit, in the user's form; "" for a text that holds no
// amount.
QString plainAmount(const QString& sAmount)
{
    const std::optional<double> value = modCommon::fileAmount(sAmount);
    // fitsSingle guards the narrowing to float; an amount it refuses leaves the box empty, just as
    // a text without an amount does.
    return value && NumberText::fitsSingle(*value) ? NumberText::plainText(float(*value)) : QString();
}

// Gives the preserve step one form, both when fill shows it and when check accepts it: "0.5"
// becomes "0.50". Both callers ask IsCurrency first.
QString twoDecimals(const QString& sAmount)
{
    return NumberText::formatPattern(double(modCommon::ParseAmount(sAmount)), u"##0.00");
}

} // namespace

KeywordSettingForm::KeywordSettingForm(int nLastPos, QString sEngineMin, const QString& sEngine, KeywordKindRules rules)
    : m_nLastPos(nLastPos), m_sEngineMin(std::move(sEngineMin)), m_sEngine(sEngine), m_rules(std::move(rules))
{}

bool KeywordSettingForm::offered(const QString& sPosition) const
{
    bool ok = false;
    const int n = sPosition.toInt(&ok);
    // Comparing with the number written back admits only the plain spelling: "03" and "+3" convert
    // to 3 but differ from "3" and are refused. An empty text fails the conversion.
    return ok && n >= 1 && n <= m_nLastPos && sPosition == QString::number(n);
}

// Returns the message of a failure, or nullopt when the position is taken. sChosen is left alone
// on failure.
std::optional<QString> KeywordSettingForm::choose(const QString& sPosition, QString& sChosen) const
{
    if (!offered(sPosition))
        return QStringLiteral("the position lists offer no position \"") + sPosition + QLatin1Char('"');
    sChosen = sPosition;
    return std::nullopt;
}

// For "2-5" the dash is at 1, so "2" goes to sHigh and "5" to sLow. Only the two positions are
// checked, not their order, which is left to check. When the second is refused, sHigh already
// holds the first.
std::optional<QString> KeywordSettingForm::chooseRange(const QString& sRange, qsizetype dash, QString& sHigh,
                                                       QString& sLow) const
{
    if (std::optional<QString> failure = choose(sRange.left(dash), sHigh))
        return failure;
    return choose(sRange.mid(dash + 1), sLow);
}

// Stops at the first text the form cannot show and returns its message. What was read before that
// point is already in values, so after a failure they are only partly filled.
std::optional<QString> KeywordSettingForm::fill(const clsKeyword& oKeyword, int nKeywords, Values& values) const
{
    // With several keywords the form starts at NoChange, so that write leaves them alone until a
    // group of settings is picked.
    values.mode = nKeywords == 1 ? AllSettings : NoChange;
    values.maxBid = plainAmount(oKeyword.MaxBid());
    if (m_rules.bLowerLimit)
        values.minBid = plainAmount(oKeyword.MinBid());
    values.url = oKeyword.URL();

    const QString sTarget = oKeyword.Target();
    const qsizetype dash = sTarget.indexOf(QLatin1Char('-'));
    // The dash tells the strategies apart: "" stays current, "3" is a target position and "2-5" a
    // best value range. A text starting with a dash counts as a range too, and fails on its empty
    // first half.
    if (sTarget.isEmpty()) {
        values.strategy = Strategy::StayCurrent;
    } else if (dash < 0) {
        values.strategy = Strategy::TargetPosition;
    } else {
        values.strategy = Strategy::BestValue;
        if (std::optional<QString> failure = chooseRange(sTarget, dash, values.bestHigh, values.bestLow))
            return failure;
    }
    // Only a numeric target brings a position and a fallback. Any other text without a dash still
    // selects TargetPosition, and check refuses that if targetPosition is empty.
    if (NumberText::isNumeric(sTarget)) {
        if (std::optional<QString> failure = choose(sTarget, values.targetPosition))
            return failure;
        const QString sRange = oKeyword.TargetRange();
        const qsizetype rangeDash = sRange.indexOf(QLatin1Char('-'));
        // The forms read here are those write stores: "", two positions such as "4-6", or
        // "UpperLimit". A text without a dash that is none of them leaves the fallback as the
        // caller set it.
        if (sRange.isEmpty()) {
            values.fallback = Fallback::StayCurrent;
        } else if (rangeDash > 0) {
            values.fallback = Fallback::BestLower;
            if (std::optional<QString> failure = chooseRange(sRange, rangeDash, values.high, values.low))
                return failure;
        } else if (sRange.compare(QLatin1String("UpperLimit"), Qt::CaseInsensitive) == 0) {
            values.fallback = Fallback::UpperLimit;
        }
    }

    values.autoBid = oKeyword.AutoBid().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // The start time alone decides whether there is a time span; when it is empty, an end time in
    // the keyword is not read.
    values.between = !oKeyword.StartTime().isEmpty();
    if (values.between) {
        values.startTime = oKeyword.StartTime();
        values.endTime = oKeyword.EndTime();
    }
    values.days.clear();
    // Looks for each digit in turn and not through the text, so days come out ascending, once
    // each, and other characters drop out: "7,3,1" gives 1, 3, 7.
    for (QChar day = u'1'; day <= u'7'; day = QChar(day.unicode() + 1)) {
        if (oKeyword.AutoBidDate().contains(day))
            values.days.append(day);
    }
    values.backPosition = oKeyword.BackTarget();
    if (!modCommon::IsCurrency(oKeyword.PreserveBidValue()))
        return QStringLiteral("the step \"") + oKeyword.PreserveBidValue() + QStringLiteral("\" is no amount");
    values.preserve = twoDecimals(oKeyword.PreserveBidValue());
    return std::nullopt;
}

// Stops at the first broken rule and returns the field it concerns; nullopt means the values are
// accepted. The values are not const because an accepted preserve step is rewritten in its stored
// form.
std::optional<KeywordSettingForm::Field> KeywordSettingForm::check(Values& values, const RunContext& context,
                                                                   const QString& sTitle) const
{
    // NoChange is in none of the lists below, so in that mode nothing is checked.
    const auto in = [&values](std::initializer_list<int> modes) {
        for (int mode : modes) {
            if (values.mode == mode)
                return true;
        }
        return false;
    };
    const auto refuse = [&context, &sTitle](const QString& sMessage, Field field) {
        context.ask(sMessage, vbOKOnly + vbInformation, sTitle);
        return std::optional<Field>(field);
    };
    const QString sLastPos = QString::number(m_nLastPos);
    const QString rangeOrder = QStringLiteral(
        "The Higher position can not be lower than Lower position. Please specify a valid position range.");

    if (in({URLOnly, AllSettings}) && !modCommon::IsValidURL(values.url))
        return refuse(QStringLiteral("Please enter valid URL for keywords."), Field::URL);
    // The kind's own rule comes after the shared check and so sees only URLs which that check
    // took.
    if (in({URLOnly, AllSettings})) {
        if (const QString refusal = m_rules.urlRefusal(values.url); !refusal.isEmpty())
            return refuse(refusal, Field::URL);
    }
    if (in({AllSettings, UpperLimitOnly}) && !modCommon::typedAmount(values.maxBid))
        return refuse(QStringLiteral("Please specify your Upper limit bid amount."), Field::MaxBid);
    // Calling an empty std::function throws, hence the test before the call; urlRefusal makes the
    // same test itself.
    if (m_rules.upperLimitRefusal && in({AllSettings, UpperLimitOnly})) {
        if (const QString refusal = m_rules.upperLimitRefusal(values.maxBid); !refusal.isEmpty())
            return refuse(refusal, Field::MaxBid);
    }
    if (m_rules.bLowerLimit) {
        if (in({AllSettings, LowerLimitOnly})) {
            if (!modCommon::typedAmount(values.minBid))
                return refuse(QStringLiteral("Please specify your Lower limit bid amount."), Field::MinBid);
            // The comparison is strict: with an engine minimum of 0.10, a lower limit of 0.10
            // passes and 0.09 is refused.
            if (modCommon::ParseAmount(m_sEngineMin) > modCommon::ParseAmount(values.minBid))
                return refuse(QStringLiteral("The Lower Limit bid you have entered is smaller than the engine "
                                             "required. please enter a value bigger than ") +
                                  m_sEngineMin + QLatin1Char('.'),
                              Field::MinBid);
        }
        // Compares both limits even when the mode stores just one, so the other box has to hold
        // its value then too. Equal limits pass.
        if (in({AllSettings, UpperLimitOnly, LowerLimitOnly}) &&
            modCommon::ParseAmount(values.minBid) > modCommon::ParseAmount(values.maxBid))
            return refuse(QStringLiteral("The Upper Limit Bid can not be samll than Lower Limit Bid."), Field::MaxBid);
    }

    if (in({AllSettings, PositionSetting}) && values.strategy == Strategy::TargetPosition) {
        if (values.targetPosition.isEmpty())
            return refuse(QStringLiteral("Invalid Target Position."), Field::TargetPosition);
        const int target = values.targetPosition.toInt();
        if (values.fallback == Fallback::BestLower) {
            // A larger number is a lower position, so below the last position there is no range
            // left to bid to.
            if (target == m_nLastPos)
                return refuse(QStringLiteral("You can not select option 'Bid to best lower position'.Your targe "
                                             "position is ") +
                                  sLastPos + QStringLiteral(". This program can not bid to the position lower than ") +
                                  sLastPos + QLatin1Char('.'),
                              Field::BestLowerOption);
            // Emptiness is tested before order because an empty text converts to 0: a missing
            // Higher position would pass the order test as position 0.
            if (values.high.isEmpty())
                return refuse(QStringLiteral("Please specify a Higher Positon value."), Field::High);
            if (values.low.isEmpty())
                return refuse(QStringLiteral("Please specify a Lower Position value."), Field::Low);
            if (values.high.toInt() > values.low.toInt())
                return refuse(rangeOrder, Field::High);
            // The whole range must lie below the target: with target 3, "4-6" passes and "3-6"
            // does not. Looking at the Higher end is enough, since the test above has made sure
            // that the Lower end is not above it.
            if (values.high.toInt() <= target)
                return refuse(QStringLiteral("The Higher position can not be higher or equal to Target Positon. "
                                             "Please specify a valid position range."),
                              Field::High);
        }
    }
    // This range stands alone without a target, so only its order matters; "2-2" passes.
    if (in({AllSettings, PositionSetting}) && values.strategy == Strategy::BestValue) {
        if (values.bestHigh.isEmpty())
            return refuse(QStringLiteral("Please specify a Higher Positon value."), Field::BestHigh);
        if (values.bestLow.isEmpty())
            return refuse(QStringLiteral("Please specify a Lower Position value."), Field::BestLow);
        if (values.bestHigh.toInt() > values.bestLow.toInt())
            return refuse(QLatin1Char(' ') + rangeOrder, Field::BestHigh);
    }

    if (in({AllSettings, AutoBidSetting}) && values.autoBid) {
        if (values.between && !modCommon::IsValidTime(values.startTime))
            return refuse(QStringLiteral("Invalid Start Time value. Please enter a valid time format as 'hh:mm'."),
                          Field::StartTime);
        if (values.between && !modCommon::IsValidTime(values.endTime))
            return refuse(QStringLiteral("Invalid End Time value. Please enter a valid time format as 'hh:mm'."),
                          Field::EndTime);
        // The back position is checked as the grid checks it: the same messages, with the error icon.
        if (!values.backPosition.isEmpty() &&
            !KeywordEditRules(KeywordEditRules::Kind::WithinRowLimits, m_nLastPos, context, sTitle)
                 .validate(KeywordEdit::Field::BackPos, values.backPosition, 0, 0))
            return Field::BackPosition;
    }

    if (in({AllSettings, AdvancedSetting})) {
        if (!modCommon::IsCurrency(values.preserve))
            return refuse(QStringLiteral("Please specify your Preserve Bid Value."), Field::Preserve);
        // The f suffix matters: 0.01 as a float is slightly less than 0.01 as a double, so a float
        // amount of exactly 0.01 would be refused against the double.
        if (modCommon::ParseAmount(values.preserve) < 0.01f)
            return refuse(QStringLiteral("The preserve bid value must bigger then 0.01."), Field::Preserve);
        values.preserve = twoDecimals(values.preserve);
    }
    return std::nullopt;
}

// Remembers the last text of each limit box (0 upper, 1 lower) with its formatted form, so writing
// the same values to many keywords formats them once. The reference holds until the next call for
// the same box with another text. As this const method changes m_limits, two threads must not
// write through one form at once.
const QString& KeywordSettingForm::limitText(const QString& sBox, int which) const
{
    std::pair<QString, QString>& kept = m_limits[which];
    // The null test marks an entry not yet filled; without it an empty box would match the empty
    // initial key and get no formatted text.
    if (kept.second.isNull() || kept.first != sBox)
        kept = {sBox, modCommon::FormatAmount(sBox, QStringLiteral("##0.00#"))};
    return kept.second;
}

void KeywordSettingForm::write(const Values& values, bool bURLChanged, clsKeyword& oKeyword,
                               clsAllCampaigns* campaigns) const
{
    const auto in = [&values](int mode) { return values.mode == AllSettings || values.mode == mode; };
    if (values.mode == NoChange)
        return;
    if (in(UpperLimitOnly))
        oKeyword.setMaxBid(limitText(values.maxBid, 0));
    if (in(LowerLimitOnly) && m_rules.bLowerLimit)
        oKeyword.setMinBid(limitText(values.minBid, 1));
    // AllSettings is what fill sets for a single keyword, so without bURLChanged a URL nobody
    // edited would go through the URL change too.
    if (in(URLOnly) && bURLChanged) {
        if (m_rules.writeURL)
            m_rules.writeURL(oKeyword, values.url, campaigns);
        else
            oKeyword.ChangeURL(values.url, m_sEngine);
    }
    if (in(PositionSetting)) {
        // Both stay empty for StayCurrent, so writing that strategy clears an earlier target and
        // range, and fill reads the empty texts back as StayCurrent.
        QString sTarget;
        QString sRange;
        if (values.strategy == Strategy::TargetPosition) {
            sTarget = values.targetPosition;
            if (values.fallback == Fallback::UpperLimit)
                sRange = QStringLiteral("UpperLimit");
            else if (values.fallback == Fallback::BestLower)
                sRange = values.high + QLatin1Char('-') + values.low;
        } else if (values.strategy == Strategy::BestValue) {
            // A best value range goes into the target itself, where fill knows it by its dash;
            // sRange stays empty, as it belongs to a single target position.
            sTarget = values.bestHigh + QLatin1Char('-') + values.bestLow;
        }
        oKeyword.setTarget(sTarget);
        oKeyword.setTargetRange(sRange);
        oKeyword.setBidTo(sTarget);
        oKeyword.setRange(sRange);
    }
    if (in(AutoBidSetting)) {
        oKeyword.setAutoBid(values.autoBid ? QStringLiteral("True") : QStringLiteral("False"));
        // Without a time span both times are cleared, which fill relies on to read it back as
        // switched off.
        oKeyword.setStartTime(values.between ? values.startTime : QString());
        oKeyword.setEndTime(values.between ? values.endTime : QString());
        QString days;
        // Stores the days in ascending order however values holds them: "31" is written as "13".
        for (QChar day = u'1'; day <= u'7'; day = QChar(day.unicode() + 1)) {
            if (values.days.contains(day))
                days.append(day);
        }
        oKeyword.setAutoBidDate(days);
        oKeyword.setBackTarget(values.backPosition);
    }
    // Stored as it stands, so the two decimals come from check.
    if (in(AdvancedSetting))
        oKeyword.setPreserveBidValue(values.preserve);
}
