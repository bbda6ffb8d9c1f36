// The account window's ranking list (the listings of the selected keyword, coloured) and the
// commands that act on the selected grid rows: the keyword property dialog and the refresh.
#include "frmAutoBid.h"

void frmAutoBid::ShowRankingResults()
{
    // Not filled yet.
}

void frmAutoBid::HightLightResult() {}

void frmAutoBid::HightLightMatchURL(const QString&) {}

void frmAutoBid::HightLightCompetitorsURL() {}

void frmAutoBid::lvwRanking_DblClick() {}

void frmAutoBid::KeywordsSetting() {}

void frmAutoBid::RefreshSelectedKeywords() {}
