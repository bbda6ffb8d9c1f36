#include "ConnectorRegistry.h"

#include "epilot/frmConnectEpilot.h"
#include "findwhat/frmConnectFindWhat.h"

// The program's engine connectors. Each connector enters its engine names here, one line each:
//     add(frmConnectXyz::engineNames(), [] { return new frmConnectXyz; });
void ConnectorRegistry::installBuiltIn()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    add(frmConnectEpilot::engineNames(), [] { return new frmConnectEpilot; });
    add(frmConnectFindWhat::engineNames(), [] { return new frmConnectFindWhat; });
}
