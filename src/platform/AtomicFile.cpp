#include "AtomicFile.h"

#include <QFile>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    // Unbuffered: a short write (a full disk, a size limit) shows in what write() returns; through
    // the buffer it would be lost at the flush and a cut file committed.
    QSaveFile out(path);
    QString reason;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        reason = out.errorString();
    else if (out.write(bytes) != bytes.size())
        reason = out.error() == QFileDevice::NoError ? QStringLiteral("only part of the file could be written")
                                                     : out.errorString();
    else if (!out.commit())
        reason = out.errorString();
    else
        return true;
    if (error)
        *error = reason;
    out.cancelWriting();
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
