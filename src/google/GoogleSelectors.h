#pragma once

#include "CampaignGroupChoice.h"

#include <QString>
#include <QStringList>

#include <optional>

class clsAllCampaigns;

// What the Google account window's two selectors offer and what a choice in them means, without
// the widgets.
//
// The campaign and ad-group selector offers " ALL" (every keyword of the account) and one item per
// ad group of every campaign, the campaign's name, " -- " and the group's name; the items are
// sorted without regard to case, " ALL" first. The statistics-period selector offers the eight
// periods the engine reports for, in their order; their texts are also the values of the
// campaigns' TimePeriod.
namespace GoogleSelectors {

inline const QString allGroups = QStringLiteral(" ALL");

const QStringList& periods();
// The index of the first period equal to the text (any case); -1 for none.
int periodIndex(const QString& sPeriod);
// The period the campaigns are read for: their TimePeriod when it is one of the periods, else the
// first period, which they take (a campaign file without one, or with one no longer offered). Its
// index.
int choosePeriod(clsAllCampaigns& oCampaigns);

// One item of the campaign and ad-group selector: what it shows, the campaign and ad-group names
// as stored joined ("<campaign> -- <group>", or " ALL"), and what choosing it means: the two names
// apart, never found again by splitting a text.
struct GroupItem
{
    QString text;
    QString name;
    CampaignGroupChoice choice;
};
// The items of the campaigns' engine: the names of a "Google(CN)" account are shown decoded, as its
// keywords are (GoogleKeywordText::displayName); every other item shows its stored name. Sorted by
// what they show.
QList<GroupItem> groupItems(const clsAllCampaigns& oCampaigns);
// Whether the text names an ad group: neither "" nor " ALL" (any case). Keywords are added to a
// chosen ad group only.
bool isGroup(const QString& sSelected);

// The text of the main window's "Balance" panel for a chosen item: "" for " ALL" (any case); for an
// ad group, "Budget: " and its campaign's budget, ", Cost: " and its cost (plain numbers in their
// shortest form), or "B: " and ", C: " when that is longer than 24 characters; when several ad
// groups match (any case) the last one stands. Nothing when none matches: the panel keeps its text.
std::optional<QString> balanceText(const clsAllCampaigns& oCampaigns, const CampaignGroupChoice& selected);

// After the campaigns were read again from their file: every ad group that was marked changed
// ("True") in the campaigns held before and is still there stays marked, so that an unsaved mark
// is not lost.
void keepChangedMarks(const clsAllCampaigns& oBefore, clsAllCampaigns& oAfter);

} // namespace GoogleSelectors
