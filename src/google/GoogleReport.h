#pragma once

#include "KeywordReport.h"

// The keyword report of the Google account window: its 14 columns (the grid's columns but Optimize,
// BackPos, UpperLimit and Status), their headings, and the window's texts around the report.
namespace GoogleReport {

const KeywordReportTable& table();

} // namespace GoogleReport
