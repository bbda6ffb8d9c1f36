#include "AtomicFile.h"

#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace AtomicFile {

Writer::Writer(const QString& path) : m_file(path)
{
    const bool created = !QFileInfo::exists(path);
    // Unbuffered: a short write (a full disk, a size limit) shows in what write() returns; through
    // the buffer it would be lost at the flush and a cut file committed.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_file.errorString());
    else if (created && !PrivateFiles::restrictNewFile(m_file, path))
        fail(m_file.errorString());
}

Writer::~Writer()
{
    if (m_commit.joinable())
        m_commit.join();
}

bool Writer::fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    m_file.cancelWriting();
    return false;
}

bool Writer::write(QByteArrayView bytes)
{
    if (!m_error.isEmpty())
        return false;
    if (m_file.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    return fail(m_file.error() == QFileDevice::NoError ? QStringLiteral("only part of the file could be written")
                                                       : m_file.errorString());
}

qint64 Writer::copy(QFile& from, qint64 bytes)
{
    qint64 done = 0;
#ifdef Q_OS_LINUX
    // Both files unbuffered: their positions are the kernel's offsets.
    if (m_error.isEmpty() && from.handle() >= 0 && m_file.handle() >= 0) {
        loff_t in = from.pos();
        loff_t out = m_file.pos();
        while (done < bytes) {
            const ssize_t n =
                ::copy_file_range(from.handle(), &in, int(m_file.handle()), &out, size_t(bytes - done), 0);
            if (n <= 0)
                break; // not here, failed or at the end: the rest goes through memory
            done += n;
        }
        if (done > 0 && (!from.seek(in) || !m_file.seek(out))) {
            fail(m_file.errorString());
            return done;
        }
    }
#endif
    QByteArray piece;
    while (done < bytes && m_error.isEmpty()) {
        piece.resize(qsizetype(std::min<qint64>(bytes - done, 256 * 1024)));
        const qint64 n = from.read(piece.data(), piece.size());
        if (n <= 0 || !write(QByteArrayView(piece.constData(), n)))
            break;
        done += n;
    }
    return done;
}

void Writer::startCommit()
{
#ifdef Q_OS_UNIX
    if (!m_error.isEmpty() || m_commit.joinable())
        return;
    const int fd = int(m_file.handle());
    if (fd < 0)
        return;
    m_finished.store(false, std::memory_order_release);
    try {
        // The window's thread does not touch m_file until it has joined this one.
        m_commit = std::thread([this, fd] {
            if (::fdatasync(fd) != 0)
                m_syncError = errno; // not renamed: commit() fails and the previous file stays
            else
                m_committedThere = m_file.commit();
            m_finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        m_finished.store(true, std::memory_order_release); // no thread to be had: commit() does it all
    }
#endif
}

bool Writer::commit()
{
    const bool started = m_commit.joinable();
    if (started)
        m_commit.join();
    if (!m_error.isEmpty())
        return false;
    if (m_syncError != 0)
        return fail(QString::fromLocal8Bit(std::strerror(m_syncError)));
    if (started)
        return m_committedThere || fail(m_file.errorString());
    return m_file.commit() || fail(m_file.errorString());
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    Writer out(path);
    if (out.write(bytes) && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    return false;
}

bool writeCache(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString temporary = path + QStringLiteral(".tmp");
    QFile out(temporary);
    QString reason;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !PrivateFiles::restrictNewFile(out, path) || out.write(bytes) != bytes.size()) {
        reason = out.errorString();
    } else {
        out.close();
        std::error_code failure;
        std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), failure);
        if (!failure)
            return true;
        reason = QString::fromStdString(failure.message());
    }
    out.close();
    QFile::remove(temporary);
    if (error)
        *error = reason;
    return false;
}

bool copy(const QString& from, const QString& to, QString* error)
{
    QFile in(from);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
        if (error)
            *error = in.errorString();
        return false;
    }
    return write(to, bytes, error);
}

} // namespace AtomicFile
