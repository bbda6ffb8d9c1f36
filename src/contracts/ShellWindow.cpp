/*
 * Gives the main window interface its virtual destructor, defined in this one place.
 */
#include "ShellWindow.h"

ShellWindow::~ShellWindow() = default;
