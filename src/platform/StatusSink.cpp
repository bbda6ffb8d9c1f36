/*
 * Gives the sink interface its virtual destructor, defined out of line.
 */
#include "StatusSink.h"

StatusSink::~StatusSink() = default;
