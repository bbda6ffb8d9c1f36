// The stepped merge of Keywords.dat, the values the engine and the market lookup last reported,
// into the keywords of clsKeywords.

#include "clsKeywords.h"

#include "EngineName.h"
#include "NumberText.h"
#include "TextFileLines.h"
#include "UnreadFiles.h"
#include "WaitCursor.h"
#include "clsKeywords_files.h"
#include "clsKeywords_reading.h"
#include "modCommon.h"

#include <QFileInfo>

#include <climits>
#include <functional>

using namespace KeywordFiles;

namespace {

// Merges the rows of Keywords.dat into the keywords held.
class ValuesReader
{
public:
    ValuesReader(KeywordCollection& keywords, const QString& sEngine, bool bOverWrite)
        : m_keywords(keywords), m_overWrite(bOverWrite), m_google(EngineName::isGoogle(sEngine)),
          m_findWhat(EngineName::isFindWhat(sEngine)), m_overture(EngineName::isOvertureFamily(sEngine)),
          m_everyBid(EngineName::takesBackEveryStoredBid(sEngine)), m_noBid(EngineName::takesBackNoStoredBid(sEngine))
    {}

    ValuesReader(const ValuesReader&) = delete;
    ValuesReader& operator=(const ValuesReader&) = delete;

    // Merges up to nLines more lines; true once every row is merged.
    bool readSome(TextFileLines& lines, int nLines)
    {
        if (!m_reader.readSome(lines, nLines))
            return false;
        m_exact = m_exact && m_reader.result().exact && m_rows == m_keywords.Count();
        return true;
    }
    // The number of rows skipped as faulty.
    int skipped() const { return m_reader.result().skipped; }
    // The rows read as keyword values (a keyword and nine fields or more), merged or not.
    int rowsTaken() const { return m_taken; }

    // Whether the rows, taken over whole (bOverWrite), are every byte of the file as a save would
    // write it: one row for each keyword held, in their order.
    bool exact() const { return m_exact; }

private:
    SharedText rds(const Fields& f, int i) { return m_amounts.removeDollorSign(f, i, m_texts); }
    float pa(QStringView s) { return m_amounts.parseAmount(s); }

    // Merges a row into its keyword; "" also for a row that is not merged as no keyword's, else why
    // the row is faulty.
    QString mergeRow(const Fields& f)
    {
        const qsizetype n = f.size();
        const int row = ++m_rows;
        m_exact = m_exact && m_overWrite;
        if (f[0].isEmpty() || n < 9) {
            m_exact = false;
            return QString();
        }
        ++m_taken;
        // The key is looked up where the line holds it, without a copy, first at the keyword of the
        // same place: a file saved from the keywords held lists them in their order. A Google row
        // names its keyword's ad group (field 12) and campaign (field 13), a FindWhat row its
        // listing's web site (field 13).
        const QString text = QString::fromRawData(f[0].data(), f[0].size());
        const std::shared_ptr<clsKeyword>* item = m_google && n >= 13 && !(f[11].isEmpty() && f[12].isEmpty())
                                                      ? placed(row, text, m_texts.take(f, 13), m_texts.take(f, 12))
                                                  : m_findWhat && n >= 13 && !f[12].isEmpty()
                                                      ? placed(row, text, m_texts.take(f, 13), SharedText())
                                                      : m_keywords.findAt(row, text);
        if (!item || !*item) {
            m_exact = false;
            return QString();
        }
        // Without field 11 a row has no status; 14 fields hold the Google figures only in part,
        // which matters only when the stored values are taken over.
        if (n == 9 || n == 10 || (n == 14 && m_overWrite))
            return QString::number(n) + QStringLiteral(" fields, a row has 11 to 13 fields or 15");
        merge(**item, f);
        m_exact = m_exact && row <= m_keywords.Count() && m_keywords.at(row) == *item &&
                  sameLine(f, ValuesLine(**item, m_google, m_overture).fields());
        return QString();
    }

    // The Google keyword of a row that names its ad group, or the FindWhat listing of a row that
    // names its web site. A keyword of a settings file of an earlier version (on FindWhat: a
    // listing whose text stands on no other web site) is held under its text alone: the row places
    // it (its ids are taken over with the stored values), and it is held under its place from then
    // on.
    const std::shared_ptr<clsKeyword>* placed(int row, const QString& text, const SharedText& campaign,
                                              const SharedText& group)
    {
        if (const std::shared_ptr<clsKeyword>* item = m_keywords.findAt(
                row, KeywordCollection::Key(clsKeywords::placeHead(campaign.text(), group.text()), text)))
            return item;
        return m_overWrite ? clsKeywords::place(m_keywords, text, campaign, group)
                           : clsKeywords::unplaced(m_keywords, text);
    }

    // The row's values into the keyword.
    void merge(clsKeyword& k, const Fields& f)
    {
        using F = clsKeyword::Field;
        const qsizetype n = f.size();
        k.setField(F::NextBid, rds(f, 4));
        k.setField(F::Status, m_texts.take(f, 11));
        if (m_overWrite) {
            k.setField(F::CurBid, rds(f, 3));
            if (k.NewBid().isEmpty())
                k.setNewBid(NumberText::fileText(pa(k.CurBid())));
            k.setField(F::CurPos, m_texts.take(f, 10));
            if (m_google) {
                k.setField(F::Count, m_texts.take(f, 2));
                k.setField(F::FirstBid, m_texts.take(f, 5));
                k.setField(F::SecondBid, m_texts.take(f, 6));
                k.setField(F::ThirdBid, m_texts.take(f, 7));
                k.setField(F::FourthBid, m_texts.take(f, 8));
                k.setField(F::FifthBid, m_texts.take(f, 9));
            } else {
                if (pa(f[4]) > 0.0f)
                    k.setField(F::FirstBid, rds(f, 5));
                k.setField(F::SecondBid, rds(f, 6));
                k.setField(F::ThirdBid, rds(f, 7));
                k.setField(F::FourthBid, rds(f, 8));
                k.setField(F::FifthBid, rds(f, 9));
            }
            if (n >= 12) {
                // The id the keyword holds already (a Google keyword's ad group, named by both
                // files) keeps its text, which the other keywords of its ad group share.
                const SharedText& held = k.field(F::ListingId);
                k.setField(F::ListingId, !held.isNull() && sameText(held.text(), f[11]) ? SharedText(held)
                                                                                        : FieldTexts::unique(f, 12));
            }
            if (n >= 13)
                k.setField(m_overture ? F::Category : F::WebsiteID, m_texts.take(f, 13));
            if (n >= 15) {
                k.setField(F::ConvRate, m_texts.take(f, 14));
                k.setField(F::CostConv, m_texts.take(f, 15));
            }
        } else if (m_everyBid) {
            k.setField(F::FirstBid, rds(f, 5));
            k.setField(F::SecondBid, rds(f, 6));
            k.setField(F::ThirdBid, m_texts.take(f, 7));
            k.setField(F::FourthBid, rds(f, 8));
            k.setField(F::FifthBid, rds(f, 9));
        } else if (!m_noBid) {
            k.setField(F::SecondBid, rds(f, 6));
            k.setField(F::ThirdBid, rds(f, 7));
            k.setField(F::FourthBid, rds(f, 8));
            k.setField(F::FifthBid, rds(f, 9));
        }
        if (!m_google && pa(k.SecondBid()) > pa(k.FirstBid()))
            k.setField(F::FirstBid, m_amounts.isPlain(k.SecondBid()) ? k.field(F::SecondBid)
                                                                     : m_amounts.removeDollorSign(k.SecondBid()));
    }

    KeywordCollection& m_keywords;
    const bool m_overWrite;
    const bool m_google;
    const bool m_findWhat;
    const bool m_overture;
    const bool m_everyBid;
    const bool m_noBid;
    int m_rows = 0;
    int m_taken = 0;
    bool m_exact = true;
    FieldTexts m_texts;
    Amounts m_amounts;
    RowsReader<std::function<LineOutcome(const Fields&)>> m_reader{
        QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: "),
        [this](const Fields& f) { return LineOutcome{mergeRow(f)}; }};
};

} // namespace

struct clsKeywords::LookupValuesMerge::Work
{
    Work(clsKeywords& keywords, QString sPath) : owner(keywords), path(std::move(sPath)) {}

    clsKeywords& owner;
    WaitCursor wait;
    int skipped = 0;
    QString path;
    std::unique_ptr<TextFileLines> lines;
    std::unique_ptr<ValuesReader> reader;
    bool ended = false;
};

clsKeywords::LookupValuesMerge::LookupValuesMerge(std::unique_ptr<Work> work) : m_work(std::move(work)) {}

clsKeywords::LookupValuesMerge::~LookupValuesMerge() = default;

void clsKeywords::FillKeywordsLookupValue(bool bOverWrite)
{
    const std::unique_ptr<LookupValuesMerge> merge = mergeLookupValues(bOverWrite);
    while (merge && merge->next(INT_MAX)) {
    }
}

std::unique_ptr<clsKeywords::LookupValuesMerge> clsKeywords::mergeLookupValues(bool bOverWrite)
{
    if (m_Keywords.isEmpty())
        return nullptr;
    auto work = std::make_unique<LookupValuesMerge::Work>(*this, valuesFilePath());
    if (work->path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: ") +
                                 folderProblem(m_Engine, m_AccountName));
        work->skipped = 1;
    } else if (!QFileInfo::exists(work->path)) {
        UnreadFiles::noteRead(work->path);
    } else { // a folder in the file's place fails to open, as an unreadable file does
        setStatus(m_context, QStringLiteral("Please wait while loading keywords ..."));
        work->lines = std::make_unique<TextFileLines>(work->path);
        if (work->lines->open())
            work->reader = std::make_unique<ValuesReader>(m_Keywords, m_Engine, bOverWrite);
    }
    return std::unique_ptr<LookupValuesMerge>(new LookupValuesMerge(std::move(work)));
}

bool clsKeywords::LookupValuesMerge::next(int nLines)
{
    Work& w = *m_work;
    if (w.ended)
        return false;
    if (w.reader && !w.reader->readSome(*w.lines, nLines))
        return true;
    clsKeywords& owner = w.owner;
    if (w.reader) {
        w.skipped = w.reader->skipped();
        if (w.reader->exact() && w.skipped == 0)
            owner.m_valuesMark.set(w.path, owner.m_Engine, owner.m_Keywords, clsKeyword::lastStamp());
    }
    // A file not read whole is not loaded: no save replaces it until a read succeeds. One that
    // holds text but not one row of keyword values is kept as a copy before a save replaces it.
    owner.m_valuesNotLoaded = w.lines && w.lines->failed();
    if (w.lines && w.lines->failed()) {
        UnreadFiles::noteFailed(QStringLiteral("frmAutoBid_FillKeywordsValueFromLookup error: "), w.path,
                                w.lines->errorString());
        ++w.skipped;
    } else if (w.lines) {
        UnreadFiles::noteRead(w.path);
        owner.m_valuesNotUnderstood = w.reader && w.reader->rowsTaken() == 0 && UnreadFiles::holdsText(w.path);
    }
    w.wait.restore();
    setStatus(owner.m_context, w.skipped == 0 ? QString() : QStringLiteral("Error occur while loading keywords"));
    w.ended = true;
    return false;
}
