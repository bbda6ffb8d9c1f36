#include "ConnectorRegistry.h"

#include "espotting/frmConnectEspotting.h"

// The program's engine connectors. Each connector enters its engine names here, one line each:
//     add(frmConnectXyz::engineNames(), [] { return new frmConnectXyz; });
void ConnectorRegistry::installBuiltIn()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    add(frmConnectEspotting::engineNames(), [] { return new frmConnectEspotting; });
}
