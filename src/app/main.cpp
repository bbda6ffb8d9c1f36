#include "DesktopServices.h"
#include "Globals.h"
#include "modStartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(modStartUp::productTitle());
    QApplication::setApplicationVersion(Globals::versionText());

    DesktopServices services;
    if (!modStartUp::Main())
        return 1;
    return QApplication::exec();
}
