#include "DownloadCopy.h"

#include "Prefetch.h"

DownloadCopy::DownloadCopy(const KeywordCollection* owner)
{
    if (owner)
        m_owners = owner->snapshot();
    m_count = m_owners.Count();
    // Read in the owner's order, by place, the copy rarely needs an index of its own: a key not
    // found at its place is looked up in the owner's index as it is now.
    m_work.putIndexOff();
    if (owner)
        m_work.lookUpIn(*owner);
    m_work.reserve(m_count);
    m_held.reserve(size_t(m_count));
}

namespace {

// The keywords of a collection lie apart on the heap, and a copy or a release of one touches its
// entry, the keyword and the count of the block of its texts (which a copy shares): a pass asks for
// them a few keywords ahead, each step once the step before it has been fetched.
constexpr int entriesAhead = 12;
constexpr int keywordsAhead = 6;
constexpr int textBlocksAhead = 3;

template <typename Keywords> void fetchAhead(const Keywords& keywords, int at)
{
    const int n = keywords.Count();
    if (at + entriesAhead <= n)
        prefetchMemory(&keywords.at(at + entriesAhead));
    if (at + keywordsAhead <= n) {
        if (const clsKeyword* keyword = keywords.at(at + keywordsAhead).get())
            keyword->prefetchRecord();
    }
    if (at + textBlocksAhead <= n) {
        if (const clsKeyword* keyword = keywords.at(at + textBlocksAhead).get())
            keyword->prefetchTextBlock();
    }
}

} // namespace

bool DownloadCopy::copySome(SteppedWork::Slice& slice)
{
    const auto copyOf = [](const std::shared_ptr<clsKeyword>& item) {
        return item ? std::make_shared<clsKeyword>(std::as_const(*item)) : item;
    };
    while (m_copied < m_count) {
        fetchAhead(m_owners, m_copied + 1);
        ++m_copied;
        m_work.appendCopied(m_owners, m_copied, copyOf);
        m_held.push_back(m_work.at(m_copied).get());
        if (slice.due())
            break;
    }
    return m_copied == m_count;
}

qsizetype DownloadCopy::heldOf(int at, const clsKeyword* item, const KeywordCollection::Key& key)
{
    // The download keeps the copied keywords where they were and adds new ones after them, so a
    // keyword is nearly always found at its own place.
    if (at >= 1 && at <= int(m_held.size()) && m_held[size_t(at - 1)] == item)
        return at - 1;
    // Elsewhere: the copy itself (whatever key it has now), else what was copied under its key.
    if (!m_heldByItem) {
        m_heldByItem.emplace();
        for (size_t i = 0; i < m_held.size(); ++i)
            m_heldByItem->emplace(m_held[i], i);
    }
    if (const auto it = m_heldByItem->find(item); item && it != m_heldByItem->end())
        return qsizetype(it->second);
    return heldUnder(key);
}

qsizetype DownloadCopy::heldUnder(const KeywordCollection::Key& key)
{
    if (key.isEmpty())
        return -1;
    if (!m_heldByKey) {
        m_heldByKey.emplace();
        for (size_t i = 0; i < m_held.size(); ++i)
            m_heldByKey->Add(i, m_owners.keyPartsAt(int(i) + 1));
    }
    const size_t* i = m_heldByKey->find(key);
    return i ? qsizetype(*i) : -1;
}

std::shared_ptr<clsKeyword>* DownloadCopy::moveOwners(KeywordCollection& owner, qsizetype held,
                                                      const KeywordCollection::Key& key)
{
    const std::shared_ptr<clsKeyword>& original = m_owners.at(int(held) + 1);
    // Where the owner holds its keyword now: under its key as copied, or where it was put aside.
    KeywordCollection::Key now = m_owners.keyPartsAt(int(held) + 1);
    if (const auto aside = m_aside.find(original.get()); aside != m_aside.end()) {
        now = aside->second;
        m_aside.erase(aside);
    }
    std::shared_ptr<clsKeyword>* mine = owner.find(now);
    if (!mine || *mine != original)
        return nullptr; // the owner removed it, or holds another keyword there now
    // The new key held by another of the owner's keywords as copied, whose own copy is under
    // another key (the keys of the copy are unique): renamed or moved on the engine too, it
    // follows when its copy is merged (names swapped, or a chain of renames). Until then it is put
    // aside under a key no name makes.
    if (std::shared_ptr<clsKeyword>* other = owner.find(key); other && *other != original) {
        const qsizetype otherHeld = heldUnder(key);
        if (otherHeld < 0 || m_owners.at(int(otherHeld) + 1) != *other)
            return nullptr; // the owner's own keyword under that key: the copy's answer goes there
        const KeywordCollection::Key aside(QChar(0x1c) + QString::number(++m_asideCount) + QChar(0x1c), key.tail);
        if (!owner.rekey(key, aside))
            return nullptr;
        m_aside.emplace(other->get(), aside);
    }
    if (!owner.rekey(now, key))
        return nullptr;
    return owner.find(key);
}

void DownloadCopy::mergeOne(KeywordCollection& owner, int at, const std::shared_ptr<clsKeyword>& item,
                            const KeywordCollection::Key& key)
{
    if (const qsizetype held = heldOf(at, item.get(), key); held >= 0) {
        const bool copy = m_held[size_t(held)] == item.get();
        const KeywordCollection::Key& was = m_owners.keyPartsAt(int(held) + 1);
        const bool moved = copy && !(was == key);
        // A copy the engine's answer left as it was has nothing to give: the owner's keyword is not
        // looked up.
        if (copy && !moved && !item->hasEngineChanges())
            return;
        std::shared_ptr<clsKeyword>* mine = nullptr;
        // The download placed a keyword held under its text alone, or found it under another name
        // or place (renamed or moved on the engine): the owner's own keyword goes there.
        if (moved)
            mine = moveOwners(owner, held, key);
        const bool rekeyed = mine != nullptr;
        if (!mine)
            mine = owner.findAt(at, key);
        if (!mine || !*mine)
            return; // the owner removed it while the download ran
        if (rekeyed && (*mine)->Keyword() != item->Keyword())
            (*mine)->setKeyword(item->Keyword());
        if (copy)
            (*mine)->takeEngineChanges(*item);
        else // the download put a keyword of its own in the copy's place
            (*mine)->takeEngineAnswer(clsKeyword(), *item);
    } else if (!owner.Add(item, key)) {
        // New to the download, but the owner took that key meanwhile.
        if (std::shared_ptr<clsKeyword>* mine = owner.find(key); mine && *mine)
            (*mine)->takeEngineAnswer(clsKeyword(), *item);
    }
}

void DownloadCopy::bringBackAside(KeywordCollection& owner)
{
    // A keyword put aside whose copy did not follow (the download let it go) goes back under its key.
    for (const auto& [keyword, aside] : m_aside) {
        for (int i = 1; i <= m_owners.Count(); ++i) {
            if (m_owners.at(i).get() == keyword) {
                owner.rekey(aside, m_owners.keyPartsAt(i));
                break;
            }
        }
    }
    m_aside.clear();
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
        // The copy is read by place from here on: the index of its keys that the download made is
        // let go in one pass, not key by key as each keyword goes, and the owner's index it looked
        // up in is the owner's alone again before the owner adds to it.
        m_work.putIndexOff();
        // What the copy holds beyond the owner's keywords is mostly new. Room for them is made at
        // once when they would make the index grow anyway (reserving rebuilds the index).
        const int added = m_work.Count() - int(m_held.size());
        if (added > owner.Count())
            owner.reserve(owner.Count() + added);
    }
    // The copy is taken apart from its start: each keyword, its entry and the copy made of it go
    // as soon as it has been merged.
    while (!m_work.isEmpty()) {
        fetchAhead(m_work, 1);
        const int at = ++m_merged;
        const KeywordCollection::Key& key = m_work.keyPartsAt(1);
        if (const std::shared_ptr<clsKeyword>& item = m_work.at(1))
            mergeOne(owner, at, item, key);
        m_work.removeFirst(1);
        if (slice.due())
            break;
    }
    if (!m_work.isEmpty())
        return false;
    bringBackAside(owner);
    m_owners = {}; // the owner's list of keywords is its own again
    return true;
}

bool DownloadCopy::letGoSome(SteppedWork::Slice& slice)
{
    // From the end, where nothing moves: each keyword's entry and the key held for it go at once;
    // the index of the keys, in one pass first.
    m_work.putIndexOff();
    while (!m_work.isEmpty()) {
        m_work.removeLast(1);
        if (m_held.size() > size_t(m_work.Count()))
            m_held.pop_back();
        if (slice.due())
            break;
    }
    if (!m_work.isEmpty())
        return false;
    m_held.clear();
    m_heldByKey.reset();
    m_heldByItem.reset();
    m_aside.clear();
    m_owners = {};
    m_count = m_copied = m_merged = 0;
    return true;
}
