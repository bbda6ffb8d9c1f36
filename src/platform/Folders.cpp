#include "Folders.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace {

struct Overrides
{
    QString programDir;
    QString windowsDir;
    QString registryFile;
    QString secretFile;
    QString runtimeDir;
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

// A folder resolved once for what named it, as most of the program's files are named through it
// (a pass over an account's keywords asks for it for every keyword's results file): the override,
// or the environment's value, or the per-user default, made absolute and created owner-only the
// first time it is named so. A relative name is resolved every time, against the working folder
// of the moment.
class ResolvedDir
{
public:
    ResolvedDir(const char* variable, QString (*fallback)()) : m_variable(variable), m_fallback(fallback) {}

    QString get(const QString& overridden)
    {
        const QString named = overridden.isEmpty() ? qEnvironmentVariable(m_variable) : overridden;
        const std::lock_guard lock(m_mutex);
        if (m_resolved && named == m_named)
            return m_dir;
        QString dir = named.isEmpty() ? m_fallback() : named;
        const bool keep = !QDir::isRelativePath(dir);
        dir = QDir::cleanPath(QDir(dir).absolutePath());
        m_resolved = PrivateFiles::makeOwnerOnlyPath(dir) && keep;
        m_named = named;
        m_dir = dir;
        return dir;
    }

private:
    const char* m_variable;
    QString (*m_fallback)();
    std::mutex m_mutex;
    bool m_resolved = false;
    QString m_named;
    QString m_dir;
};

} // namespace

QString Folders::programDir()
{
    static ResolvedDir dir("QUORLEN_PROGRAM_DIR", &userDataDir);
    return dir.get(overrides().programDir);
}

QString Folders::windowsDir()
{
    static ResolvedDir dir("QUORLEN_WINDOWS_DIR",
                           []() -> QString { return userDataDir() + QStringLiteral("/system"); });
    return dir.get(overrides().windowsDir);
}

QString Folders::registryFile()
{
    return resolveConfigFile(overrides().registryFile, "QUORLEN_REGISTRY_FILE", QStringLiteral("registry.ini"));
}

QString Folders::secretFile()
{
    return resolveConfigFile(overrides().secretFile, "QUORLEN_SECRET_FILE", QStringLiteral("secrets.json"));
}

QString Folders::runtimeDir()
{
    static ResolvedDir dir("QUORLEN_RUNTIME_DIR", []() -> QString {
#ifndef Q_OS_WIN
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
            return runtime + QStringLiteral("/Quorlen");
#endif
        return programDir();
    });
    return dir.get(overrides().runtimeDir);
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

void Folders::setRuntimeDir(const QString& path)
{
    overrides().runtimeDir = path;
}

QString Folders::programPath(const QString& relative)
{
    return programDir() + QLatin1Char('/') + relative;
}
