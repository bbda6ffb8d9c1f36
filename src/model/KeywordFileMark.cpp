/*
 * Remembers a file's state together with a hash over the addresses and order of its keywords, and
 * later works out from them how many lines at either end of the file still stand. Both forms of
 * set() scan the keywords and store the result through mark(); heldLines() repeats the scan with
 * the real stamps and compares. Its cheap checks come first, then the file's state, then the walk
 * over the keywords.
 */
#include "KeywordFileMark.h"

#include "KeyedCollection.h"
#include "Prefetch.h"

void KeywordFileMark::Scan::add(const clsKeyword* keyword, quint64 stamp, quint64 since)
{
    if (stamp > since) {
        if (firstStamped < 0)
            firstStamped = count;
        lastStamped = count;
    }
    // Each keyword's place counts: the same keywords in another order give another identity.
    identity = (identity ^ quint64(reinterpret_cast<quintptr>(keyword))) * 0x100000001B3ULL + quint64(++count);
}

void KeywordFileMark::set(const QString& path, const QString& sEngine,
                          const KeyedCollection<std::shared_ptr<clsKeyword>>& keywords, quint64 since)
{
    Scan scan;
    // Stamp 0 is not above since 0, so this scan gathers only count and identity.
    keywords.forEach([&](const std::shared_ptr<clsKeyword>& keyword) { scan.add(keyword.get(), 0, 0); });
    mark(path, sEngine, scan, since);
    m_lineByLine = true;
}

void KeywordFileMark::set(const QString& path, const QString& sEngine, std::span<clsKeyword* const> keywords,
                          quint64 since, bool lineByLine)
{
    Scan scan;
    for (const clsKeyword* keyword : keywords)
        scan.add(keyword, 0, 0);
    mark(path, sEngine, scan, since);
    m_lineByLine = lineByLine;
}

void KeywordFileMark::mark(const QString& path, const QString& sEngine, const Scan& scan, quint64 since)
{
    const std::optional<FileState> file = FileState::of(path);
    // Without a file state the mark is invalid, and heldLines() answers -1 until a later set()
    // succeeds.
    m_valid = file.has_value();
    m_file = file.value_or(FileState());
    m_path = path;
    m_engine = sEngine;
    m_identity = scan.identity;
    m_count = scan.count;
    m_since = since;
}

qsizetype KeywordFileMark::heldLines(const QString& path, const QString& sEngine,
                                     const KeyedCollection<std::shared_ptr<clsKeyword>>& keywords,
                                     std::vector<clsKeyword*>& records, qsizetype* heldAtEnd) const
{
    if (heldAtEnd)
        *heldAtEnd = 0;
    if (!m_valid || path != m_path || sEngine != m_engine || keywords.Count() != m_count)
        return -1;
    if (FileState::of(path) != m_file)
        return -1;
    Scan scan;
    records.clear();
    records.reserve(size_t(keywords.Count()));
    keywords.forEach(
        [&](const std::shared_ptr<clsKeyword>& keyword) {
            // A null keyword gets the highest stamp, so it counts as changed since the mark.
            scan.add(keyword.get(), keyword ? ((*keyword).*m_stampOf)() : ~quint64(0), m_since);
            records.push_back(keyword.get());
        },
        [](const std::shared_ptr<clsKeyword>& keyword) { prefetchMemory(keyword.get()); });
    if (scan.identity != m_identity)
        return -1;
    // A file whose save cleaned a line holds all of the keywords or none.
    const int first = scan.firstStamped < 0 ? scan.count : scan.firstStamped;
    if (!m_lineByLine && first < keywords.Count())
        return 0;
    // With 10 keywords, the third and sixth stamped, first is 2 and this gives 10 - 1 - 5 = 4.
    if (heldAtEnd && scan.lastStamped >= 0)
        *heldAtEnd = scan.count - 1 - scan.lastStamped;
    return first;
}
