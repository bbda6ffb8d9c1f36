#include "BidPostRules.h"

#include "NumberText.h"
#include "modCommon.h"

namespace BidPostRules {

bool bidChanged(const clsKeyword& oKeyword)
{
    return modCommon::ParseAmount(oKeyword.NewBid()) != modCommon::ParseAmount(oKeyword.CurBid());
}

bool isToUpdate(const clsKeyword& oKeyword)
{
    return oKeyword.Show() && bidChanged(oKeyword);
}

bool isBidToPost(const clsKeyword& oKeyword, float nMinBid, bool bRequireShow)
{
    if (bRequireShow && !oKeyword.Show())
        return false;
    if (!bidChanged(oKeyword))
        return false;
    // The new bid read once, in the form it is held; one that holds no amount is not posted.
    const std::optional<double> bid = modCommon::fileAmount(oKeyword.NewBid());
    return bid && NumberText::fitsSingle(*bid) && float(*bid) >= nMinBid;
}

bool isXuppaRowChanged(const clsKeyword& oKeyword)
{
    return oKeyword.NewBid().compare(oKeyword.CurBid(), Qt::CaseInsensitive) != 0;
}

} // namespace BidPostRules
