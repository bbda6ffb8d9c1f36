#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <atomic>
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
    // Nothing may be written after it.
    void startCommit();
    bool finished() const { return m_finished.load(std::memory_order_acquire); }
    bool commit();
    const QString& errorString() const { return m_error; }

private:
    bool fail(const QString& reason);

    QSaveFile m_file;
    QString m_error;
    std::thread m_commit;
    std::atomic<bool> m_finished{true};
    // Read once the thread is joined: the errno of its force, and whether it replaced the file.
    int m_syncError = 0;
    bool m_committedThere = false;
};

} // namespace AtomicFile
