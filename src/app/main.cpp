#include "DesktopServices.h"
#include "FontConfigLoad.h"
#include "Globals.h"
#include "HeapTuning.h"
#include "frmMain.h"
#include "modStartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The heap is tuned here, once, for the whole program: HeapTuning says how and why.
    HeapTuning::turnOn();
    // Making the application object mostly waits on the window system: the fonts load meanwhile.
    FontConfigLoad fonts;
    QApplication app(argc, argv);
    fonts.wait();
    QApplication::setApplicationName(modStartUp::productTitle());
    QApplication::setApplicationVersion(Globals::versionText());

    DesktopServices services;
    if (!modStartUp::Main())
        return 1;
    // The program ends with its main window, also when that was hidden in the tray.
    QObject::connect(modStartUp::mainWindow(), &QObject::destroyed, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
