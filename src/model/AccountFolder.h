#pragma once

#include <QString>

// The folder of an account, Accounts/<engine>/<account> in the program folder, which holds its
// settings file, keyword files, competitor URL list and campaigns. Engine and account names become
// folder names as they stand, so a name that cannot name a folder of its own is refused, never
// changed into another one.
namespace AccountFolder {

// Why the name cannot name an account's or an engine's folder; "" when it can. Refused: an empty
// name, "." and "..", a name holding "..", a path separator, a control character or one of
// : * ? < > | and the double quote, a name with blanks at either end or a dot at either end, a
// Windows device name (CON, NUL, COM1, ... with or without an extension) and a name holding a
// character that changes the direction of text.
QString nameProblem(const QString& sName);

// The account's folder; "" when a name is refused (*sProblem then says which and why).
QString path(const QString& sEngine, const QString& sAccount, QString* sProblem = nullptr);

// A file in the account's folder; "" when a name is refused.
QString filePath(const QString& sEngine, const QString& sAccount, const QString& sFileName,
                 QString* sProblem = nullptr);

// Creates Accounts, Accounts/<engine> and Accounts/<engine>/<account> where they are missing.
// False, with the reason in *sProblem, when a name is refused or a folder cannot be made (a file
// of that name is in the way).
bool create(const QString& sEngine, const QString& sAccount, QString* sProblem = nullptr);

// Moves the account's folder, with everything in it, to the folder of another account name of the
// same engine. True when it moved, or when the account has no folder (nothing to move). False, with
// the reason in *sProblem and nothing moved, when a name is refused, a folder or file of the new
// name exists, or the folder cannot be renamed (a file in it is held open).
bool move(const QString& sEngine, const QString& sFrom, const QString& sTo, QString* sProblem = nullptr);

} // namespace AccountFolder
