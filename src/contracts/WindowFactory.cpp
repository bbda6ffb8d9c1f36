/*
 * Chooses the account window maker by engine name and holds the one factory of the process, whose
 * makers start empty until the program fills them.
 */
#include "WindowFactory.h"

#include "AccountDialog.h"
#include "AccountWindow.h"
#include "EngineName.h"
#include "EngineSettingDialog.h"
#include "KeywordBuilderWindow.h"
#include "MarketStateWindow.h"
#include "URLsDialog.h"

const WindowFactory::Maker<AccountWindow>& WindowFactory::accountWindowFor(const QString& sEngineName) const
{
    return EngineName::isGoogle(sEngineName) ? autoBidGoogle : autoBid;
}

WindowFactory& WindowFactory::instance()
{
    static WindowFactory factory;
    return factory;
}

void WindowFactory::clear()
{
    *this = WindowFactory();
}
