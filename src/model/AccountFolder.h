#pragma once

#include <QString>

// The folder of one account's files: Accounts/<engine>/<account> in the program folder, each name
// without the characters a file name cannot hold.
namespace AccountFolder {

// The folder's path; "" when a name is left empty or is "." or "..".
QString path(const QString& sEngineName, const QString& sAccountName);

// Creates Accounts, the engine folder and the account folder where they are missing. The path, or
// "" when the names cannot name a folder or the folder could not be created.
QString create(const QString& sEngineName, const QString& sAccountName);

} // namespace AccountFolder
