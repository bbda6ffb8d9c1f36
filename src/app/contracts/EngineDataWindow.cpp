/*
 * Holds only the destructor of the abstract download dialog, defined out of line.
 */
#include "EngineDataWindow.h"

EngineDataWindow::~EngineDataWindow() = default;
