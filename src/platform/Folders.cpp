#include "Folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

struct Overrides
{
    QString programDir;
    QString windowsDir;
    QString registryFile;
};

Overrides& overrides()
{
    static Overrides o;
    return o;
}

QString userDataDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Quorlen");
}

QString resolveDir(const QString& overridden, const char* variable, const QString& fallback)
{
    QString dir = overridden;
    if (dir.isEmpty())
        dir = qEnvironmentVariable(variable);
    if (dir.isEmpty())
        dir = fallback;
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString Folders::programDir()
{
    return resolveDir(overrides().programDir, "QUORLEN_PROGRAM_DIR", userDataDir());
}

QString Folders::windowsDir()
{
    return resolveDir(overrides().windowsDir, "QUORLEN_WINDOWS_DIR", userDataDir() + QStringLiteral("/system"));
}

QString Folders::registryFile()
{
    QString file = overrides().registryFile;
    if (file.isEmpty())
        file = qEnvironmentVariable("QUORLEN_REGISTRY_FILE");
    if (file.isEmpty()) {
        QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        file = config + QStringLiteral("/Quorlen/registry.ini");
    }
    return QDir::cleanPath(QDir().absoluteFilePath(file));
}

void Folders::setProgramDir(const QString& path)
{
    overrides().programDir = path;
}

void Folders::setWindowsDir(const QString& path)
{
    overrides().windowsDir = path;
}

void Folders::setRegistryFile(const QString& path)
{
    overrides().registryFile = path;
}

QString Folders::programPath(const QString& relative)
{
    return programDir() + QLatin1Char('/') + relative;
}
