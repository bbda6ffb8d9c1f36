/*
 * Defines the interface's virtual destructor out of line, so deleting through a base pointer runs
 * the derived destructor.
 */
#include "KeyedListView.h"

KeyedListView::~KeyedListView() = default;
