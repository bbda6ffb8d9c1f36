// The main window's account commands: new, edit and delete account, the engine check list and the
// configuration dialog.
#include "frmMain.h"

void frmMain::AddAccount() {}

void frmMain::EditAccount() {}

void frmMain::DeleteAccount() {}

void frmMain::Engingsetting() {}

void frmMain::ShowConfiguration() {}
