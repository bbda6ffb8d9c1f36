#include "DownloadCopy.h"

#include "Prefetch.h"

DownloadCopy::DownloadCopy(const KeywordCollection* owner)
{
    // Read in the owner's order, by place, the copy rarely needs an index of its own.
    if (owner)
        m_work = owner->copiedIndexLater([](const std::shared_ptr<clsKeyword>& item) { return item; });
    m_held.reserve(size_t(m_work.Count()));
}

namespace {

// The keywords of a collection lie apart on the heap, and a copy or a release of one touches its
// entry, the keyword and the nodes of its texts: a pass asks for them a few keywords ahead, each
// step once the step before it has been fetched.
constexpr int entriesAhead = 12;
constexpr int keywordsAhead = 6;
constexpr int textsAhead = 3;

void fetchAhead(const KeywordCollection& keywords, int at)
{
    const int n = keywords.Count();
    if (at + entriesAhead <= n)
        prefetchMemory(&keywords.at(at + entriesAhead));
    if (at + keywordsAhead <= n) {
        if (const clsKeyword* keyword = keywords.at(at + keywordsAhead).get()) {
            const char* bytes = reinterpret_cast<const char*>(keyword);
            for (size_t line = 0; line < sizeof(clsKeyword); line += 64)
                prefetchMemory(bytes + line);
        }
    }
    if (at + textsAhead <= n) {
        if (const clsKeyword* keyword = keywords.at(at + textsAhead).get())
            keyword->prefetchTexts();
    }
}

} // namespace

bool DownloadCopy::copySome(SteppedWork::Slice& slice)
{
    while (m_copied < m_work.Count()) {
        fetchAhead(m_work, m_copied + 1);
        ++m_copied;
        std::shared_ptr<clsKeyword>& item = m_work.at(m_copied);
        if (item)
            item = std::make_shared<clsKeyword>(std::as_const(*item));
        m_held.push_back(Held{m_work.keyAt(m_copied), item.get()});
        if (slice.due())
            return m_copied == m_work.Count();
    }
    return true;
}

const DownloadCopy::Held* DownloadCopy::heldOf(int at, const clsKeyword* item, const QString& key)
{
    // The download keeps the copied keywords where they were and adds new ones after them, so a
    // keyword is nearly always found at its own place.
    if (at <= int(m_held.size()) && m_held[size_t(at - 1)].copy == item)
        return &m_held[size_t(at - 1)];
    if (key.isEmpty())
        return nullptr;
    if (!m_heldByKey) {
        m_heldByKey.emplace();
        for (size_t i = 0; i < m_held.size(); ++i)
            m_heldByKey->Add(i, m_held[i].key);
    }
    const size_t* i = m_heldByKey->find(key);
    return i ? &m_held[*i] : nullptr;
}

bool DownloadCopy::mergeSome(KeywordCollection& owner, SteppedWork::Slice& slice)
{
    if (m_merged == 0 && m_held.empty() && owner.isEmpty()) {
        // Everything read is new and nobody added a keyword meanwhile: the copy is the result.
        owner = std::move(m_work);
        m_work.clear();
        return true;
    }
    if (m_merged == 0) {
        // What the copy holds beyond the owner's keywords is mostly new. Room for them is made at
        // once when they would make the index grow anyway (reserving rebuilds the index).
        const int added = m_work.Count() - int(m_held.size());
        if (added > owner.Count())
            owner.reserve(owner.Count() + added);
    }
    while (m_merged < m_work.Count()) {
        fetchAhead(m_work, m_merged + 1);
        const int at = ++m_merged;
        std::shared_ptr<clsKeyword>& item = m_work.at(at);
        const QString key = m_work.keyAt(at);
        if (!item)
            continue;
        if (const Held* held = heldOf(at, item.get(), key)) {
            std::shared_ptr<clsKeyword>* mine = owner.findAt(at, key);
            if (mine && *mine && held->copy == item.get())
                (*mine)->takeEngineChanges(*item);
            else if (mine && *mine) // the download put a keyword of its own in the copy's place
                (*mine)->takeEngineAnswer(clsKeyword(), *item);
            // else the owner removed it while the download ran
            item.reset();
        } else if (!owner.Add(item, key)) {
            // New to the download, but the owner took that key meanwhile.
            if (std::shared_ptr<clsKeyword>* mine = owner.find(key); mine && *mine)
                (*mine)->takeEngineAnswer(clsKeyword(), *item);
        }
        if (slice.due())
            return m_merged == m_work.Count();
    }
    return true;
}

bool DownloadCopy::letGoSome(SteppedWork::Slice& slice)
{
    while (m_letGo < m_work.Count()) {
        m_work.at(++m_letGo).reset();
        if (slice.due())
            return false;
    }
    m_work.clear();
    m_held.clear();
    m_heldByKey.reset();
    m_copied = m_merged = m_letGo = 0;
    return true;
}
