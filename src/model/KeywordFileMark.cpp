#include "KeywordFileMark.h"

#include "KeyedCollection.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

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
    for (int i = 1; i <= keywords.Count(); ++i)
        scan.add(keywords.at(i).get(), 0);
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
    m_valid = stateOf(path, m_file);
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
    FileState now;
    if (!stateOf(path, now) || now != m_file)
        return false;
    Scan scan;
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword* keyword = keywords.at(i).get();
        scan.add(keyword, keyword ? (keyword->*m_stampOf)() : ~quint64(0));
    }
    return scan.identity == m_identity && scan.latest <= m_since;
}

bool KeywordFileMark::stateOf(const QString& path, FileState& state)
{
#ifdef Q_OS_LINUX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    state.size = qint64(info.st_size);
    state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    state.id = quint64(info.st_ino);
    return true;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    state.size = info.size();
    state.modified = info.lastModified().toMSecsSinceEpoch();
    return true;
#endif
}
