/*
 * Holds the default for windows without stepped work: false sends the caller to its at-once path.
 */
#include "AccountWindowActions.h"

AccountWindowActions::~AccountWindowActions() = default;

bool AccountWindowActions::applySettingsInSteps(const frmKeywordSetting::Chosen&, const QStringList&, bool)
{
    return false;
}
