#pragma once

#include "ScreenPointer.h"

// The hourglass for the length of a scope: puts the pointer back to the default at the end
// unless the hourglass was already showing when the scope began (an outer operation owns it).
class WaitCursor
{
public:
    WaitCursor() : m_owner(!ScreenPointer::isHourglass()) { ScreenPointer::setHourglass(); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Puts the default pointer back before the end of the scope.
    void restore()
    {
        if (m_owner)
            ScreenPointer::setDefault();
        m_owner = false;
    }

private:
    bool m_owner;
};
