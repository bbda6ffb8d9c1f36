#pragma once

#include "SharedText.h"
#include "modCommon.h"

#include <QStringView>

// The values a download reads alike for many keywords (their bids, URLs, positions, statuses),
// each made once a run (SharedTextPool): every keyword read with a value met before shares the text
// made for it then, and so does an owner's keyword that takes it from the download. A page of a
// large account thus makes texts only for what differs from keyword to keyword (the keyword itself,
// its id).
class ReadTexts
{
public:
    // An amount as modCommon::DollarSignRemover gives it (a leading "$" dropped).
    SharedText amount(QStringView sAmount)
    {
        return m_amounts.made(sAmount, [this](const QString& text) { return m_dollarSign(text); });
    }
    // A text as it stands.
    SharedText text(QStringView sText) { return m_texts(sText); }

private:
    const modCommon::DollarSignRemover m_dollarSign;
    SharedTextPool m_amounts;
    SharedTextPool m_texts;
};
