#pragma once

#include "MemoryPool.h"
#include "Prefetch.h"

#include <QHash>
#include <QHashSeed>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringBuilder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

// How the keys of a KeyedCollection are compared and hashed.
namespace KeyedCollectionKeys {

// A key's text case-folded as QString::toCaseFolded folds it, in a buffer on the stack: ASCII
// letters on the spot, any other text through QString.
using FoldBuffer = QVarLengthArray<char16_t, 128>;
inline void fold(QStringView head, QStringView tail, FoldBuffer& out)
{
    out.resize(head.size() + tail.size());
    char16_t* to = out.data();
    for (const QStringView part : {head, tail}) {
        for (const QChar c : part) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                QString joined = head.toString();
                joined.append(tail);
                const QString folded = joined.toCaseFolded();
                out.resize(folded.size());
                std::copy_n(folded.utf16(), folded.size(), out.data());
                return;
            }
            *to++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        }
    }
}
// The hash of a key folded, with the process's seed.
inline quint32 hashOf(QStringView head, QStringView tail)
{
    FoldBuffer folded;
    fold(head, tail, folded);
    return quint32(qHash(QStringView(folded.data(), folded.size()), QHashSeed::globalSeed()));
}
// Whether two views hold the same text: one text seen twice (a head shared by the keys of one
// place) is recognised without a look at its characters.
inline bool sameView(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a.data() == b.data() || a == b);
}
// Whether head1 + tail1 is the text head2 + tail2, split where either is.
inline bool joinedEqual(QStringView head1, QStringView tail1, QStringView head2, QStringView tail2)
{
    if (head1.size() + tail1.size() != head2.size() + tail2.size())
        return false;
    if (head1.size() == head2.size())
        return sameView(head1, head2) && sameView(tail1, tail2);
    if (head1.size() > head2.size()) {
        std::swap(head1, head2);
        std::swap(tail1, tail2);
    }
    const qsizetype n = head1.size();
    const qsizetype m = head2.size() - n;
    return head1 == head2.first(n) && tail1.first(m) == head2.sliced(n) && tail1.sliced(m) == tail2;
}
// Whether two keys are one without regard to case.
inline bool sameKey(QStringView head1, QStringView tail1, QStringView head2, QStringView tail2)
{
    if (joinedEqual(head1, tail1, head2, tail2))
        return true;
    FoldBuffer a;
    FoldBuffer b;
    fold(head1, tail1, a);
    fold(head2, tail2, b);
    return QStringView(a.data(), a.size()) == QStringView(b.data(), b.size());
}

} // namespace KeyedCollectionKeys

// A key of a KeyedCollection in two parts, matched as the text head + tail (see KeyedCollection).
// A key given as one text is its tail, with no head.
struct CollectionKey
{
    CollectionKey() = default;
    CollectionKey(const QString& text) : tail(text) {} // NOLINT: a text is a key
    template <typename A, typename B> CollectionKey(const QStringBuilder<A, B>& text) : tail(text) {} // NOLINT
    CollectionKey(const QString& sHead, const QString& sTail) : head(sHead), tail(sTail) {}
    bool isEmpty() const { return head.isEmpty() && tail.isEmpty(); }
    // The key as one text.
    QString text() const { return head.isEmpty() ? tail : head + tail; }
    // The same text, split where either is (not without regard to case).
    friend bool operator==(const CollectionKey& a, const CollectionKey& b)
    {
        return KeyedCollectionKeys::joinedEqual(a.head, a.tail, b.head, b.tail);
    }

    QString head;
    QString tail;
};

// The keyed collection the model classes are built on: items in insertion order, indexed from 1,
// with optional text keys that are unique and match without regard to letter case. Items may be
// inserted before or after a given position.
//
// A key may be given in two parts (Key): a head that the keys of many items share (a place many of
// them stand in, such as an ad group) and a tail of the item's own (its text). It is matched as the
// one text head + tail, but held as the two texts as given, the head once for all the items that
// share it: so a key whose tail shares the item's own text costs the item no text of its own. The
// index holds no copy of any key: each key's hash, and the entry it finds it in.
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
    // A key in two parts, matched as the text head + tail (see above).
    using Key = CollectionKey;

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
        QString keyAt(int index) const { return m_entries[index - 1]->key.text(); }
        const Key& keyPartsAt(int index) const { return m_entries[index - 1]->key; }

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
        m_heads.swap(other.m_heads);
        m_recentHeads.swap(other.m_recentHeads);
    }

    int Count() const { return int(m_items.size() - m_removed); }
    bool isEmpty() const { return Count() == 0; }

    // A collection of the same keys in the same order, each item made by make(item). The keys are
    // taken as they are: nothing is folded or hashed again.
    template <typename Make> KeyedCollection copied(Make make) const
    {
        KeyedCollection copy;
        copy.reserve(Count());
        copy.m_heads = m_heads;
        for (const auto& e : std::as_const(m_items)) {
            if (e->removed)
                continue;
            const qsizetype at = copy.m_items.size();
            auto entry = makeEntry(e->key, make(std::as_const(e->item)), e->hash, at);
            if (!entry->key.isEmpty())
                copy.m_index.insert(slotOf(*entry));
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
        m_items.append(makeEntry(e.key, make(std::as_const(e.item)), e.hash, at));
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
    bool Add(const T& item, const Key& key = Key(), int before = 0, int after = 0)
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
        // The entry keeps the hash of its key, so removing it folds nothing.
        auto entry =
            makeEntry(held(key), item, key.isEmpty() ? 0 : KeyedCollectionKeys::hashOf(key.head, key.tail), at);
        if (!key.isEmpty() && !claim(*entry))
            return false;
        m_items.insert(at, entry);
        // The items before it keep their places; those after it moved one up.
        if (at <= m_placed)
            m_placed = at + 1;
        return true;
    }

    // The item under a key; when the key is free, the item given, added at the end under it. One
    // lookup either way; the second value tells whether the item was added. An empty key finds
    // nothing and adds nothing: {nullptr, false}. The pointer holds until that item is removed.
    std::pair<T*, bool> addOrFind(const Key& key, const T& item)
    {
        const auto [entry, added] = addOrFindEntry(key, item);
        return {entry ? &entry->item : nullptr, added};
    }

    // As addOrFind, looking first at the 1-based position *at, where a list read in the order the
    // collection holds it finds each key. *at then moves to the place after the item found or
    // added; it stays when the item stands where its place is not counted yet.
    std::pair<T*, bool> addOrFindAt(int* at, const Key& key, const T& item)
    {
        if (!key.isEmpty() && *at >= 1 && *at <= Count()) {
            Entry* e = entryAt(*at);
            if (KeyedCollectionKeys::joinedEqual(e->key.head, e->key.tail, key.head, key.tail)) {
                ++*at;
                return {&e->item, false};
            }
        }
        const auto [entry, added] = addOrFindEntry(key, item);
        if (entry && isPlaced(entry))
            *at = int(entry->pos) + 2;
        return {entry ? &entry->item : nullptr, added};
    }

    bool Exists(const QString& key) const { return entryOf({}, key) != nullptr; }
    bool Exists(const Key& key) const { return entryOf(key.head, key.tail) != nullptr; }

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
        const Entry* e = entryOf({}, key);
        return e ? std::optional<T>(e->item) : std::nullopt;
    }

    // The item under a key, to read or change in place; nullptr when there is none. The pointer
    // holds until that item is removed.
    T* find(const QString& key) { return find({}, key); }
    const T* find(const QString& key) const { return const_cast<KeyedCollection*>(this)->find(key); }
    T* find(const Key& key) { return find(key.head, key.tail); }
    const T* find(const Key& key) const { return const_cast<KeyedCollection*>(this)->find(key); }

    // The item under a key, as find(), looked for first at a 1-based position where it is likely to
    // be (in a copy made in order): no lookup when it is there.
    T* findAt(int index, const QString& key) { return findAt(index, {}, key); }
    const T* findAt(int index, const QString& key) const
    {
        return const_cast<KeyedCollection*>(this)->findAt(index, key);
    }
    T* findAt(int index, const Key& key) { return findAt(index, key.head, key.tail); }
    const T* findAt(int index, const Key& key) const { return const_cast<KeyedCollection*>(this)->findAt(index, key); }

    // The item at a position, which must exist.
    const T& at(int index) const { return entryAt(index)->item; }
    T& at(int index) { return entryAt(index)->item; }

    // The key an item was added under ("" for none), as one text and in its parts; the reference
    // holds until that item is removed.
    QString keyAt(int index) const { return entryAt(index)->key.text(); }
    const Key& keyPartsAt(int index) const { return entryAt(index)->key; }

    // The 1-based position of the item under a key, 0 when there is none. Callers that want only
    // the item use find() or Item(key), which never count positions.
    int indexOf(const QString& key) const
    {
        const Entry* e = entryOf({}, key);
        if (!e)
            return 0;
        if (!isPlaced(e))
            settle();
        return int(e->pos + 1);
    }

    // Puts the item under a key under another key, in its place: false when no item is under the
    // first key or another item holds the second (nothing changes then). A snapshot taken before
    // keeps the item under its former key.
    bool rekey(const Key& key, const Key& newKey)
    {
        if (newKey.isEmpty())
            return false;
        Entry* e = entryOf(key.head, key.tail);
        if (!e)
            return false;
        makeIndex();
        m_lookUpIn.reset();
        const quint32 hash = KeyedCollectionKeys::hashOf(newKey.head, newKey.tail);
        const Probe probe{newKey.head, newKey.tail};
        if (const auto it = m_index.constFind(slotOf(probe, hash)); it != m_index.cend() && it->entry() != e)
            return false;
        m_index.remove(slotOf(*e));
        settle();
        auto entry = makeEntry(held(newKey), e->item, hash, qsizetype(e->pos));
        m_index.insert(slotOf(*entry));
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
        Entry* e = entryOf({}, key);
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
                if (!e.key.isEmpty())
                    m_index.remove(slotOf(e));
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
            if (!m_indexLater && !e->key.isEmpty())
                m_index.remove(slotOf(*e));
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
        m_heads.clear();
        m_recentHeads = {};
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
    struct Entry
    {
        Entry(Key k, T i, quint32 h, qsizetype p) : key(std::move(k)), item(std::move(i)), hash(h), pos(quint32(p)) {}
        Key key;
        T item;
        quint32 hash;     // of the key folded (none for no key)
        quint32 pos : 31; // its place in m_items when it was last counted
        quint32 removed : 1 = 0;
    };

    // An entry is made for every item of a large collection as it is filled: from the pool.
    template <typename... Args> static std::shared_ptr<Entry> makeEntry(Args&&... args)
    {
        return std::allocate_shared<Entry>(MemoryPool::Allocator<Entry>(), std::forward<Args>(args)...);
    }

    // A key looked for.
    struct Probe
    {
        QStringView head;
        QStringView tail;
    };
    // What the index holds of a key: its hash and the entry that holds it (or, for a lookup, the
    // key looked for, marked by the lowest bit). Keys are compared by their hashes first, so the
    // index grows and probes without reading the texts of other keys.
    struct Slot
    {
        size_t hash;
        quintptr ref;

        Entry* entry() const { return (ref & 1) ? nullptr : reinterpret_cast<Entry*>(ref); }
        Probe parts() const
        {
            if (ref & 1)
                return *reinterpret_cast<const Probe*>(ref & ~quintptr(1));
            const Entry* e = reinterpret_cast<const Entry*>(ref);
            return {e->key.head, e->key.tail};
        }
        friend bool operator==(const Slot& a, const Slot& b)
        {
            if (a.hash != b.hash)
                return false;
            if (a.ref == b.ref)
                return true;
            const Probe p = a.parts();
            const Probe q = b.parts();
            return KeyedCollectionKeys::sameKey(p.head, p.tail, q.head, q.tail);
        }
        // The hash was taken with the process's seed when the key was made.
        friend size_t qHash(const Slot& slot, size_t) noexcept { return slot.hash; }
    };
    static Slot slotOf(const Entry& e) { return {e.hash, reinterpret_cast<quintptr>(&e)}; }
    static Slot slotOf(const Probe& probe, quint32 hash) { return {hash, reinterpret_cast<quintptr>(&probe) | 1}; }

    // The key as the entry holds it: a head held once for every key that shares it. The heads given
    // last are recognised by where their text lies (keys made for one place share their head's
    // text), each without a lookup.
    Key held(const Key& key)
    {
        if (key.head.isEmpty())
            return key;
        QString& recent = m_recentHeads[(quintptr(key.head.constData()) >> 4) % m_recentHeads.size()];
        if (recent.constData() != key.head.constData() || recent.size() != key.head.size()) {
            const auto it = m_heads.constFind(key.head);
            recent = it != m_heads.cend() ? *it : *m_heads.insert(key.head);
        }
        return Key(recent, key.tail);
    }

    // Puts the entry into the index under its key; false (nothing changed) when another holds it.
    bool claim(Entry& e)
    {
        const auto it = m_index.insert(slotOf(e));
        return it->ref == reinterpret_cast<quintptr>(&e);
    }

    T* find(QStringView head, QStringView tail)
    {
        Entry* e = entryOf(head, tail);
        return e ? &e->item : nullptr;
    }
    T* findAt(int index, QStringView head, QStringView tail)
    {
        if ((!head.isEmpty() || !tail.isEmpty()) && index >= 1 && index <= Count()) {
            Entry* e = entryAt(index);
            if (KeyedCollectionKeys::joinedEqual(e->key.head, e->key.tail, head, tail))
                return &e->item;
        }
        return find(head, tail);
    }

    Entry* entryOf(QStringView head, QStringView tail) const
    {
        if (head.isEmpty() && tail.isEmpty())
            return nullptr;
        const quint32 hash = KeyedCollectionKeys::hashOf(head, tail);
        const Probe probe{head, tail};
        if (const std::optional<Entry*> borrowed = lookedUpIn(probe, hash))
            return *borrowed;
        makeIndex();
        const auto it = m_index.constFind(slotOf(probe, hash));
        return it == m_index.cend() ? nullptr : it->entry();
    }

    // The entry under a key found through the index looked up in (lookUpIn), nullptr for a key that
    // index does not hold (this collection, a copy of a part of its entries, does not hold it
    // either); nothing when that does not tell.
    std::optional<Entry*> lookedUpIn(const Probe& probe, quint32 hash) const
    {
        if (!m_lookUpIn)
            return std::nullopt;
        const auto it = m_lookUpIn->index.constFind(slotOf(probe, hash));
        if (it == m_lookUpIn->index.cend())
            return nullptr;
        const Entry* theirs = it->entry();
        const qsizetype at = theirs->pos;
        if (at < m_items.size() && m_removed == 0) {
            Entry* e = std::as_const(m_items)[at].get();
            if (e->hash == hash && !e->key.isEmpty() &&
                KeyedCollectionKeys::sameKey(e->key.head, e->key.tail, probe.head, probe.tail))
                return e;
        }
        return at >= m_items.size() && m_removed == 0 && at < m_lookUpIn->entries.size() &&
                       std::as_const(m_lookUpIn->entries)[at].get() == theirs
                   ? std::optional<Entry*>(nullptr) // not copied yet
                   : std::nullopt;
    }

    // The entry under a key, or a new one at the end for the item given; whether it was added.
    std::pair<Entry*, bool> addOrFindEntry(const Key& key, const T& item)
    {
        if (key.isEmpty())
            return {nullptr, false};
        const quint32 hash = KeyedCollectionKeys::hashOf(key.head, key.tail);
        const Probe probe{key.head, key.tail};
        if (const std::optional<Entry*> borrowed = lookedUpIn(probe, hash); borrowed && *borrowed)
            return {*borrowed, false};
        makeIndex();
        if (const auto it = m_index.constFind(slotOf(probe, hash)); it != m_index.cend())
            return {it->entry(), false};
        const qsizetype at = m_items.size();
        auto entry = makeEntry(held(key), item, hash, at);
        Entry* added = entry.get();
        m_index.insert(slotOf(*added));
        m_items.append(std::move(entry));
        if (at <= m_placed)
            m_placed = at + 1;
        return {added, true};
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
        if (!e.key.isEmpty())
            m_index.remove(slotOf(e));
        if (isPlaced(&e))
            m_placed = e.pos;
        e.removed = 1;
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
            if (!e->removed && !e->key.isEmpty())
                m_index.insert(slotOf(*e));
        }
    }

    // Entries in order; removed ones stay until settle(), all of them at or after m_placed. Shared
    // with the snapshots taken until the list next changes: what only reads it reads it as const,
    // so that the sharing holds.
    mutable QList<std::shared_ptr<Entry>> m_items;
    // The entries by key; m_items owns them. Made when first needed in a copy that puts it off.
    mutable QSet<Slot> m_index;
    mutable bool m_indexLater = false;
    // The index a copy finds its keys through until it makes its own (lookUpIn), with the entries
    // it points to.
    struct Borrowed
    {
        QSet<Slot> index;
        QList<std::shared_ptr<Entry>> entries;
    };
    mutable std::unique_ptr<Borrowed> m_lookUpIn;
    mutable qsizetype m_removed = 0;
    // The entries before this place are where their pos says and none of them is removed.
    mutable qsizetype m_placed = 0;
    // The heads of the keys, each held once (held()), and those given last.
    QSet<QString> m_heads;
    std::array<QString, 64> m_recentHeads;
};
