// The competitor URL box under the account tree.
#include "frmMain.h"

void frmMain::LoadURLsList() {}

void frmMain::EditURLs() {}

void frmMain::ShowURLPosition() {}

void frmMain::lvwURLs_DblClick() {}

void frmMain::openSelectedCompetitor() {}

void frmMain::lvwURLs_MouseUp(Qt::MouseButton, const QPoint&) {}
