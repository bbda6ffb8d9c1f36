/*
 * Reads the file piece by piece on the job's thread, discarding the bytes, until its end or a
 * stop.
 */
#include "FileReadAhead.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t pieceSize = 256 * 1024;

} // namespace

FileReadAhead::FileReadAhead(const QString& path) : m_job([this, name = QFile::encodeName(path)] { readThrough(name); })
{}

FileReadAhead::~FileReadAhead()
{
    // m_job, declared last, is destroyed first and waits for its thread, so the flag must be set
    // by now.
    m_stop = true;
}

void FileReadAhead::readThrough(const QByteArray& name)
{
    if (name.isEmpty())
        return;
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging the thread.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        std::vector<char> piece(pieceSize);
        while (!m_stop.load(std::memory_order_relaxed)) {
            const ssize_t n = ::read(fd, piece.data(), piece.size());
            if (n <= 0 && !(n < 0 && errno == EINTR))
                break;
        }
    }
    ::close(fd);
}
