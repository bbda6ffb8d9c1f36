#pragma once

namespace KeywordEdit {

// The keyword field an edited cell holds, whichever window's column shows it.
enum class Field { Other, Optimize, Target, BackPos, UpperLimit, LowerLimit, NewBid, DestinationURL };

} // namespace KeywordEdit
