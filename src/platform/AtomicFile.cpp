#include "AtomicFile.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace AtomicFile {

namespace {

using Done = std::function<void(bool, const QString&)>;

// A write in the background (writeInBackground): its writer, whose commit runs on a thread, what
// to call at its end, and the object on the starting thread that hears of that end. A write of the
// same file begun meanwhile is held (the newest bytes, and the ends of every write held) and
// begins when this one has ended.
struct Background
{
    quint64 id = 0;
    QString path;
    std::unique_ptr<Writer> writer;
    Done done;
    std::unique_ptr<QObject> notifier;
    std::optional<QByteArray> heldBytes;
    QList<Done> heldDone;
};

// The writes in the background under way, by file (at most one a file). Ended from the starting
// thread's event loop or by settle(); what is still under way at exit is joined then.
struct Backgrounds
{
    std::mutex lock;
    QHash<QString, std::shared_ptr<Background>> byFile;
    std::atomic<int> count{0}; // so that a look for a file costs nothing while none is under way
    quint64 lastId = 0;

    ~Backgrounds()
    {
        for (const std::shared_ptr<Background>& background : std::as_const(byFile))
            background->writer.reset(); // joins its thread before its notifier goes
        // A write held behind one of them is written now, after it: the newest bytes of the file
        // are not lost with the program's end. Nothing is under way any more for it to settle.
        count = 0;
        for (const std::shared_ptr<Background>& background : std::as_const(byFile)) {
            if (background->heldBytes)
                write(background->path, *background->heldBytes);
        }
    }
};

Backgrounds& backgrounds()
{
    static Backgrounds all;
    return all;
}

QString fileKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The ends of the writes a held write stands for: each is told how the file's newest bytes fared.
Done endsOf(QList<Done> ends)
{
    return [ends = std::move(ends)](bool ok, const QString& reason) {
        for (const Done& done : ends) {
            if (done)
                done(ok, reason);
        }
    };
}

// Ends the write in the background of that id, if it is still under way: waits for its commit and
// calls its done. A write held behind it then begins in the background, or, when settling (id 0),
// is written at once.
void endBackground(const QString& key, quint64 id)
{
    Backgrounds& all = backgrounds();
    std::shared_ptr<Background> background;
    {
        const std::lock_guard<std::mutex> hold(all.lock);
        const auto it = all.byFile.constFind(key);
        if (it == all.byFile.cend() || (id != 0 && it.value()->id != id))
            return;
        background = it.value();
        all.byFile.erase(it);
        --all.count;
    }
    const bool ok = background->writer->commit();
    const QString reason = background->writer->errorString();
    background->writer.reset();
    if (background->done)
        background->done(ok, reason);
    if (!background->heldBytes)
        return;
    const Done held = endsOf(std::move(background->heldDone));
    QString problem;
    if (id == 0) {
        const bool written = write(background->path, *background->heldBytes, &problem);
        held(written, problem);
    } else if (!writeInBackground(background->path, *background->heldBytes, held, &problem)) {
        held(false, problem);
    }
}

} // namespace

void settle(const QString& path)
{
    if (backgrounds().count.load() > 0)
        endBackground(fileKey(path), 0);
}

void settleAll()
{
    Backgrounds& all = backgrounds();
    while (all.count.load() > 0) {
        QString key;
        {
            const std::lock_guard<std::mutex> hold(all.lock);
            if (all.byFile.isEmpty())
                return;
            key = all.byFile.cbegin().key();
        }
        endBackground(key, 0);
    }
}

bool writeInBackground(const QString& path, const QByteArray& bytes, Done done, QString* error)
{
    Backgrounds& all = backgrounds();
    const QString key = fileKey(path);
    if (all.count.load() > 0) {
        // A write of the file under way: this one waits behind it, in place of any held before.
        const std::lock_guard<std::mutex> hold(all.lock);
        if (const auto it = all.byFile.constFind(key); it != all.byFile.cend()) {
            Background& under = *it.value();
            under.heldBytes = bytes;
            under.heldDone.append(std::move(done));
            return true;
        }
    }
    auto writer = std::make_unique<Writer>(path);
    if (!writer->write(bytes)) {
        if (error)
            *error = writer->errorString();
        return false;
    }
    auto background = std::make_shared<Background>();
    background->path = path;
    background->writer = std::move(writer);
    background->done = std::move(done);
    background->notifier = std::make_unique<QObject>();
    {
        const std::lock_guard<std::mutex> hold(all.lock);
        background->id = ++all.lastId;
        all.byFile.insert(key, background);
        ++all.count;
    }
    // The notifier lives until the writer's thread is joined, so the thread may post to it.
    QObject* const notifier = background->notifier.get();
    background->writer->startCommit([notifier, key, id = background->id] {
        QMetaObject::invokeMethod(
            notifier, [key, id] { endBackground(key, id); }, Qt::QueuedConnection);
    });
    return true;
}

Writer::Writer(const QString& path) : m_file(path)
{
    settle(path);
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
    endWriteBack();
}

bool Writer::fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    m_file.cancelWriting();
    return false;
}

void Writer::startWriteBack()
{
#ifdef Q_OS_LINUX
    const int fd = int(m_file.handle());
    if (!m_error.isEmpty() || fd < 0 || m_commit.joinable())
        return;
    if (m_writeBack.joinable()) {
        if (!m_writeBackEnded.load(std::memory_order_acquire))
            return;
        m_writeBack.join();
    }
    const qint64 from = m_writtenBack;
    const qint64 end = m_file.pos();
    if (end <= from)
        return;
    m_writtenBack = end;
    m_writeBackEnded.store(false, std::memory_order_relaxed);
    try {
        // The file stays open until this thread is joined (startCommit's thread, commit(), the end).
        m_writeBack = std::thread([this, fd, from, end] {
            // Only starts the writing: its failure is the force's to report (the system keeps it).
            (void)::sync_file_range(fd, from, end - from, SYNC_FILE_RANGE_WRITE);
            m_writeBackEnded.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        m_writeBackEnded.store(true, std::memory_order_relaxed); // no thread to be had: the force does it all
    }
#endif
}

void Writer::endWriteBack()
{
    if (m_writeBack.joinable())
        m_writeBack.join();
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

#ifdef Q_OS_UNIX
void Writer::forceAndReplace(int fd)
{
    endWriteBack();
    if (::fdatasync(fd) != 0)
        m_syncError = errno; // not renamed: commit() fails and the previous file stays
    else
        m_committedThere = m_file.commit();
}
#endif

void Writer::startCommit(std::function<void()> whenFinished)
{
    if (m_forced)
        return;
#ifdef Q_OS_UNIX
    const int fd = int(m_file.handle());
    if (m_error.isEmpty() && fd >= 0) {
        m_finished.store(false, std::memory_order_release);
        m_forced = true;
        try {
            // The window's thread does not touch m_file until it has joined this one.
            m_commit = std::thread([this, fd, whenFinished] {
                forceAndReplace(fd);
                m_finished.store(true, std::memory_order_release);
                if (whenFinished)
                    whenFinished();
            });
            return;
        } catch (const std::system_error&) {
            m_forced = false;
            m_finished.store(true, std::memory_order_release); // no thread to be had: commit() does it all
        }
    }
#endif
    if (whenFinished)
        whenFinished();
}

bool Writer::commitForced()
{
#ifdef Q_OS_UNIX
    const int fd = int(m_file.handle());
    if (!m_forced && m_error.isEmpty() && fd >= 0) {
        m_forced = true;
        forceAndReplace(fd);
    }
#endif
    return commit();
}

bool Writer::commit()
{
    if (m_commit.joinable())
        m_commit.join();
    endWriteBack();
    if (!m_error.isEmpty())
        return false;
    if (m_syncError != 0)
        return fail(QString::fromLocal8Bit(std::strerror(m_syncError)));
    if (m_forced)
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
    settle(path);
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
    settle(from);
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
