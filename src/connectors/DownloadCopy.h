#pragma once

#include "SteppedWork.h"
#include "clsKeyword.h"
#include "clsKeywords.h"

#include <optional>
#include <unordered_map>
#include <vector>

// The copy of the owner's keywords that a download reads into, and the merge of what it read back
// into the owner's keywords. Both are done a slice at a time (SteppedWork::Slice), so a large
// account's copy and merge let the event loop go on between slices; the owner may change its
// keywords between them, as it may while the download waits.
//
// The copy begins with a snapshot of the owner's list of keywords, which costs no pass over them;
// copySome() then makes the copy from it in the owner's order, each keyword an object of its own,
// so every keyword is copied whole at one moment. The snapshot is kept until the merge has ended,
// for the keys the keywords were copied under (the owner's list stays shared with it meanwhile, so
// the owner's first addition, removal or reordering in that time copies its list of entries once). The download reads
// into keywords() only once the copy is complete, and may change its keyword objects in place or add new ones: a copied
// keyword itself tells which fields of an engine's answer it was given since it was copied
// (clsKeyword::takeEngineChanges), so nothing else is kept of the values as they were.
//
// mergeSome() then goes through the copy: a keyword copied from the owner's gives the owner's
// keyword under its key what the engine's answer changed (takeEngineChanges), or nothing when the
// owner no longer holds that key (a keyword the download moved to another key, renamed or moved on
// the engine, takes the owner's own keyword along: re-keyed, with the copy's text, also where
// another keyword of the owner held that key and moves on itself, as names swapped or renamed in a
// chain make it); a keyword new to the
// download is added to the owner at the end, or, when the owner took its key meanwhile, gives the
// owner's keyword the engine's answer. Each
// keyword the copy made is let go as soon as it has been merged; letGoSome() lets go of the rest.
class DownloadCopy
{
public:
    // A copy of the owner's keywords; an empty one for none.
    explicit DownloadCopy(const KeywordCollection* owner);

    // Copies keywords until the slice is due; true once every keyword is the copy's own.
    bool copySome(SteppedWork::Slice& slice);
    bool copied() const { return m_copied == m_count; }
    // The keywords the copy is of: the owner's as it began.
    int count() const { return m_count; }
    KeywordCollection& keywords() { return m_work; }

    // Merges keywords into the owner's until the slice is due; true once all are merged. The owner
    // is the same collection at every call.
    bool mergeSome(KeywordCollection& owner, SteppedWork::Slice& slice);

    // Lets go of the keywords the copy still holds until the slice is due; true once the copy is
    // empty (what is left of a large copy would otherwise be let go in one block).
    bool letGoSome(SteppedWork::Slice& slice);

private:
    // The place in m_held (from 0) of what the keyword at the 1-based place held when it was
    // copied: -1 for a keyword new to the download.
    qsizetype heldOf(int at, const clsKeyword* item, const KeywordCollection::Key& key);
    // The place in m_held of the keyword copied under the key; -1 for none.
    qsizetype heldUnder(const KeywordCollection::Key& key);
    // Merges the keyword the copy holds at the 1-based place (counted from the copy's start as
    // the download left it) into the owner's.
    void mergeOne(KeywordCollection& owner, int at, const std::shared_ptr<clsKeyword>& item,
                  const KeywordCollection::Key& key);
    // The owner's keyword copied at the place `held` (from 0), put under the key its copy moved to
    // (what it is, not what its key says, goes there: names swapped on the engine swap no two
    // keywords); nullptr when the owner no longer holds it, or holds another keyword of its own
    // under the new key.
    std::shared_ptr<clsKeyword>* moveOwners(KeywordCollection& owner, qsizetype held,
                                            const KeywordCollection::Key& key);
    // At the merge's end: what was put aside and not claimed goes back under its key.
    void bringBackAside(KeywordCollection& owner);

    // The owner's keywords and their keys as the copy began, until the merge has ended.
    KeywordCollection::Snapshot m_owners;
    KeywordCollection m_work;
    // The copy's own object for each of the owner's keywords (nullptr for an empty entry), in the
    // snapshot's order.
    std::vector<const clsKeyword*> m_held;
    // The held keywords by key, made when a keyword is not found at its own place.
    std::optional<KeyedCollection<size_t>> m_heldByKey;
    // The places of the copy's own objects, made when a copy is not found at its own place.
    std::optional<std::unordered_map<const clsKeyword*, size_t>> m_heldByItem;
    // The owner's keywords put aside while the keyword whose copy moved to their key moves there,
    // under the key each was put aside under, until their own copies are merged.
    std::unordered_map<const clsKeyword*, KeywordCollection::Key> m_aside;
    int m_asideCount = 0;
    int m_count = 0;
    int m_copied = 0;
    int m_merged = 0;
};
