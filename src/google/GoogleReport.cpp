/*
 * Supplies the layout of the keyword report as constant data; no report is built here. Each row of
 * the column array ties one grid column to its headings and numbers, and the table joins that
 * array with the row-end markup and the window's error and status texts. A column is therefore
 * added or moved by editing the array alone, while its grid identifier keeps it tied to the right
 * data.
 */
#include "GoogleReport.h"

#include "GoogleColumns.h"

namespace {

namespace gc = GoogleColumns;

// clang-format off
constexpr KeywordReportColumn columns[] = {
    {gc::Keyword,        u"Keyword",   u"Keywords",  35, u"Keywords",  45, 45, u"Keywords"},
    {gc::MaxCPC,         u"Max CPC",   u"Max CPC",   6,  u"Max CPC",   10, 10, u"Max CPC", true},
    {gc::CurPos,         u"CurPos",    u"CurPos",    6,  u"CurPos",    10, 10, u"Cur Pos"},
    {gc::Click,          u"Click",     u"Click",     6,  u"Click",     10, 10, u"Click"},
    {gc::Impr,           u"Impr",      u"Impr",      6,  u"Impr",      10, 10, u"Impr"},
    {gc::CTR,            u"CTR",       u"CTR",       6,  u"CTR",       10, 10, u"CTR"},
    {gc::AvgCPC,         u"Avg CPC",   u"Avg",       6,  u"Avg CPC",   10, 10, u"Avg CPC", true},
    {gc::Cost,           u"Cost",      u"Cost",      6,  u"Cost",      10, 10, u"Cost", true},
    {gc::AvgPos,         u"Avg Pos",   u"Avg Pos",   6,  u"Avg Pos",   10, 10, u"Avg Pos"},
    {gc::ConvRate,       u"Conv.Rate", u"Conv.Rate", 6,  u"Conv.Rate", 10, 10, u"Conv.Rate"},
    {gc::CostConv,       u"Cost/Conv", u"Cost/Conv", 6,  u"Cost/Conv", 10, 10, u"Cost/Conv", true},
    {gc::Target,         u"Target",    u"Target",    6,  u"Target",    10, 10, u"Target"},
    {gc::NewBid,         u"New Bid",   u"New Bid",   6,  u"NewBid",    10, 10, u"New Bid", true},
    {gc::DestinationURL, u"URL",       u"URL",       0,  u"URL",       30, 30, u"URL"},
};
// clang-format on

constexpr KeywordReportTable googleTable{
    columns,
    true,
    u"</tr>",
    u"N",
    std::nullopt,
    0,
    false,
    u"frmAutoBidGoogle_HTMLReport error: ",
    u"frmAutoBidGoogle_TextReport error: ",
    u"Report template file is missing. Please re-run the installation file and try again.",
    u"Report file is already opened by MS Excel. Please close your previoues excel report file in MS Excel and try "
    u"again.",
    u"Please wait for generate the Excel report...",
    true,
    true,
};

} // namespace

namespace GoogleReport {

// The reference is to a compile-time constant, so it needs no set-up call, stays valid for the
// whole program and can be shared by callers, none of which can change it.
const KeywordReportTable& table()
{
    return googleTable;
}

} // namespace GoogleReport
