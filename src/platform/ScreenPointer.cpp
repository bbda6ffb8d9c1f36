/*
 * Qt stacks override cursors, so one shared flag keeps repeated calls from pushing a second wait
 * cursor or popping without a push.
 */
#include "ScreenPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

bool& hourglass()
{
    static bool on = false;
    return on;
}

bool hasGui()
{
    // The cast gives null for a plain QCoreApplication and before any application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

namespace ScreenPointer {

void setHourglass()
{
    if (hourglass())
        return;
    if (hasGui())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    hourglass() = true;
}

void setDefault()
{
    if (!hourglass())
        return;
    if (hasGui())
        QGuiApplication::restoreOverrideCursor();
    hourglass() = false;
}

bool isHourglass()
{
    return hourglass();
}

} // namespace ScreenPointer
