/*
 * Fills the connector registry with the built-in connectors, pairing each connector class's list
 * of engine names with a lambda that creates a new object of that class when called. The name
 * lists are fetched during installation. Google is entered differently, by a predicate over the
 * engine name instead of a fixed list. A static flag lets the body run once, so later calls change
 * nothing.
 */
#include "7search/frmConnect7Search.h"
#include "ConnectorRegistry.h"
#include "kanoodle/frmConnectKanoodle.h"
#include "searchfeed/frmConnectSearchFeed.h"
#include "sprinks/frmConnectSprinks.h"
#include "xuppa/frmConnectXuppa.h"

#include "epilot/frmConnectEpilot.h"
#include "findwhat/frmConnectFindWhat.h"

#include "ahha/frmConnectAhha.h"
#include "brainfox/frmConnectBrainFox.h"
#include "espotting/frmConnectEspotting.h"
#include "lycos/frmConnectLycos.h"

#include "EngineName.h"
#include "google/frmConnectGoogle.h"

// The program's engine connectors. Each connector enters its engine names here, one line each:
//     add(frmConnectXyz::engineNames(), [] { return new frmConnectXyz; });
void ConnectorRegistry::installBuiltIn()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the entries are added, so a call that came back here while they are being added
    // would return at once.
    installed = true;
    add(frmConnectKanoodle::engineNames(), [] { return new frmConnectKanoodle; });
    add(frmConnectSearchFeed::engineNames(), [] { return new frmConnectSearchFeed; });
    add(frmConnect7Search::engineNames(), [] { return new frmConnect7Search; });
    add(frmConnectEpilot::engineNames(), [] { return new frmConnectEpilot; });
    add(frmConnectFindWhat::engineNames(), [] { return new frmConnectFindWhat; });
    add(frmConnectEspotting::engineNames(), [] { return new frmConnectEspotting; });
    add(frmConnectBrainFox::engineNames(), [] { return new frmConnectBrainFox; });
    add(frmConnectAhha::engineNames(), [] { return new frmConnectAhha; });
    add(frmConnectSprinks::engineNames(), [] { return new frmConnectSprinks; });
    add(frmConnectXuppa::engineNames(), [] { return new frmConnectXuppa; });
    add(frmConnectLycos::engineNames(), [] { return new frmConnectLycos; });
    // Every Google edition, also one a downloaded engine data file adds.
    addRule(EngineName::isGoogle, [] { return new frmConnectGoogle; });
}
