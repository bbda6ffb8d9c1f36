#include "UnreadFiles.h"

#include "AtomicFile.h"
#include "IniFile.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

struct Unread
{
    QString reason;
    bool told = false;
};

QHash<QString, Unread>& unread()
{
    static QHash<QString, Unread> paths;
    return paths;
}

QString canonical(const QString& sPath)
{
    return QFileInfo(sPath).absoluteFilePath();
}

} // namespace

namespace UnreadFiles {

void noteFailed(const QString& sLabel, const QString& sPath, const QString& sReason)
{
    const QString path = canonical(sPath);
    if (unread().contains(path))
        return;
    unread().insert(path, Unread{sReason, false});
    modCommon::WriteErrorLog(sLabel + QStringLiteral("cannot read ") + sPath + QStringLiteral(" (") + sReason +
                             QStringLiteral("): it is not loaded, and nothing is saved over it until it can be read"));
}

QString takeMessage(const QString& sPath)
{
    if (unread().isEmpty())
        return QString();
    const auto it = unread().find(canonical(sPath));
    if (it == unread().end() || it->told)
        return QString();
    it->told = true;
    return message(sPath, it->reason);
}

void noteRead(const QString& sPath)
{
    if (!unread().isEmpty())
        unread().remove(canonical(sPath));
}

bool isUnread(const QString& sPath)
{
    return !unread().isEmpty() && unread().contains(canonical(sPath));
}

bool maySave(const QString& sLabel, const QString& sPath)
{
    if (!isUnread(sPath))
        return true;
    logNotSaved(sLabel, sPath);
    return false;
}

void logNotSaved(const QString& sLabel, const QString& sPath)
{
    modCommon::WriteErrorLog(sLabel + sPath + QStringLiteral(" is not saved: it could not be read when it was loaded"));
}

QString message(const QString& sPath, const QString& sReason)
{
    return QStringLiteral("The file ") + sPath + QStringLiteral(" could not be read (") + sReason +
           QStringLiteral("). The program leaves it as it is and saves nothing over it until it can be read.");
}

bool holdsText(const QString& sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A look at the start is enough: a file of many blank lines before its first text is no file
    // any reader of these wrote.
    const QByteArray start = file.read(64 * 1024);
    for (const char c : start) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a')
            return true;
    }
    return false;
}

bool keepBadCopy(const QString& sLabel, const QString& sPath)
{
    const QString bad = sPath + QStringLiteral(".bad");
    QString error;
    if (!AtomicFile::copy(sPath, bad, &error)) {
        modCommon::WriteErrorLog(sLabel + sPath +
                                 QStringLiteral(" holds nothing the program can read and could not be "
                                                "kept as ") +
                                 bad + QStringLiteral(" (") + error + QStringLiteral("); it is not replaced"));
        return false;
    }
    modCommon::WriteErrorLog(sLabel + sPath + QStringLiteral(" holds nothing the program can read; it is kept as ") +
                             bad + QStringLiteral(" before it is replaced"));
    return true;
}

Look lookAtIni(const QString& sLabel, const QString& sPath)
{
    Look look;
    QString error;
    const QStringList sections = IniFile::sectionNames(sPath, &error);
    if (!error.isEmpty()) {
        const QString prefix = QStringLiteral("Cannot read ") + sPath + QStringLiteral(": ");
        look.kind = Look::Unreadable;
        look.reason = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
        noteFailed(sLabel, sPath, look.reason);
        return look;
    }
    noteRead(sPath);
    if (!QFileInfo(sPath).isFile())
        look.kind = Look::Missing;
    else if (sections.isEmpty() && holdsText(sPath))
        look.kind = Look::NotUnderstood;
    else
        look.kind = Look::Read;
    return look;
}

void clear()
{
    unread().clear();
}

} // namespace UnreadFiles
