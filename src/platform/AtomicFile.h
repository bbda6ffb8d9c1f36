#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// Whole-file writes that either replace the file completely or leave the previous file intact. A
// file they create in the program folder is owner-only (PrivateFiles); one that is replaced keeps
// its permissions, except a cache, which is made anew.
namespace AtomicFile {

// Writes the bytes through a temporary file and a rename. False, with the reason in *error, when
// the file could not be written; the previous file is then unchanged.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// As write, for a file that is rebuilt from elsewhere when it is lost (a cache): replaced whole
// through a temporary file beside it and a rename, but not forced to disk first.
bool writeCache(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies a file byte for byte over another (created when missing) the same way: the target is
// either the whole copy or what it was before. False, with the reason in *error, when the source
// could not be read or the target not written.
bool copy(const QString& from, const QString& to, QString* error = nullptr);

// A file written piece by piece into a temporary file that replaces the file at commit(). A
// writer let go without a commit leaves the previous file as it was. After the first failure
// every call fails and errorString() says why.
//
// Forcing a file to disk and renaming it may wait long on a busy disk (the file system's journal):
// startCommit() does both on a thread of its own once every byte is written, so that the caller
// can serve its events meanwhile; finished() tells when it is done, and commit() then says whether
// the file was replaced. A failed force fails the commit and leaves the previous file, also when
// the system would not report the failure a second time. Once startCommit() is called the file is
// replaced even if the writer is let go before commit().
//
// A writer first waits for a write of the same file under way in the background (settle).
class Writer
{
public:
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool write(QByteArrayView bytes);
    // Appends the next `bytes` bytes of `from` (a file opened unbuffered), read from where it
    // stands: copied in the kernel where the system can, else read and written here. The number of
    // bytes read from it, fewer when it ended or could not be read; a failed write fails the writer
    // as write() does.
    qint64 copy(QFile& from, qint64 bytes);
    // Has the system start writing the bytes written so far to disk (Linux; elsewhere it does
    // nothing), so that the force at the commit finds less left to write. The request is made on a
    // thread of its own, which a busy disk may keep waiting: the caller goes on at once. While an
    // earlier request is under way nothing is asked; a later call asks for all that is new by then.
    // A failed write shows at the commit, as without it.
    void startWriteBack();
    // Nothing may be written after it. whenFinished, when given, is called once the commit's work is
    // done: on the commit's thread, or at once when no thread was started.
    void startCommit(std::function<void()> whenFinished = {});
    bool finished() const { return m_finished.load(std::memory_order_acquire); }
    bool commit();
    // The commit with the force and the rename that startCommit() would do, done on the calling
    // thread: for a caller that is already on a thread of its own.
    bool commitForced();
    const QString& errorString() const { return m_error; }

private:
    bool fail(const QString& reason);
    // Waits for the request of startWriteBack under way, if any.
    void endWriteBack();
#ifdef Q_OS_UNIX
    // Forces the file to disk and, when that succeeded, puts it in place.
    void forceAndReplace(int fd);
#endif

    QSaveFile m_file;
    QString m_error;
    std::thread m_commit;
    std::atomic<bool> m_finished{true};
    bool m_forced = false; // forceAndReplace runs or ran
    // Read once the force is done: its errno, and whether the file was replaced.
    int m_syncError = 0;
    bool m_committedThere = false;
    std::thread m_writeBack;
    std::atomic<bool> m_writeBackEnded{true};
    qint64 m_writtenBack = 0; // the bytes the system was asked to write to disk
};

// Writes the bytes as write() does, but forces them to disk and renames the file on a thread
// (Writer::startCommit) while the caller goes on: for a save that no one waits for, such as the one
// after a download. False at once, with the reason in *error, when the bytes could not be written;
// the previous file then stays and done is not called. Otherwise done(ok, reason) is called once,
// on the caller's thread from its event loop when the file was replaced or the commit failed (the
// previous file then stays), or within settle() when that comes first. Until then the file's other
// writes through this namespace and IniFile's reads of it wait for it (settle), so that the writes
// of one file end in the order they began and a reader finds what was written. A write in the
// background of the same file meanwhile does not wait: it is held and begins once this one has
// ended (at once within settle()). A later one takes the held one's place, so only the newest bytes
// are written, and the done of every write held is called with how they fared; a held write whose
// bytes cannot be written says so through done, not at once.
bool writeInBackground(const QString& path, const QByteArray& bytes,
                       std::function<void(bool ok, const QString& reason)> done, QString* error = nullptr);

// Waits for the file's write in the background, if one is under way, and calls its done.
void settle(const QString& path);
// The same for every write in the background (before the files of a folder are moved or removed).
void settleAll();

} // namespace AtomicFile
