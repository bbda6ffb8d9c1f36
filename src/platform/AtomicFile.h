#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that either replace the file completely or leave the previous file intact.
namespace AtomicFile {

// Writes the bytes through a temporary file and a rename. False, with the reason in *error, when
// the file could not be written; the previous file is then unchanged.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace AtomicFile
