#include "KeywordFileMark.h"

#include "KeyedCollection.h"
#include "Prefetch.h"

void KeywordFileMark::Scan::add(const clsKeyword* keyword, quint64 stamp)
{
    // Each keyword's place counts: the same keywords in another order give another identity.
    identity = (identity ^ quint64(reinterpret_cast<quintptr>(keyword))) * 0x100000001B3ULL + quint64(++count);
    latest = qMax(latest, stamp);
}

void KeywordFileMark::set(const QString& path, const QString& sEngine,
                          const KeyedCollection<std::shared_ptr<clsKeyword>>& keywords, quint64 since)
{
    Scan scan;
    keywords.forEach([&](const std::shared_ptr<clsKeyword>& keyword) { scan.add(keyword.get(), 0); });
    mark(path, sEngine, scan, since);
}

void KeywordFileMark::set(const QString& path, const QString& sEngine, std::span<clsKeyword* const> keywords,
                          quint64 since)
{
    Scan scan;
    for (const clsKeyword* keyword : keywords)
        scan.add(keyword, 0);
    mark(path, sEngine, scan, since);
}

void KeywordFileMark::mark(const QString& path, const QString& sEngine, const Scan& scan, quint64 since)
{
    const std::optional<FileState> file = FileState::of(path);
    m_valid = file.has_value();
    m_file = file.value_or(FileState());
    m_path = path;
    m_engine = sEngine;
    m_identity = scan.identity;
    m_count = scan.count;
    m_since = since;
}

bool KeywordFileMark::holds(const QString& path, const QString& sEngine,
                            const KeyedCollection<std::shared_ptr<clsKeyword>>& keywords) const
{
    if (!m_valid || path != m_path || sEngine != m_engine || keywords.Count() != m_count)
        return false;
    if (FileState::of(path) != m_file)
        return false;
    Scan scan;
    keywords.forEach(
        [&](const std::shared_ptr<clsKeyword>& keyword) {
            scan.add(keyword.get(), keyword ? ((*keyword).*m_stampOf)() : ~quint64(0));
        },
        [](const std::shared_ptr<clsKeyword>& keyword) { prefetchMemory(keyword.get()); });
    return scan.identity == m_identity && scan.latest <= m_since;
}
