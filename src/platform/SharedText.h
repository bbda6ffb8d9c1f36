#pragma once

#include "MemoryPool.h"
#include "Prefetch.h"

#include <QAtomicInt>
#include <QHash>
#include <QString>

#include <unordered_map>
#include <utility>

// A text that cannot change, held through one pointer: 8 bytes where a QString takes 24. Made for
// stores that keep many texts of which most are equal to others (the fields of a large account's
// keywords, the cells of its grid): copies share one node, so a text read once for many keywords
// costs each of them a pointer. Making one from a QString makes a node of its own (which shares the
// QString's characters); share texts by copying SharedText, not by making it again.
//
// A null QString is held without a node; an empty one that is not null keeps its node, so text()
// gives back exactly what was put in. The count of holders is atomic, as QString's is.
class SharedText
{
public:
    SharedText() noexcept = default;
    explicit SharedText(const QString& text) : m_node(text.isNull() ? nullptr : new Node{text}) {}
    explicit SharedText(QString&& text) : m_node(text.isNull() ? nullptr : new Node{std::move(text)}) {}
    SharedText(const SharedText& other) noexcept : m_node(other.m_node)
    {
        if (m_node && !m_node->permanent)
            m_node->refs.ref();
    }
    SharedText(SharedText&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    SharedText& operator=(const SharedText& other) noexcept
    {
        SharedText copy(other);
        swap(copy);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        SharedText taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~SharedText()
    {
        if (m_node && !m_node->permanent && !m_node->refs.deref())
            delete m_node;
    }

    // A text held all through the program, whose holders are not counted: copying it and letting
    // it go change nothing that its holders share. Made once, for a text that most places of a
    // large store are given (a new keyword's defaults), so that making, copying and letting go of
    // such a place costs no atomic change of one count shared by all of them. Never let go.
    static SharedText permanent(const QString& text)
    {
        SharedText held;
        held.m_node = new Node{text, 1, true};
        return held;
    }
    void swap(SharedText& other) noexcept { std::swap(m_node, other.m_node); }

    // The text; a null QString when none was given. The reference holds while this SharedText
    // (or a copy sharing its node) holds the text.
    const QString& text() const noexcept { return m_node ? m_node->text : s_null; }
    bool isNull() const noexcept { return !m_node; }
    bool isEmpty() const noexcept { return text().isEmpty(); }

    // Whether both hold the same text node (copies of one SharedText): then the texts are equal
    // without looking at them. Null texts share nothing.
    bool sharesWith(const SharedText& other) const noexcept { return m_node && m_node == other.m_node; }

    // Asks the processor to fetch the text's node (its count of holders), for a copy or a release
    // a little later.
    void prefetch() const noexcept
    {
        if (m_node)
            prefetchMemory(m_node);
    }

    // Equal texts, null or not as QString compares them (a null text equals an empty one).
    friend bool operator==(const SharedText& a, const SharedText& b) noexcept
    {
        return a.m_node == b.m_node || a.text() == b.text();
    }

    class Assigner;

private:
    struct Node
    {
        // A large store makes a great many nodes at once: they come from the pool.
        static void* operator new(std::size_t bytes) { return MemoryPool::allocate(bytes); }
        static void operator delete(void* node, std::size_t bytes) noexcept { MemoryPool::release(node, bytes); }

        QString text;
        QAtomicInt refs = 1;
        bool permanent = false; // see permanent(): refs is not counted
    };
    static inline const QString s_null;
    Node* m_node = nullptr;
};

// Gives many places one text, as `place = text` does for each, but changes the count of holders of
// each text once for a run of places instead of once a place: a count is changed atomically, and
// an atomic change a place is the slowest step of a pass over many of them. A place that holds the
// text already is left as it is. The counts are right again when the Assigner goes; until then the
// text given must stay held by its SharedText, and the places written must not be copied, let go or
// written otherwise.
class SharedText::Assigner
{
public:
    explicit Assigner(const SharedText& text) noexcept : m_node(text.m_node) {}
    ~Assigner()
    {
        letGo();
        if (m_node && !m_node->permanent && m_given > 0)
            m_node->refs.fetchAndAddOrdered(m_given);
    }
    Assigner(const Assigner&) = delete;
    Assigner& operator=(const Assigner&) = delete;

    void operator()(SharedText& place) noexcept
    {
        Node* const held = place.m_node;
        if (held == m_node)
            return;
        place.m_node = m_node;
        ++m_given;
        if (held != m_released) {
            letGo();
            m_released = held;
        }
        ++m_releases;
    }

private:
    // The places that held the same text before, one after another, let it go at once.
    void letGo() noexcept
    {
        if (m_released && !m_released->permanent && m_released->refs.fetchAndSubOrdered(m_releases) == m_releases)
            delete m_released;
        m_releases = 0;
    }

    Node* const m_node;
    Node* m_released = nullptr;
    int m_given = 0;
    int m_releases = 0;
};

// Texts as keys of a hash table that is searched with views of the text, without a copy.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};
struct TextEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// Texts that many holders are given alike (the amounts, URLs and positions of a large account's
// keywords), each made once: a value met again gets the text made for it the first time, so equal
// values share one node however often they are read, and reading one again makes nothing. Values
// are looked for by a view, without a copy. Up to maxHeld distinct values are kept; one beyond them
// is made on its own each time. An empty value is made each time too (null or not, as given).
class SharedTextPool
{
public:
    static constexpr size_t maxHeld = 16384;

    // The text of a value as it stands.
    SharedText operator()(QStringView value)
    {
        return made(value, [](const QString& text) { return text; });
    }
    // The text that make(value) gives, a QString made of the value alone (the same value always
    // gives the same text).
    template <typename Make> SharedText made(QStringView value, Make make)
    {
        if (value.isEmpty())
            return SharedText(make(value.toString()));
        if (const auto it = m_held.find(value); it != m_held.end())
            return it->second;
        QString key = value.toString();
        SharedText text(make(key));
        if (m_held.size() < maxHeld)
            m_held.emplace(std::move(key), text);
        return text;
    }
    // Lets go of the texts kept (each stays with its other holders).
    void clear() { m_held.clear(); }

private:
    std::unordered_map<QString, SharedText, TextHash, TextEqual> m_held;
};
