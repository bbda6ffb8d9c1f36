#pragma once

#include <QString>

// A change of an account that takes several steps over its folder, its password and the account
// tree file: a new account, a rename, a delete. The change is noted in the program folder
// (AccountChange.dat) before its first step and the note goes after its last, so that a program
// that ends in between (killed, cut off) finds the note at its next start. recover() then finishes
// or undoes the change by what the account tree file names, which each change saves at one step:
//  - a new account the tree names is kept; one it does not name goes (folder and password);
//  - a rename the tree names under the new name is finished (the old folder and password go),
//    one it names under the old name is undone (the copy under the new name and its password go);
//  - a delete the tree no longer names is finished (the password and the account's files go), one
//    it still names was not begun on disk.
// What was done is logged. A tree file that cannot be read or understood names no account for
// sure: the note then stays for a later start.
namespace AccountChange {

enum class Kind { New, Rename, Delete };

// The note's path.
QString path();

// Notes the change before its first step. False, logged, when the note cannot be written: the
// change is then not to be made.
bool begin(Kind kind, const QString& sEngine, const QString& sName, const QString& sNewName = QString());
// Forgets the note after the change's last step (or after the change was given up and undone).
void end();

// Finishes or undoes the change a program that ended left noted (see above), and removes copies of
// account folders that were cut short; called at the start, before the account tree is loaded.
void recover();

} // namespace AccountChange
