#pragma once

#include <QString>

// The files the program reads and later writes back whose last read failed although they exist
// (a read refused, a folder in the file's place; a missing file is no failure). Such a file is not
// loaded, and nothing is saved over it until a read of it succeeds: what the program could not
// read is never replaced by the little it holds. A file that was read but yields nothing its reader
// takes is kept beside the new one as "<file>.bad" before it is replaced.
//
// The marks are the process's, by path: every object that loads or saves one of these files asks
// here, so a window that never read the file does not save over it either. Only the user's thread
// uses them.
namespace UnreadFiles {

// Notes that the file exists but could not be read, and logs it (label first) the first time since
// it was last read: "<label>cannot read <path> (<reason>): it is not loaded, and nothing is saved
// over it until it can be read".
void noteFailed(const QString& sLabel, const QString& sPath, const QString& sReason);

// What the user is to be told of the file (message()) while it is unread and the user was not told
// yet; "" otherwise. Taking it counts as telling: a window asks only when a user is there (a hidden
// run leaves it for the next window the user sees).
QString takeMessage(const QString& sPath);

// Notes that the file was read (or is missing): it may be saved again.
void noteRead(const QString& sPath);

bool isUnread(const QString& sPath);

// True when the file may be saved over; false, logged (logNotSaved), when its last read failed.
bool maySave(const QString& sLabel, const QString& sPath);

// Logs that a save over the file is refused: "<label><path> is not saved: it could not be read when
// it was loaded" (for an object that failed to read the file itself).
void logNotSaved(const QString& sLabel, const QString& sPath);

// What the user is told of a file that could not be read.
QString message(const QString& sPath, const QString& sReason);

// Whether the file holds anything but blanks and line ends (a file that holds text and yields
// nothing its reader takes was not understood).
bool holdsText(const QString& sPath);

// Copies the file to "<file>.bad" (replacing an older copy) and logs "<label><path> holds nothing
// the program can read; it is kept as <path>.bad before it is replaced". False, logged, when the
// copy could not be made: the caller then leaves the file alone.
bool keepBadCopy(const QString& sLabel, const QString& sPath);

// How a look at a file before it is loaded found it. A look notes the file read or unread (above).
struct Look
{
    enum Kind { Missing, Read, Unreadable, NotUnderstood };
    Kind kind = Missing;
    QString reason; // why an unreadable file could not be read
};

// Looks at an INI-style file: unreadable (noteFailed), or read; read but not understood when it
// holds text and not one section.
Look lookAtIni(const QString& sLabel, const QString& sPath);

// Forgets every mark (tests).
void clear();

} // namespace UnreadFiles
