/*
 * Keeps one process-wide factory, made on first use; clear resets it in place, so references to it
 * stay valid.
 */
#include "WindowFactory.h"

WindowFactory& WindowFactory::instance()
{
    static WindowFactory factory;
    return factory;
}

void WindowFactory::clear()
{
    *this = WindowFactory();
}
