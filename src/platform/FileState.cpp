/*
 * Fills a state from a single stat call on Unix and from QFileInfo elsewhere, with times scaled to
 * nanoseconds.
 */
#include "FileState.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

std::optional<FileState> FileState::of(const QString& path)
{
    FileState state;
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    state.size = qint64(info.st_size);
#ifdef Q_OS_DARWIN
    state.modified = qint64(info.st_mtimespec.tv_sec) * 1000000000 + qint64(info.st_mtimespec.tv_nsec);
#else
    // Seconds are widened to 64 bits before scaling: 2 s and 5 ns give 2000000005.
    state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
#endif
    state.id = quint64(info.st_ino);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    state.size = info.size();
    // Milliseconds become nanoseconds, so the last six digits are zero; id stays 0 here.
    state.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return state;
}
