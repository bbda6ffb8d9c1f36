/*
 * Gives the abstract interface its virtual destructor, defined out of line.
 */
#include "AccountShell.h"

AccountShell::~AccountShell() = default;
