#include "ConnectorRegistry.h"

#include "ahha/frmConnectAhha.h"
#include "brainfox/frmConnectBrainFox.h"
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
    add(frmConnectBrainFox::engineNames(), [] { return new frmConnectBrainFox; });
    add(frmConnectAhha::engineNames(), [] { return new frmConnectAhha; });
}
