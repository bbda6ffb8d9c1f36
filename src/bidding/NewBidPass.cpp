/*
 * Anchors the pass interface: its virtual destructor is defined here, out of line.
 */
#include "NewBidPass.h"

NewBidPass::~NewBidPass() = default;
