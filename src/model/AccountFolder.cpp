/*
 * Turns engine and account names into folders below Accounts, and creates, copies and removes
 * those folders. The functions that work on one account's folder build it through path() and stop
 * when that gives an empty string, so a refused name reaches no file operation. Copying and
 * removing first let background saves settle, so that no late write lands in a folder being worked
 * on. A copy grows in a staging folder beside its target, and the staging name's leading dot and
 * ending are what removeUnfinishedCopies() later looks for.
 */
#include "AccountFolder.h"

#include "AtomicFile.h"
#include "EngineName.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AccountFolder {

QString nameProblem(const QString& sName)
{
    QString reason;
    // Has to come first: it refuses the empty name, on which front() and back() below must not be
    // called.
    if (!EngineName::isSafe(sName, &reason))
        return reason;
    // The stripped name is only compared, not used, because two different names could become the
    // same once stripped and share a folder.
    if (modCommon::RemoveInvalidFileChars(sName) != sName)
        return QStringLiteral("it holds a character that file names cannot hold (\\ / : * ? < > | \")");
    if (sName.front().isSpace() || sName.back().isSpace())
        return QStringLiteral("it begins or ends with a blank");
    // Keeps accounts apart from the staging folders of copy(), which removeUnfinishedCopies()
    // deletes by their name alone.
    if (sName.front() == QLatin1Char('.'))
        return QStringLiteral("it begins with a dot");
    return QString();
}

QString path(const QString& sEngine, const QString& sAccount, QString* sProblem)
{
    // Gives back the empty path, so a caller can report and leave in one statement; the text is
    // built only when the caller passed somewhere to put it.
    auto refuse = [sProblem](const char* what, const QString& name, const QString& why) {
        if (sProblem)
            *sProblem =
                QLatin1String(what) + QStringLiteral(" \"") + name + QStringLiteral("\" cannot name a folder: ") + why;
        return QString();
    };
    QString why = nameProblem(sEngine);
    if (!why.isEmpty())
        return refuse("The engine name", sEngine, why);
    why = nameProblem(sAccount);
    if (!why.isEmpty())
        return refuse("The account name", sAccount, why);
    return Folders::programPath(QStringLiteral("Accounts/") + sEngine + QLatin1Char('/') + sAccount);
}

QString filePath(const QString& sEngine, const QString& sAccount, const QString& sFileName, QString* sProblem)
{
    const QString folder = path(sEngine, sAccount, sProblem);
    // Without this test a refused name would give "/" and the file name, a path at the root of the
    // drive.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + sFileName;
}

bool create(const QString& sEngine, const QString& sAccount, QString* sProblem)
{
    const QString folder = path(sEngine, sAccount, sProblem);
    if (folder.isEmpty())
        return false;
    // A folder that is there already counts as success and is left as it is.
    if (QFileInfo(folder).isDir() || PrivateFiles::makePath(folder))
        return true;
    if (sProblem)
        *sProblem =
            QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) + QStringLiteral(" cannot be created");
    return false;
}

namespace {

// Shared by copy() and removeUnfinishedCopies(); with two different endings the leftovers would
// not be found.
QString copyEnding()
{
    return QStringLiteral(".copy");
}

// Copies the folder's files and subfolders into `to`, made owner-only; false at the first that fails.
bool copyTree(const QString& from, const QString& to)
{
    if (!PrivateFiles::makePath(to))
        return false;
    const QDir source(from);
    // Hidden files belong to the account too. Without NoDotAndDotDot the recursion would enter the
    // folder itself and its parent.
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // QFile::copy does not overwrite, so the target tree has to start empty; copy() clears the
        // staging folder for this. What was copied before a failure stays for the caller to
        // remove.
        const bool copied =
            entry.isDir() ? copyTree(entry.absoluteFilePath(), target) : QFile::copy(entry.absoluteFilePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

} // namespace

bool copy(const QString& sEngine, const QString& sFrom, const QString& sTo, QString* sProblem)
{
    const QString from = path(sEngine, sFrom, sProblem);
    // The second name is examined only when the first passed, so *sProblem keeps the reason of the
    // first refusal.
    const QString to = from.isEmpty() ? QString() : path(sEngine, sTo, sProblem);
    if (to.isEmpty())
        return false;
    // Asks for anything of that name, not just a folder. It comes before the look at the source,
    // so a taken name is refused even when there is nothing to copy.
    if (QFileInfo::exists(to)) {
        if (sProblem)
            *sProblem =
                QStringLiteral("The folder ") + QDir::toNativeSeparators(to) + QStringLiteral(" exists already");
        return false;
    }
    if (!QFileInfo(from).isDir())
        return true;
    AtomicFile::settleAll(); // a file saved in the background is in place before its folder is copied
    // A leading dot: no account has this name. What a copy cut short left there goes first.
    const QString staging = QFileInfo(to).absolutePath() + QStringLiteral("/.") + sTo + copyEnding();
    QDir(staging).removeRecursively();
    // Copying "Shop" to "Shop2" fills ".Shop2.copy" and then renames it to "Shop2". Both lie in
    // the engine's folder, so the rename moves no file contents and the new name does not appear
    // before the copy is whole.
    if (copyTree(from, staging) && QDir().rename(staging, to))
        return true;
    QDir(staging).removeRecursively();
    if (sProblem)
        *sProblem = QStringLiteral("The folder ") + QDir::toNativeSeparators(from) +
                    QStringLiteral(" cannot be copied to ") + QDir::toNativeSeparators(to);
    return false;
}

bool remove(const QString& sEngine, const QString& sAccount, QString* sProblem)
{
    const QString folder = path(sEngine, sAccount, sProblem);
    if (folder.isEmpty())
        return false;
    // A missing folder is success, so a removal can be repeated.
    if (!QFileInfo::exists(folder))
        return true;
    AtomicFile::settleAll(); // no file saved in the background comes back after it
    if (QDir(folder).removeRecursively())
        return true;
    if (sProblem)
        *sProblem = QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) +
                    QStringLiteral(" cannot be removed whole");
    return false;
}

bool removeFiles(const QString& sEngine, const QString& sAccount, QString* sProblem)
{
    const QString folder = path(sEngine, sAccount, sProblem);
    if (folder.isEmpty())
        return false;
    AtomicFile::settleAll(); // no file saved in the background comes back after it
    bool ok = true;
    const QStringList files{sAccount + QStringLiteral(".dat"),
                            QStringLiteral("KeywordsSetting.dat"),
                            QStringLiteral("KeywordsSetting.bak"),
                            QStringLiteral("Keywords.dat"),
                            QStringLiteral("URLs.dat"),
                            QStringLiteral("Campaigns.dat")};
    for (const QString& name : files) {
        QFile file(folder + QLatin1Char('/') + name);
        // A file that is not there counts as removed. After a failure the loop goes on, so with
        // several failures *sProblem names the last one.
        if (file.exists() && !file.remove()) {
            if (sProblem)
                *sProblem = QStringLiteral("The file ") + QDir::toNativeSeparators(file.fileName()) +
                            QStringLiteral(" cannot be removed: ") + file.errorString();
            ok = false;
        }
    }
    // rmdir takes only an empty folder, which is what keeps files of other kinds. Its result is
    // not looked at: a folder that stays is no failure.
    QDir().rmdir(folder);
    return ok;
}

QStringList removeUnfinishedCopies()
{
    QStringList removed;
    const QDir accounts(Folders::programPath(QStringLiteral("Accounts")));
    for (const QString& engine : accounts.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir engineDir(accounts.filePath(engine));
        // On Unix-like systems a leading dot makes a folder hidden, so without the Hidden flag the
        // staging folders would not be listed there.
        for (const QString& name : engineDir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // Both marks are needed: an account named "Shop.copy" has no leading dot and is kept.
            if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(copyEnding()))
                continue;
            // A folder that could not be removed is left out of the result and is found again by
            // the next call.
            if (QDir(engineDir.filePath(name)).removeRecursively())
                removed << engineDir.filePath(name);
        }
    }
    return removed;
}

} // namespace AccountFolder
