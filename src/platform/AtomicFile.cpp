#include "AtomicFile.h"

#include <QSaveFile>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    // Unbuffered: a buffered write that fails only when the buffer is flushed at commit (a full
    // disk, a size limit) would let QSaveFile commit a truncated file.
    if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    out.cancelWriting();
    return false;
}

} // namespace AtomicFile
