#pragma once

#include "BenchMemory.h"
#include "BenchWindows.h"
#include "FlexGrid.h"
#include "frmAutoBidGoogle.h"

#include <QStringList>

// The fresh processes a benchmark of the Google account window starts of itself (freshProcess):
// the garden account of the name opened in the window, or the baseline of that open over the files
// the window reads. What the process returns; -1 when the arguments name neither.
inline int googleFreshProcess(const QStringList& args)
{
    return freshProcess<frmAutoBidGoogle>(
        args, googleGardenAccount, [](frmAutoBidGoogle& w) -> FlexGrid& { return *w.grid(); },
        [](const QString& name) { return googleAccountFiles(*googleGardenAccount(name)); });
}
