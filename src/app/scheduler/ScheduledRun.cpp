/*
 * Defines the destructor of the abstract run interface.
 */
#include "ScheduledRun.h"

ScheduledRun::~ScheduledRun() = default;
