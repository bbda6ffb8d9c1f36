#pragma once

#include <QString>

#include <optional>

// Reads the system refuses, made on purpose: while a path is marked, the program's readers of that
// file (IniFile, the text-file readers) fail on it as on a file the system would not let them read,
// with the reason given. Tests use it where a file mode would not stop the read (a process run by
// root reads every file). Nothing marks a path in the program itself.
namespace ReadFailure {

void inject(const QString& path, const QString& reason = QStringLiteral("Permission denied"));
// Ends the failure of one path, or of every path when none is given.
void clear(const QString& path = QString());

// The reason a read of the path fails on purpose; nothing when it does not.
std::optional<QString> injected(const QString& path);

// Why an existing path cannot be read as a file before it is opened: a failure injected, or a
// folder (or other thing that is no regular file) in the file's place; nothing when there is none
// (the path may still be missing, or fail when it is opened).
std::optional<QString> beforeOpen(const QString& path);

} // namespace ReadFailure
