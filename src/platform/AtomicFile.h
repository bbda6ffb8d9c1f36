#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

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
class Writer
{
public:
    explicit Writer(const QString& path);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool write(QByteArrayView bytes);
    bool commit();
    const QString& errorString() const { return m_error; }

private:
    bool fail(const QString& reason);

    QSaveFile m_file;
    QString m_error;
};

} // namespace AtomicFile
