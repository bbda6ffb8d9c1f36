#pragma once

#include "KeywordKindRules.h"

#include <QString>

// The keyword strategy rules of a Google account, given to the keyword property form and the edit
// rules of the Google window's grid.
namespace GoogleKeywordRules {

// The rules of the keywords of an account on the engine (an edition: "Google", "Google(CN)", ...):
// no lower limit; a URL the keyword list of an ad group can carry, with no scheme but http or https
// (GoogleKeywordText::urlProblem); an upper limit that is an amount above 0 with two decimals (it
// caps the bid posted: 0.004 would post 0.00); an edited URL written with "http://" in front unless
// it begins with "http", and the keyword's ad group in the campaigns (when given) marked as changed.
KeywordKindRules of(const QString& sEngine);

} // namespace GoogleKeywordRules
