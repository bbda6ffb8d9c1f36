#pragma once

#include "SharedText.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <QStringView>

#include <memory>
#include <vector>

// What a download reads its keywords with, kept for the run.
//
// The values read alike for many keywords (their bids, URLs, positions, statuses) are made once a
// run (SharedTextPool): every keyword read with a value met before shares the text made for it
// then, and so does an owner's keyword that takes it from the download. A page of a large account
// thus makes texts only for what differs from keyword to keyword (the keyword itself, its id).
//
// The keywords read are made by newKeyword(): a keyword of an earlier page that was merged into a
// held keyword and that nothing else holds (keepSpare) is made anew for the next, so that the pages
// of a large account reuse the keywords of the page before, and their memory at once, instead of
// letting them go and making as many again.
class ReadKeywords
{
public:
    // amountForm: the form the engine writes its amounts in.
    explicit ReadKeywords(const modCommon::AmountForm& amountForm = modCommon::AmountForm()) : m_money(amountForm) {}

    // An amount of the engine as modCommon::PageMoney gives it: in the user's form, "" when the
    // text holds none.
    SharedText amount(QStringView sAmount)
    {
        return m_amounts.made(sAmount, [this](const QString& text) { return m_money(text); });
    }
    // A text as it stands.
    SharedText text(QStringView sText) { return m_texts(sText); }

    // A keyword as clsKeyword() makes it, held by the caller alone.
    std::shared_ptr<clsKeyword> newKeyword()
    {
        while (!m_spare.empty()) {
            std::shared_ptr<clsKeyword> keyword = std::move(m_spare.back());
            m_spare.pop_back();
            if (keyword.use_count() == 1) {
                *keyword = clsKeyword();
                return keyword;
            }
        }
        return std::make_shared<clsKeyword>();
    }
    // Keeps for newKeyword() the keywords read that nothing but the caller holds (those merged into
    // a held keyword), once the caller lets them go.
    void keepSpare(const std::vector<std::shared_ptr<clsKeyword>>& read)
    {
        for (const std::shared_ptr<clsKeyword>& keyword : read) {
            if (keyword.use_count() == 1)
                m_spare.push_back(keyword);
        }
    }

private:
    const modCommon::PageMoney m_money;
    SharedTextPool m_amounts;
    SharedTextPool m_texts;
    std::vector<std::shared_ptr<clsKeyword>> m_spare;
};
