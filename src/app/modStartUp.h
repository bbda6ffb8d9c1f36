#pragma once

#include <QString>

class frmMain;

// The program's start: the process-wide values, the error log's header, the first run's set-up
// wizard and the main window.
namespace modStartUp {

// The entry point: sets the application title (the product title and " Pelmar", or the TitleName
// of app.dat in the program folder when it names one), the registry key paths and the engine data
// file's path; deletes an Error.log larger than 32000 bytes and writes the log header; registers the
// version and runs the set-up wizard on the first run; loads and shows the main window. False when
// no main window could be shown (the program then ends). Before all that it leaves one thread in Qt's
// global thread pool, on which Qt's painting shares out its tall fills, and it has the session bus
// connection opened on a thread meanwhile.
bool Main();

// The main window Main showed (nullptr before, and after it is gone).
frmMain* mainWindow();

// The product title, a build setting ("Quorlen").
QString productTitle();

// The log header of this start: CR LF, the title, " - Version: " and the version with a two-digit
// revision, CR LF, " Time: " and now in the user's format, CR LF, 36 hyphens, CR LF, the program
// folder.
QString logHeader(const QString& sTitle);

} // namespace modStartUp
