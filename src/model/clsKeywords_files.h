#pragma once

// What the sources of clsKeywords' files share: the status text, the account folder and the shape
// of each file's line as a save writes it (the readers compare what they read with it).

#include "AccountFolder.h"
#include "clsKeywords.h"

#include <QString>

#include <array>
#include <span>

namespace KeywordFiles {

inline void setStatus(const RunContext& context, const QString& text)
{
    context.setStatus(StatusSink::Description, text);
}

// The account folder, made where it is missing; "", with the reason in problem, when the names
// cannot name it or it cannot be made.
inline QString createdFolder(const QString& sEngine, const QString& sAccount, QString& problem)
{
    return AccountFolder::create(sEngine, sAccount, &problem) ? AccountFolder::path(sEngine, sAccount) : QString();
}

// Why the names cannot name an account folder.
inline QString folderProblem(const QString& sEngine, const QString& sAccount)
{
    QString problem;
    AccountFolder::path(sEngine, sAccount, &problem);
    return problem;
}

// --- The lines of the files ---

// The fields of a keyword's line in KeywordsSetting.dat, as a save writes them: 20, or 22 where the
// line names the keyword's place: on Google, whose lines end with the keyword's campaign and ad group
// (one text can stand in several ad groups, each with settings of its own), and on FindWhat for a
// text on two web sites, whose lines end with the listing's web site and id.
class SettingsLine
{
public:
    explicit SettingsLine(const clsKeyword& k, bool placed = false)
        : m_source(k.source() >= 0 && k.source() <= 3 ? QString() : QString::number(k.source())),
          m_fields{&k.Keyword(),
                   &k.MaxBid(),
                   &k.MinBid(),
                   &k.AutoBid(),
                   &k.StartTime(),
                   &k.EndTime(),
                   &k.FirstUpdateTime(),
                   &k.UpdateNumber(),
                   &k.Target(),
                   &k.TargetRange(),
                   &texts().show[k.Show() ? 1 : 0],
                   k.source() >= 0 && k.source() <= 3 ? &texts().sources[k.source()] : &m_source,
                   &k.URL(),
                   &k.BidType(),
                   &k.PreserveBidValue(),
                   &k.Competitorkiller(),
                   &k.NewBid(),
                   &k.AutoBidDate(),
                   &k.CompetitorAdvanced(),
                   &k.BackTarget(),
                   &k.WebsiteID(),
                   &k.ListingId()},
          m_count(placed ? 22 : 20)
    {}
    SettingsLine(const SettingsLine&) = delete;
    SettingsLine& operator=(const SettingsLine&) = delete;

    std::span<const QString* const> fields() const { return {m_fields.data(), m_count}; }

    // Whether the save fills none of the keyword's fields from the account's defaults or its
    // current bid: each of them holds a value.
    static bool filled(const clsKeyword& k)
    {
        return !k.MaxBid().isEmpty() && !k.MinBid().isEmpty() && !k.URL().isEmpty() && !k.AutoBid().isEmpty() &&
               !k.NewBid().isEmpty();
    }

private:
    struct Texts
    {
        const QString show[2] = {QStringLiteral("0"), QStringLiteral("-1")};
        const QString sources[4] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    };
    static const Texts& texts()
    {
        static const Texts t;
        return t;
    }

    const QString m_source;
    const std::array<const QString*, 22> m_fields;
    const size_t m_count;
};

// The fields of a keyword's line in Keywords.dat, as a save writes them: 13, or 15 on Google.
class ValuesLine
{
public:
    ValuesLine(const clsKeyword& k, bool google, bool overture)
        : m_fields{&k.Keyword(),
                   &k.Count(),
                   &k.CurBid(),
                   &k.NextBid(),
                   &k.FirstBid(),
                   &k.SecondBid(),
                   &k.ThirdBid(),
                   &k.FourthBid(),
                   &k.FifthBid(),
                   &k.CurPos(),
                   &k.Status(),
                   &k.ListingId(),
                   overture ? &k.Category() : &k.WebsiteID(),
                   &k.ConvRate(),
                   &k.CostConv()},
          m_count(google ? 15 : 13)
    {}

    std::span<const QString* const> fields() const { return {m_fields.data(), m_count}; }

private:
    const std::array<const QString*, 15> m_fields;
    const size_t m_count;
};

} // namespace KeywordFiles
