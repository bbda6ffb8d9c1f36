#pragma once

#include <QString>
#include <QStringList>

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

// Copies the account's folder, with everything in it, to the folder of another account name of the
// same engine; the account's folder stays. The copy is made under a name no account can have and
// then given the new name in one step, so the new folder is there whole or not at all. True when it
// was copied, or when the account has no folder (nothing to copy). False, with the reason in
// *sProblem and no new folder, when a name is refused, a folder or file of the new name exists, or a
// file cannot be copied.
bool copy(const QString& sEngine, const QString& sFrom, const QString& sTo, QString* sProblem = nullptr);

// Removes the account's folder with everything in it. True when it is gone (or was not there).
// False, with the reason in *sProblem, when a name is refused or something in it could not be
// removed.
bool remove(const QString& sEngine, const QString& sAccount, QString* sProblem = nullptr);

// Removes the files the program keeps in the account's folder (its settings file, keyword files,
// competitor URL list and campaigns), then the folder when nothing else is in it: a file of another
// kind keeps the folder. False, with the reason in *sProblem, when a name is refused or a file could
// not be removed (the others are still tried).
bool removeFiles(const QString& sEngine, const QString& sAccount, QString* sProblem = nullptr);

// Removes what copies cut short (copy) left among the engines' folders; the paths removed.
QStringList removeUnfinishedCopies();

} // namespace AccountFolder
