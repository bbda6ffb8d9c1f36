#pragma once

#include <QFileDevice>
#include <QString>

// The program's files are kept from the other users of the computer: what the program creates in
// its program folder (logs, settings, keyword and results files, reports, folders) is readable by
// its owner only, files 0600 and folders 0700. Files and folders that exist keep their
// permissions. Windows keeps the user's profile folder private by its access lists; there these
// routines only create.
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnly | QFileDevice::ExeOwner;

// Whether the path lies in the program folder.
bool inProgramFolder(const QString& path);

// Creates the folder and the parents it lacks, each owner-only. False when it cannot.
bool makeOwnerOnlyPath(const QString& folder);

// Creates the folder and the parents it lacks: owner-only in the program folder, as the system
// makes them elsewhere. False when it cannot.
bool makePath(const QString& folder);

// Makes a file that was just created owner-only when it lies in the program folder (for a
// QSaveFile, the file it will become). False when its permissions could not be set.
bool restrictNewFile(QFileDevice& file, const QString& path);

} // namespace PrivateFiles
