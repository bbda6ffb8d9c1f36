#include "RegistryStore.h"

#include "Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

// Marks a created key in the INI stand-in, where a group without values would not persist.
const QString keyMarker = QStringLiteral("(key)");

struct Store
{
    QString file;
    std::unique_ptr<QSettings> settings;
};

Store& store()
{
    static Store s;
    return s;
}

QSettings& settings()
{
    Store& s = store();
#ifdef Q_OS_WIN
    if (!s.settings)
        s.settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    const QString file = Folders::registryFile();
    if (!s.settings || s.file != file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        s.file = file;
        s.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
#endif
    return *s.settings;
}

QStringList segments(const QString& keyPath)
{
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The group path as stored, matching each segment without regard to case; the requested
// spelling is used for segments that do not exist yet. *found tells whether all exist.
QString resolve(QSettings& s, const QStringList& parts, bool* found)
{
    QStringList resolved;
    bool all = true;
    for (const QString& part : parts) {
        QString actual = part;
        if (all) {
            s.beginGroup(resolved.join(QLatin1Char('/')));
            const QStringList children = s.childGroups();
            s.endGroup();
            all = false;
            for (const QString& child : children) {
                if (child.compare(part, Qt::CaseInsensitive) == 0) {
                    actual = child;
                    all = true;
                    break;
                }
            }
        }
        resolved.append(actual);
    }
    if (found)
        *found = all;
    return resolved.join(QLatin1Char('/'));
}

bool groupIsKey(QSettings& s, const QString& group)
{
    s.beginGroup(group);
    const bool isKey = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return isKey;
}

// The stored spelling of a value name, or the requested one when it is new.
QString resolveName(QSettings& s, const QString& group, const QString& name, bool* found = nullptr)
{
    s.beginGroup(group);
    const QStringList names = s.childKeys();
    s.endGroup();
    for (const QString& n : names) {
        if (n != keyMarker && n.compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return n;
        }
    }
    if (found)
        *found = false;
    return name;
}

QString qualified(const QString& group, const QString& name)
{
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

} // namespace

bool RegistryStore::keyExists(const QString& keyPath)
{
    QSettings& s = settings();
    const QStringList parts = segments(keyPath);
    if (parts.isEmpty())
        return true;
    bool found = false;
    const QString group = resolve(s, parts, &found);
    return found && groupIsKey(s, group);
}

bool RegistryStore::createKey(const QString& keyPath, bool* existed)
{
    const bool was = keyExists(keyPath);
    if (existed)
        *existed = was;
    if (was)
        return true;
    QSettings& s = settings();
    const QString group = resolve(s, segments(keyPath), nullptr);
    if (group.isEmpty())
        return false;
    s.setValue(qualified(group, keyMarker), QString());
#ifdef Q_OS_WIN
    s.remove(qualified(group, keyMarker)); // the registry keeps an empty key
#endif
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<QVariant> RegistryStore::value(const QString& keyPath, const QString& name)
{
    QSettings& s = settings();
    bool found = false;
    const QString group = resolve(s, segments(keyPath), &found);
    if (!found)
        return std::nullopt;
    bool hasName = false;
    const QString actual = resolveName(s, group, name, &hasName);
    if (!hasName)
        return std::nullopt;
    return s.value(qualified(group, actual));
}

bool RegistryStore::setValue(const QString& keyPath, const QString& name, const QVariant& value)
{
    if (!keyExists(keyPath))
        return false;
    QSettings& s = settings();
    const QString group = resolve(s, segments(keyPath), nullptr);
    const QString qualifiedName = qualified(group, resolveName(s, group, name));
    // A value the file already holds is not written again (a write replaces the whole file and
    // forces it to disk). sync() first takes in what another process wrote meanwhile.
    s.sync();
    if (s.status() == QSettings::NoError && s.contains(qualifiedName) && s.value(qualifiedName) == value)
        return true;
    s.setValue(qualifiedName, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool RegistryStore::removeValue(const QString& keyPath, const QString& name)
{
    QSettings& s = settings();
    bool found = false;
    const QString group = resolve(s, segments(keyPath), &found);
    if (!found)
        return false;
    bool hasName = false;
    const QString actual = resolveName(s, group, name, &hasName);
    if (!hasName)
        return false;
    s.remove(qualified(group, actual));
    if (!groupIsKey(s, group))
        s.setValue(qualified(group, keyMarker), QString()); // the key itself stays
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList RegistryStore::valueNames(const QString& keyPath)
{
    QSettings& s = settings();
    bool found = false;
    const QString group = resolve(s, segments(keyPath), &found);
    if (!found)
        return {};
    s.beginGroup(group);
    QStringList names = s.childKeys();
    s.endGroup();
    names.removeAll(keyMarker);
    return names;
}

void RegistryStore::reset()
{
    store().settings.reset();
    store().file.clear();
}
