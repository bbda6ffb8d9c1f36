#pragma once

#include "Prefetch.h"

#include <QHash>
#include <QHashSeed>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// The keyed collection the model classes are built on: items in insertion order, indexed from 1,
// with optional text keys that are unique and match without regard to letter case. Items may be
// inserted before or after a given position.
//
// Costs: a lookup by key, adding at the end and removing by key take constant time (the index keeps
// each key's hash: growing it reads no key's text again); the position of
// a key (indexOf) takes constant time while the collection is not changed in front of that key, and
// one pass over the items after such a change. Removing many keys one after the other is linear in
// all: removed items leave a gap that the next access by position closes, in one pass for all of them.
template <typename T> class KeyedCollection
{
    struct Entry;

public:
    // The items and their keys in order as they stood at one moment, kept so while the collection
    // goes on changing: taking one costs no pass over the items (the collection's list of entries
    // is shared until the collection next adds, removes or reorders an item). An item given a new
    // value in place through at() meanwhile shows that value; an item removed meanwhile stays.
    class Snapshot
    {
    public:
        Snapshot() = default;
        int Count() const { return int(m_entries.size()); }
        // The item and the key at a 1-based position, which must exist.
        const T& at(int index) const { return m_entries[index - 1]->item; }
        const QString& keyAt(int index) const { return m_entries[index - 1]->key; }

    private:
        friend class KeyedCollection;
        explicit Snapshot(const QList<std::shared_ptr<Entry>>& entries) : m_entries(entries) {}
        QList<std::shared_ptr<Entry>> m_entries;
    };

    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection& other) { *this = other; }
    KeyedCollection& operator=(const KeyedCollection& other)
    {
        if (this == &other)
            return *this;
        *this = other.copied([](const T& item) { return item; });
        return *this;
    }
    KeyedCollection(KeyedCollection&& other) noexcept { swap(other); }
    KeyedCollection& operator=(KeyedCollection&& other) noexcept
    {
        KeyedCollection taken(std::move(other));
        swap(taken);
        return *this;
    }
    void swap(KeyedCollection& other) noexcept
    {
        m_items.swap(other.m_items);
        m_index.swap(other.m_index);
        std::swap(m_removed, other.m_removed);
        std::swap(m_placed, other.m_placed);
        std::swap(m_indexLater, other.m_indexLater);
        m_lookUpIn.swap(other.m_lookUpIn);
    }

    int Count() const { return int(m_items.size() - m_removed); }
    bool isEmpty() const { return Count() == 0; }

    // A collection of the same keys in the same order, each item made by make(item). The keys are
    // taken as they are: nothing is folded or hashed again.
    template <typename Make> KeyedCollection copied(Make make) const
    {
        KeyedCollection copy;
        copy.reserve(Count());
        for (const auto& e : std::as_const(m_items)) {
            if (e->removed)
                continue;
            const qsizetype at = copy.m_items.size();
            auto entry = std::make_shared<Entry>(Entry{e->key, make(std::as_const(e->item)), at, false, e->folded});
            if (!entry->folded.isEmpty())
                copy.m_index.insert(entry->folded, entry.get());
            copy.m_items.append(std::move(entry));
        }
        copy.m_placed = copy.m_items.size();
        return copy;
    }

    // As copied(), with the index of the keys made only when the copy first needs it (a lookup or
    // a removal by key, an addition): a copy read and changed by place only, in the order held,
    // never makes it, nor lets it go.
    template <typename Make> KeyedCollection copiedIndexLater(Make make) const
    {
        const Snapshot from = snapshot();
        KeyedCollection copy;
        copy.putIndexOff();
        copy.reserve(from.Count());
        for (int i = 1; i <= from.Count(); ++i)
            copy.appendCopied(from, i, make);
        return copy;
    }

    // The items and keys as they stand now, kept so (see Snapshot).
    Snapshot snapshot() const
    {
        settle();
        return Snapshot(m_items);
    }

    // The index of the keys is made only when the collection first needs it: a lookup or a removal
    // by key, an addition. A collection read and changed by place only never makes it.
    void putIndexOff()
    {
        m_index.clear();
        m_lookUpIn.reset();
        m_indexLater = true;
    }

    // A copy of `from` made by appendCopied in its order from a snapshot taken now, whose index is
    // put off, finds its keys through the index `from` holds now (kept with its entries, both
    // shared, so this costs no pass) instead of making an index of its own: a key is looked up
    // there, and the item at the place it gave is this collection's when it is under the same key.
    // Anything else (a key not found so, an addition, a removal) makes the index as before.
    // Nothing is borrowed from a collection without an index.
    void lookUpIn(const KeyedCollection& from)
    {
        Q_ASSERT(m_indexLater && m_items.isEmpty());
        from.settle();
        if (from.m_indexLater || from.m_index.isEmpty())
            return;
        m_lookUpIn = std::make_unique<Borrowed>(Borrowed{from.m_index, from.m_items});
    }

    // Adds at the end the item at a 1-based position of the snapshot, made by make(item), under
    // the snapshot's key for it, taken as it is: nothing is folded or hashed again. The index of
    // the keys must have been put off (putIndexOff), and the key must not be held here already: a
    // copy of a snapshot is made so, an item at a time, in the snapshot's order.
    template <typename Make> void appendCopied(const Snapshot& from, int index, Make make)
    {
        Q_ASSERT(m_indexLater);
        const Entry& e = *from.m_entries[index - 1];
        const qsizetype at = m_items.size();
        if (m_lookUpIn && (at >= m_lookUpIn->entries.size() || std::as_const(m_lookUpIn->entries)[at].get() != &e))
            m_lookUpIn.reset(); // not a copy in the order of the collection looked up in
        m_items.append(std::make_shared<Entry>(Entry{e.key, make(std::as_const(e.item)), at, false, e.folded}));
        if (at <= m_placed)
            m_placed = at + 1;
    }

    // Makes room for n items, so that adding up to n items grows nothing.
    void reserve(int n)
    {
        m_items.reserve(n);
        if (!m_indexLater)
            m_index.reserve(n);
    }

    // Adds an item at the end, or before/after the 1-based position given (one of them, not both).
    // False when the key is already taken or the position does not exist; nothing is added then.
    bool Add(const T& item, const QString& key = QString(), int before = 0, int after = 0)
    {
        if (before != 0 && after != 0)
            return false;
        makeIndex();
        if (before != 0 || after != 0)
            settle();
        qsizetype at = m_items.size();
        if (before != 0) {
            if (before < 1 || before > Count())
                return false;
            at = before - 1;
        } else if (after != 0) {
            if (after < 1 || after > Count())
                return false;
            at = after;
        }
        // The entry keeps the folded key (sharing the index's copy), so removing it folds nothing.
        auto entry = std::make_shared<Entry>(Entry{key, item, at, false, key.isEmpty() ? Folded() : Folded(key)});
        if (!key.isEmpty()) {
            Entry*& slot = m_index[entry->folded]; // one lookup finds or makes the slot
            if (slot)
                return false;
            slot = entry.get();
        }
        m_items.insert(at, entry);
        // The items before it keep their places; those after it moved one up.
        if (at <= m_placed)
            m_placed = at + 1;
        return true;
    }

    // The item under a key; when the key is free, the item given, added at the end under it. One
    // lookup either way; the second value tells whether the item was added. An empty key finds
    // nothing and adds nothing: {nullptr, false}. The pointer holds until that item is removed.
    std::pair<T*, bool> addOrFind(const QString& key, const T& item)
    {
        const auto [entry, added] = addOrFindEntry(key, item);
        return {entry ? &entry->item : nullptr, added};
    }

    // As addOrFind, looking first at the 1-based position *at, where a list read in the order the
    // collection holds it finds each key. *at then moves to the place after the item found or
    // added; it stays when the item stands where its place is not counted yet.
    std::pair<T*, bool> addOrFindAt(int* at, const QString& key, const T& item)
    {
        if (!key.isEmpty() && *at >= 1 && *at <= Count()) {
            Entry* e = entryAt(*at);
            if (e->key == key) {
                ++*at;
                return {&e->item, false};
            }
        }
        const auto [entry, added] = addOrFindEntry(key, item);
        if (entry && isPlaced(entry))
            *at = int(entry->pos) + 2;
        return {entry ? &entry->item : nullptr, added};
    }

    bool Exists(const QString& key) const { return entryOf(key) != nullptr; }

    // The item at a 1-based position; nothing when there is none.
    std::optional<T> Item(int index) const
    {
        if (index < 1 || index > Count())
            return std::nullopt;
        return entryAt(index)->item;
    }

    // The item under a key; nothing when there is none.
    std::optional<T> Item(const QString& key) const
    {
        const Entry* e = entryOf(key);
        return e ? std::optional<T>(e->item) : std::nullopt;
    }

    // The item under a key, to read or change in place; nullptr when there is none. The pointer
    // holds until that item is removed.
    T* find(const QString& key)
    {
        Entry* e = entryOf(key);
        return e ? &e->item : nullptr;
    }
    const T* find(const QString& key) const { return const_cast<KeyedCollection*>(this)->find(key); }

    // The item under a key, as find(), looked for first at a 1-based position where it is likely to
    // be (in a copy made in order): no lookup when it is there.
    T* findAt(int index, const QString& key)
    {
        if (!key.isEmpty() && index >= 1 && index <= Count()) {
            Entry* e = entryAt(index);
            if (e->key == key)
                return &e->item;
        }
        return find(key);
    }
    const T* findAt(int index, const QString& key) const
    {
        return const_cast<KeyedCollection*>(this)->findAt(index, key);
    }

    // The item at a position, which must exist.
    const T& at(int index) const { return entryAt(index)->item; }
    T& at(int index) { return entryAt(index)->item; }

    // The key an item was added under ("" for none); the reference holds until that item is removed.
    const QString& keyAt(int index) const { return entryAt(index)->key; }

    // The 1-based position of the item under a key, 0 when there is none. Callers that want only
    // the item use find() or Item(key), which never count positions.
    int indexOf(const QString& key) const
    {
        const Entry* e = entryOf(key);
        if (!e)
            return 0;
        if (!isPlaced(e))
            settle();
        return int(e->pos + 1);
    }

    // Puts the item under a key under another key, in its place: false when no item is under the
    // first key or another item holds the second (nothing changes then). A snapshot taken before
    // keeps the item under its former key.
    bool rekey(const QString& key, const QString& newKey)
    {
        if (newKey.isEmpty())
            return false;
        Entry* e = entryOf(key);
        if (!e)
            return false;
        makeIndex();
        m_lookUpIn.reset();
        Folded folded(newKey);
        Entry*& slot = m_index[folded];
        if (slot && slot != e)
            return false;
        if (!(folded == e->folded))
            m_index.remove(e->folded);
        settle();
        auto entry = std::make_shared<Entry>(Entry{newKey, e->item, e->pos, false, std::move(folded)});
        m_index[entry->folded] = entry.get();
        m_items[e->pos] = std::move(entry);
        return true;
    }

    bool Remove(int index)
    {
        if (index < 1 || index > Count())
            return false;
        drop(*entryAt(index));
        return true;
    }

    bool Remove(const QString& key)
    {
        Entry* e = entryOf(key);
        if (!e)
            return false;
        drop(*e);
        return true;
    }

    // Removes every item the predicate holds for, in one pass over the items in order (the predicate
    // meets them in the order of the collection); the number removed.
    template <typename Predicate> int RemoveIf(Predicate pred)
    {
        int n = 0;
        for (const auto& e : std::as_const(m_items)) {
            if (!e->removed && pred(std::as_const(e->item))) {
                drop(*e);
                ++n;
            }
        }
        return n;
    }

    // Removes the first n items (every item when there are fewer), as removing each by place would,
    // without going over the items after them: their places are counted again when next needed.
    // A collection taken apart from its start, an item or a few at a time, so costs one pass.
    void removeFirst(int n)
    {
        if (m_removed != 0)
            settle();
        const qsizetype k = std::clamp<qsizetype>(n, 0, m_items.size());
        if (!m_indexLater) {
            for (qsizetype i = 0; i < k; ++i) {
                const Entry& e = *std::as_const(m_items)[i];
                if (!e.folded.isEmpty())
                    m_index.remove(e.folded);
            }
        }
        m_lookUpIn.reset();
        // The list lets go of its first entries by moving its start: nothing after them moves.
        m_items.erase(m_items.begin(), m_items.begin() + k);
        m_placed = 0;
    }

    // Removes the last n items (every item when there are fewer), as removing each by place would.
    // Nothing after them moves, so a large collection can be let go of a part at a time this way;
    // each call asks for the entry it will reach some calls later, as a walk asks ahead.
    void removeLast(int n)
    {
        if (m_removed != 0)
            settle();
        const qsizetype count = m_items.size();
        const qsizetype from = count - std::clamp<qsizetype>(n, 0, count);
        constexpr qsizetype entriesAhead = 16;
        for (qsizetype i = count - 1; i >= from; --i) {
            if (i >= entriesAhead)
                prefetchMemory(std::as_const(m_items)[i - entriesAhead].get());
            const std::shared_ptr<Entry>& e = std::as_const(m_items)[i];
            if (!m_indexLater && !e->folded.isEmpty())
                m_index.remove(e->folded);
        }
        m_lookUpIn.reset();
        m_items.erase(m_items.begin() + from, m_items.end());
        m_placed = std::min(m_placed, from);
    }

    void clear()
    {
        m_items.clear();
        m_index.clear();
        m_removed = 0;
        m_placed = 0;
        m_indexLater = false;
        m_lookUpIn.reset();
    }

    // Calls f(item) for every item, in order. The entries lie apart on the heap: the walk fetches
    // those a few places ahead while f runs, and calls ahead(item) for the item half as far ahead,
    // whose entry is there by then, to fetch what f will read of it.
    template <typename F, typename Ahead> void forEach(F f, Ahead ahead) const
    {
        if (m_removed != 0)
            settle();
        forEach(0, m_items.size(), f, ahead);
    }
    // The same walk over the items at positions [from, to) only (from 0; within the collection).
    template <typename F, typename Ahead> void forEach(qsizetype from, qsizetype to, F f, Ahead ahead) const
    {
        if (m_removed != 0)
            settle();
        constexpr qsizetype entriesAhead = 16;
        constexpr qsizetype itemsAhead = 8;
        const QList<std::shared_ptr<Entry>>& entries = m_items;
        for (qsizetype i = from; i < to; ++i) {
            if (i + entriesAhead < to)
                prefetchMemory(&entries[i + entriesAhead]->item);
            if (i + itemsAhead < to)
                ahead(std::as_const(entries[i + itemsAhead]->item));
            f(std::as_const(entries[i]->item));
        }
    }
    template <typename F> void forEach(F f) const
    {
        forEach(f, [](const T&) {});
    }

    // The items in order, for range-for.
    QList<T> items() const
    {
        QList<T> out;
        out.reserve(Count());
        for (const auto& e : std::as_const(m_items)) {
            if (!e->removed)
                out.append(e->item);
        }
        return out;
    }

private:
    // A key as the index holds it: case-folded, with its hash. Keys are compared by their hashes
    // first, so the index grows and probes without reading the texts of other keys.
    struct Folded
    {
        QString text;
        size_t hash = 0;

        Folded() = default;
        explicit Folded(const QString& key) : text(key.toCaseFolded()), hash(qHash(text, QHashSeed::globalSeed())) {}
        bool isEmpty() const { return text.isEmpty(); }
        friend bool operator==(const Folded& a, const Folded& b) { return a.hash == b.hash && a.text == b.text; }
        // The hash was taken with the process's seed when the key was made.
        friend size_t qHash(const Folded& key, size_t) noexcept { return key.hash; }
    };

    struct Entry
    {
        QString key;
        T item;
        qsizetype pos; // its place in m_items when it was last counted
        bool removed = false;
        Folded folded; // the key as the index holds it
    };

    Entry* entryOf(const QString& key) const
    {
        if (key.isEmpty())
            return nullptr;
        Folded folded(key);
        if (const std::optional<Entry*> borrowed = lookedUpIn(folded))
            return *borrowed;
        makeIndex();
        const auto it = m_index.constFind(folded);
        return it == m_index.cend() ? nullptr : *it;
    }

    // The entry under a key found through the index looked up in (lookUpIn), nullptr for a key that
    // index does not hold (this collection, a copy of a part of its entries, does not hold it
    // either); nothing when that does not tell.
    std::optional<Entry*> lookedUpIn(const Folded& folded) const
    {
        if (!m_lookUpIn)
            return std::nullopt;
        const auto it = m_lookUpIn->index.constFind(folded);
        if (it == m_lookUpIn->index.cend())
            return nullptr;
        const qsizetype at = (*it)->pos;
        if (at < m_items.size() && m_removed == 0) {
            Entry* e = std::as_const(m_items)[at].get();
            if (e->folded == folded)
                return e;
        }
        return at >= m_items.size() && m_removed == 0 && at < m_lookUpIn->entries.size() &&
                       std::as_const(m_lookUpIn->entries)[at].get() == *it
                   ? std::optional<Entry*>(nullptr) // not copied yet
                   : std::nullopt;
    }

    // The entry under a key, or a new one at the end for the item given; whether it was added.
    std::pair<Entry*, bool> addOrFindEntry(const QString& key, const T& item)
    {
        if (key.isEmpty())
            return {nullptr, false};
        Folded folded(key);
        if (const std::optional<Entry*> borrowed = lookedUpIn(folded); borrowed && *borrowed)
            return {*borrowed, false};
        makeIndex();
        Entry*& slot = m_index[folded]; // finds or makes the slot
        if (slot)
            return {slot, false};
        const qsizetype at = m_items.size();
        auto entry = std::make_shared<Entry>(Entry{key, item, at, false, std::move(folded)});
        slot = entry.get();
        m_items.append(std::move(entry));
        if (at <= m_placed)
            m_placed = at + 1;
        return {slot, true};
    }

    // Whether the entry's counted place is still its place.
    bool isPlaced(const Entry* e) const { return e->pos < m_placed && std::as_const(m_items)[e->pos].get() == e; }

    // The entry at a 1-based position that exists. Removed entries in front of it are let go first.
    Entry* entryAt(int index) const
    {
        if (m_removed != 0 && index - 1 >= m_placed)
            settle();
        return std::as_const(m_items)[index - 1].get();
    }

    // Marks an entry removed and takes its key out; its place is let go at the next settle().
    void drop(Entry& e)
    {
        makeIndex();
        if (!e.folded.isEmpty())
            m_index.remove(e.folded);
        if (isPlaced(&e))
            m_placed = e.pos;
        e.removed = true;
        ++m_removed;
    }

    // Lets go of the removed entries and counts the places of the entries from the first one that
    // may have moved: one pass over the rest of the items.
    void settle() const
    {
        if (m_removed != 0) {
            const auto from = m_items.begin() + m_placed;
            m_items.erase(std::remove_if(from, m_items.end(), [](const auto& e) { return e->removed; }), m_items.end());
            m_removed = 0;
        }
        const QList<std::shared_ptr<Entry>>& entries = m_items;
        for (qsizetype i = m_placed; i < entries.size(); ++i)
            entries[i]->pos = i;
        m_placed = m_items.size();
    }

    // Makes the index of a copy that has put it off (copiedIndexLater).
    void makeIndex() const
    {
        if (!m_indexLater)
            return;
        m_lookUpIn.reset();
        m_indexLater = false;
        m_index.reserve(m_items.size());
        for (const auto& e : std::as_const(m_items)) {
            if (!e->removed && !e->folded.isEmpty())
                m_index.insert(e->folded, e.get());
        }
    }

    // Entries in order; removed ones stay until settle(), all of them at or after m_placed. Shared
    // with the snapshots taken until the list next changes: what only reads it reads it as const,
    // so that the sharing holds.
    mutable QList<std::shared_ptr<Entry>> m_items;
    // The entries by key; m_items owns them. Made when first needed in a copy that puts it off.
    mutable QHash<Folded, Entry*> m_index;
    mutable bool m_indexLater = false;
    // The index a copy finds its keys through until it makes its own (lookUpIn), with the entries
    // it points to.
    struct Borrowed
    {
        QHash<Folded, Entry*> index;
        QList<std::shared_ptr<Entry>> entries;
    };
    mutable std::unique_ptr<Borrowed> m_lookUpIn;
    mutable qsizetype m_removed = 0;
    // The entries before this place are where their pos says and none of them is removed.
    mutable qsizetype m_placed = 0;
};
