#include "ConnectorRegistry.h"

// The program's engine connectors. Each connector enters its engine names here, one line each:
//     add(frmConnectXyz::engineNames(), [] { return new frmConnectXyz; });
void ConnectorRegistry::installBuiltIn()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
}
