/*
 * Keeps a note on disk of the account change under way, so that a change cut short by the end of
 * the program can be finished or undone later. begin writes the note before the change, end
 * removes it afterwards, and recover deals with a note that was left behind. The account tree file
 * decides the outcome: recover compares the names in the note with those in the tree and then
 * removes the leftover files or leaves the account alone.
 */
#include "AccountChange.h"

#include "AccountFolder.h"
#include "AccountTreeFile.h"
#include "Folders.h"
#include "UnreadFiles.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace AccountChange {

namespace {

const QString label = QStringLiteral("AccountChange: ");

// begin writes these words and recover compares against them, so changing one would make a note
// already on disk unrecognisable.
QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::New:
        return QStringLiteral("new");
    case Kind::Rename:
        return QStringLiteral("rename");
    case Kind::Delete:
        break;
    }
    return QStringLiteral("delete");
}

void log(const QString& text)
{
    modCommon::WriteErrorLog(label + text);
}

// Whether the tree file names the account (names compare without regard to letter case).
bool named(const QString& sEngine, const QString& sName)
{
    return AccountTreeFile::accounts(sEngine).contains(sName, Qt::CaseInsensitive);
}

// The account's password and folder go, logged when something stays.
void removeAccount(const QString& sEngine, const QString& sName, bool bAllOfTheFolder)
{
    clsAccount::forgetPassword(sEngine, sName);
    QString problem;
    const bool removed = bAllOfTheFolder ? AccountFolder::remove(sEngine, sName, &problem)
                                         : AccountFolder::removeFiles(sEngine, sName, &problem);
    if (!removed)
        log(problem);
}

} // namespace

QString path()
{
    return Folders::programPath(QStringLiteral("AccountChange.dat"));
}

// Returns false, after logging, when the note could not be written. QSaveFile replaces the old
// file only on commit, so an interrupted write leaves no half-written note.
bool begin(Kind kind, const QString& sEngine, const QString& sName, const QString& sNewName)
{
    QSaveFile file(path());
    // Four lines in a fixed order, which recover reads by position. Renaming Shop to Store on
    // engine E gives "rename", "E", "Shop" and "Store".
    const QByteArray text = (kindText(kind) + QStringLiteral("\r\n") + sEngine + QStringLiteral("\r\n") + sName +
                             QStringLiteral("\r\n") + sNewName + QStringLiteral("\r\n"))
                                .toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    log(QStringLiteral("the change of the account ") + sName + QStringLiteral(" cannot be noted in ") +
        QDir::toNativeSeparators(path()) + QStringLiteral(": ") + file.errorString());
    return false;
}

void end()
{
    QFile::remove(path());
}

void recover()
{
    // Unfinished folder copies are cleared whether or not there is a note.
    for (const QString& copy : AccountFolder::removeUnfinishedCopies())
        log(QStringLiteral("a copy of an account folder that was cut short is removed: ") +
            QDir::toNativeSeparators(copy));
    QFile file(path());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("cannot read ") + QDir::toNativeSeparators(path()) + QStringLiteral(": ") +
            file.errorString());
        return;
    }
    const QStringList fields = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Closed before end() removes it, since Windows does not delete a file that is still open this
    // way.
    file.close();
    // Each decision below rests on which names the tree holds. If it cannot be read, nothing is
    // removed and the note stays for a later start.
    const UnreadFiles::Look tree = UnreadFiles::lookAtIni(label, AccountTreeFile::path());
    if (tree.kind == UnreadFiles::Look::Unreadable || tree.kind == UnreadFiles::Look::NotUnderstood) {
        log(QStringLiteral("the account tree file cannot be read: the account change a program that ended left "
                           "unfinished is left for a later start"));
        return;
    }
    // value() gives an empty string for a line the note lacks, so a short note does not read past
    // the list.
    const QString kind = fields.value(0);
    const QString engine = fields.value(1);
    const QString name = fields.value(2);
    const QString newName = fields.value(3);
    const QString account = QStringLiteral("the account ") + name + QStringLiteral(" of ") + engine;
    const QString cut = QStringLiteral(", cut short by the end of the program, ");
    // The names are checked before anything is removed, because they determine which folders and
    // files go. The new name matters only for a rename.
    if (!AccountFolder::nameProblem(engine).isEmpty() || !AccountFolder::nameProblem(name).isEmpty() ||
        (kind == kindText(Kind::Rename) && !AccountFolder::nameProblem(newName).isEmpty())) {
        log(QStringLiteral("the note ") + QDir::toNativeSeparators(path()) + QStringLiteral(" names no account"));
    } else if (kind == kindText(Kind::New)) {
        if (named(engine, name)) {
            // mid(4) drops the leading "the " from the account text, so the log reads "the new
            // account ...".
            log(QStringLiteral("the new ") + account.mid(4) + cut + QStringLiteral("was finished"));
        } else {
            removeAccount(engine, name, true);
            log(QStringLiteral("the new ") + account.mid(4) + cut + QStringLiteral("is undone: its folder is removed"));
        }
    } else if (kind == kindText(Kind::Rename)) {
        // The tree holds only the new name, so the switch was made and just the leftovers of the
        // old name remain: its .dat file in the new folder, its password and its folder.
        if (named(engine, newName) && !named(engine, name)) {
            QFile::remove(AccountFolder::filePath(engine, newName, name + QStringLiteral(".dat")));
            removeAccount(engine, name, true);
            log(QStringLiteral("the rename of ") + account + QStringLiteral(" to ") + newName + cut +
                QStringLiteral("is finished: the folder of the old name is removed"));
        } else if (!named(engine, newName)) {
            // The tree never took the new name, so what was made for it is removed and the old
            // account is not touched.
            removeAccount(engine, newName, true);
            log(QStringLiteral("the rename of ") + account + QStringLiteral(" to ") + newName + cut +
                QStringLiteral("is undone: the account keeps its name"));
        } else {
            // A rename that changes only letter case also ends here, since Shop and shop both
            // match the same tree entry. Nothing is removed, as both names may mean one folder.
            log(QStringLiteral("the rename of ") + account + QStringLiteral(" to ") + newName + cut +
                QStringLiteral("is left as it is: the account tree names both"));
        }
    } else if (kind == kindText(Kind::Delete)) {
        if (named(engine, name)) {
            log(QStringLiteral("the delete of ") + account + cut +
                QStringLiteral("had not begun: the account is kept"));
        } else {
            // The tree no longer names the account, so the delete is completed. Unlike the other
            // branches this passes false, which removes the account's files through removeFiles.
            removeAccount(engine, name, false);
            log(QStringLiteral("the delete of ") + account + cut +
                QStringLiteral("is finished: its files are removed"));
        }
    } else {
        log(QStringLiteral("the note ") + QDir::toNativeSeparators(path()) +
            QStringLiteral(" names no account change"));
    }
    // Reached by each branch above, including a note that makes no sense, so that the same note is
    // not handled again at the next start.
    end();
}

} // namespace AccountChange
