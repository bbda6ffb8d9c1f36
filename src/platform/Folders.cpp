#include "Folders.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QStandardPaths>

namespace {

struct Overrides
{
    QString programDir;
    QString windowsDir;
    QString registryFile;
    QString secretFile;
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

// A file in the user's config folder, unless a setter or an environment variable names another.
QString resolveConfigFile(const QString& overridden, const char* variable, const QString& name)
{
    QString file = overridden;
    if (file.isEmpty())
        file = qEnvironmentVariable(variable);
    if (file.isEmpty()) {
        QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        file = config + QStringLiteral("/Quorlen/") + name;
    }
    return QDir::cleanPath(QDir().absoluteFilePath(file));
}

QString resolveDir(const QString& overridden, const char* variable, const QString& fallback)
{
    QString dir = overridden;
    if (dir.isEmpty())
        dir = qEnvironmentVariable(variable);
    if (dir.isEmpty())
        dir = fallback;
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    PrivateFiles::makeOwnerOnlyPath(dir);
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
    return resolveConfigFile(overrides().registryFile, "QUORLEN_REGISTRY_FILE", QStringLiteral("registry.ini"));
}

QString Folders::secretFile()
{
    return resolveConfigFile(overrides().secretFile, "QUORLEN_SECRET_FILE", QStringLiteral("secrets.json"));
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

void Folders::setSecretFile(const QString& path)
{
    overrides().secretFile = path;
}

QString Folders::programPath(const QString& relative)
{
    return programDir() + QLatin1Char('/') + relative;
}
