#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The keyed collection the model classes are built on: items in insertion order, indexed from 1,
// with optional text keys that are unique and match without regard to letter case. Items may be
// inserted before or after a given position. Lookups by key take constant time.
template <typename T> class KeyedCollection
{
public:
    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection& other) { *this = other; }
    KeyedCollection& operator=(const KeyedCollection& other)
    {
        if (this == &other)
            return *this;
        clear();
        for (const auto& e : other.m_items)
            Add(e->item, e->key);
        return *this;
    }
    KeyedCollection(KeyedCollection&&) noexcept = default;
    KeyedCollection& operator=(KeyedCollection&&) noexcept = default;

    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Adds an item at the end, or before/after the 1-based position given (one of them, not both).
    // False when the key is already taken or the position does not exist; nothing is added then.
    bool Add(const T& item, const QString& key = QString(), int before = 0, int after = 0)
    {
        if (before != 0 && after != 0)
            return false;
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
        auto entry = std::make_shared<Entry>(Entry{key, item});
        if (!key.isEmpty()) {
            std::shared_ptr<Entry>& slot = m_index[fold(key)]; // one lookup finds or makes the slot
            if (slot)
                return false;
            slot = entry;
        }
        m_items.insert(at, entry);
        return true;
    }

    bool Exists(const QString& key) const { return !key.isEmpty() && m_index.contains(fold(key)); }

    // The item at a 1-based position; nothing when there is none.
    std::optional<T> Item(int index) const
    {
        if (index < 1 || index > Count())
            return std::nullopt;
        return m_items[index - 1]->item;
    }

    // The item under a key; nothing when there is none.
    std::optional<T> Item(const QString& key) const
    {
        const auto it = m_index.constFind(fold(key));
        if (key.isEmpty() || it == m_index.cend())
            return std::nullopt;
        return (*it)->item;
    }

    // The item under a key, to read or change in place; nullptr when there is none. The pointer
    // holds until that item is removed.
    T* find(const QString& key)
    {
        const auto it = m_index.constFind(fold(key));
        return key.isEmpty() || it == m_index.cend() ? nullptr : &(*it)->item;
    }
    const T* find(const QString& key) const { return const_cast<KeyedCollection*>(this)->find(key); }

    // The item at a position, which must exist.
    const T& at(int index) const { return m_items[index - 1]->item; }
    T& at(int index) { return m_items[index - 1]->item; }

    // The key an item was added under ("" for none).
    QString keyAt(int index) const { return m_items[index - 1]->key; }

    // The 1-based position of the item under a key, 0 when there is none.
    int indexOf(const QString& key) const
    {
        const auto it = m_index.constFind(fold(key));
        if (key.isEmpty() || it == m_index.cend())
            return 0;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items[i] == *it)
                return int(i + 1);
        }
        return 0;
    }

    bool Remove(int index)
    {
        if (index < 1 || index > Count())
            return false;
        const QString key = m_items[index - 1]->key;
        if (!key.isEmpty())
            m_index.remove(fold(key));
        m_items.removeAt(index - 1);
        return true;
    }

    bool Remove(const QString& key) { return Remove(indexOf(key)); }

    void clear()
    {
        m_items.clear();
        m_index.clear();
    }

    // The items in order, for range-for.
    QList<T> items() const
    {
        QList<T> out;
        out.reserve(m_items.size());
        for (const auto& e : m_items)
            out.append(e->item);
        return out;
    }

private:
    struct Entry
    {
        QString key;
        T item;
    };

    static QString fold(const QString& key) { return key.toCaseFolded(); }

    QList<std::shared_ptr<Entry>> m_items;
    QHash<QString, std::shared_ptr<Entry>> m_index;
};
