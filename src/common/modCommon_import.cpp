/*
 * Brings an earlier installation's data into the program folder. The registered folder is read
 * from the registry and checked, then the account tree file and two folders are copied in turn,
 * with every name looked up regardless of letter case on both sides. Missing items are collected
 * and do not stop the import; the first failed copy does, and its error text travels up through
 * the recursive folder copy to the log entry.
 */
#include "AtomicFile.h"
#include "Folders.h"
#include "Globals.h"
#include "PrivateFiles.h"
#include "RegistryAPI.h"
#include "WaitCursor.h"
#include "modCommon.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace modCommon {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The entry of the folder named `name` in any letter case (the exact spelling first); `name`
// itself when there is none.
QString entryPath(const QString& folder, const QString& name)
{
    // The exact spelling wins, so on a case-sensitive file system "Reports" is preferred to
    // "reports" when both exist. The path returned may not exist: callers test it when reading and
    // create it when writing.
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

// Canonical paths resolve links, so a folder reached through a link is recognised as the same one.
// They are empty for paths that do not exist, hence the emptiness check, which keeps two missing
// paths from counting as equal. The cleaned absolute paths are compared as a second test, ignoring
// letter case.
bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && ca == cb)
        return true;
    return QDir::cleanPath(QDir(a).absolutePath())
               .compare(QDir::cleanPath(QDir(b).absolutePath()), Qt::CaseInsensitive) == 0;
}

bool copyFile(const QString& from, const QString& to, QString& error)
{
    if (AtomicFile::copy(from, to, &error))
        return true;
    // Puts the file's name in front of the reason AtomicFile::copy gave, so the log shows which
    // file stopped the import.
    error = QStringLiteral("cannot copy ") + QDir::toNativeSeparators(from) + QStringLiteral(": ") + error;
    return false;
}

// Copies the folder with everything below it into the destination, creating what is missing and
// merging into folders that exist in any letter case. False at the first failure.
bool copyFolder(const QString& from, const QString& to, QString& error)
{
    // The destination is made before the source is listed, so empty folders are carried over as
    // well.
    if (!PrivateFiles::makePath(to)) {
        error = QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(to);
        return false;
    }
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue; // a link could lead out of the earlier installation
        // Reuses the spelling already in the destination: an incoming "Data" goes into an existing
        // "data" instead of creating a second folder beside it.
        const QString target = entryPath(to, entry.fileName());
        const bool ok =
            entry.isDir() ? copyFolder(entry.filePath(), target, error) : copyFile(entry.filePath(), target, error);
        if (!ok)
            return false;
    }
    return true;
}

// The earlier product's folder as registered ("" when none is).
QString registeredEarlierFolder()
{
    return RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sOldRegVersion, QStringLiteral("Location"),
                                         RegistryAPI::REG_SZ, QString())
        .toString();
}

// Whether the earlier product's folder is one the import copies from: an existing folder that is
// not the program folder.
bool isImportSource(const QString& source)
{
    // Copying the program folder onto itself is ruled out here, for both the import and the query
    // that announces it.
    return QFileInfo(source).isDir() && !samePath(source, Folders::programDir());
}

} // namespace

QString EarlierVersionFolder()
{
    const QString source = QDir::fromNativeSeparators(registeredEarlierFolder());
    return !source.isEmpty() && isImportSource(source) ? source : QString();
}

bool ConvertSettingFiles(QString* sMissingMessage)
{
    if (sMissingMessage)
        sMissingMessage->clear();
    WaitCursor hourglass;
    QString sOldLocation;
    QString sMissing;
    const auto missing = [&sMissing](const QString& path, bool first) {
        sMissing += (first ? QString() : crlf) + QDir::toNativeSeparators(path);
    };

    sOldLocation = registeredEarlierFolder();
    if (sOldLocation.isEmpty())
        return true;

    const QString source = QDir::fromNativeSeparators(sOldLocation);
    const QString target = Folders::programDir();
    if (!isImportSource(source))
        return false;

    QString error;
    bool ok = true;
    const QString sourceTree = entryPath(source, QStringLiteral("Account.wkv"));
    // A missing tree file leaves ok true, so the folders below are still copied.
    if (QFileInfo(sourceTree).isFile())
        ok = copyFile(sourceTree, entryPath(target, QStringLiteral("Account.wkv")), error);
    else
        missing(QDir(source).filePath(QStringLiteral("Account.wkv")), true);

    // The second name is the spelling used when the destination has no such folder yet: "reports"
    // is then created as "Reports".
    const struct
    {
        const char16_t* from;
        const char16_t* to;
    } folders[] = {{u"Accounts", u"Accounts"}, {u"reports", u"Reports"}};
    for (const auto& folder : folders) {
        // Skips the remaining folders after a failure, which also keeps the first error text from
        // being overwritten.
        if (!ok)
            break;
        const QString from = entryPath(source, QString::fromUtf16(folder.from));
        if (QFileInfo(from).isDir())
            ok = copyFolder(from, entryPath(target, QString::fromUtf16(folder.to)), error);
        else
            missing(QDir(source).filePath(QString::fromUtf16(folder.from)), false);
    }

    if (!ok) {
        hourglass.restore();
        // On failure the list of missing items goes to the log only; the caller's message stays
        // empty, as cleared at the start.
        WriteErrorLog(QStringLiteral("modStartUp_ConvertSettingFiles_error: ") + error +
                      QStringLiteral("OldLocation: ") + sOldLocation + crlf + sMissing);
        return false;
    }

    if (!sMissing.isEmpty() && sMissingMessage)
        *sMissingMessage =
            QStringLiteral("Following files or folders are missing and can not be copied: ") + crlf + sMissing;
    return true;
}

} // namespace modCommon
