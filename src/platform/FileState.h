#pragma once

#include <QString>

#include <optional>

// What the file system tells of a regular file in one look: its size, the time of its last change
// and, where the system tells it, its number on its device. Two looks at a file nothing changed
// give equal states.
struct FileState
{
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch, as finely as the system tells them
    quint64 id = 0;      // the file's number on its device where the system tells it, else 0
    bool operator==(const FileState&) const = default;

    // The state of the regular file at path; nothing when there is none.
    static std::optional<FileState> of(const QString& path);
};
