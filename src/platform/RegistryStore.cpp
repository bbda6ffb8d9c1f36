#include "RegistryStore.h"

#include "AtomicFile.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "ReadFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>

#include <functional>
#include <memory>

namespace {

// Marks a created key in the INI stand-in, where a group without values would not persist.
const QString keyMarker = QStringLiteral("(key)");

struct Store
{
    QString file;
    std::unique_ptr<QSettings> settings;
    // The file exists but could not be read when it was opened: nothing is read from it or
    // written over it until the store is opened again.
    QString readError;
    // The file holds text and not one value: a copy is kept before the first write replaces it.
    bool notUnderstood = false;
};

Store& store()
{
    static Store s;
    return s;
}

#ifndef Q_OS_WIN
// A save of the store that did not end (the program killed mid-way) leaves its files beside it:
// "<file>.saving<N>a" and "<file>.saving<N>b", each with its ".lock". They are removed when the
// store is opened; one younger than a minute may be another program's save at work and stays.
void removeLeftovers(const QString& file)
{
    const QFileInfo info(file);
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.saving\\d+[ab](\\.lock)?")));
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    const QFileInfoList candidates =
        QDir(info.absolutePath())
            .entryInfoList({info.fileName() + QStringLiteral(".saving*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& left : candidates) {
        if (!leftover.match(left.fileName()).hasMatch() || left.lastModified() > settled)
            continue;
        if (QFile::remove(left.absoluteFilePath()))
            Diagnostics::write(QStringLiteral("RegistryStore: removed ") + left.absoluteFilePath() +
                               QStringLiteral(", left by a save that did not end"));
    }
}
#endif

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
        removeLeftovers(file);
        s.file = file;
        s.readError.clear();
        if (const std::optional<QString> why = ReadFailure::beforeOpen(file)) {
            s.readError = *why;
        } else if (QFile probe(file); probe.exists() && !probe.open(QIODevice::ReadOnly)) {
            s.readError = probe.errorString();
        } else if (probe.isOpen()) {
            // A look at the start: a file of these values holds a "[" or an "=" early on.
            const QByteArray start = probe.read(64 * 1024);
            s.notUnderstood = !start.trimmed().isEmpty() && !start.contains('=');
        }
        s.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
        if (s.notUnderstood && !s.settings->allKeys().isEmpty())
            s.notUnderstood = false;
    }
#endif
    return *s.settings;
}

// Whether the file may be written now. A file that could not be read is not; one that was read
// and not understood is first kept as "<file>.bad". The file the store creates is owner-only.
bool writable()
{
    settings();
    Store& s = store();
#ifndef Q_OS_WIN
    if (!s.readError.isEmpty()) {
        Diagnostics::write(QStringLiteral("RegistryStore: ") + s.file +
                           QStringLiteral(" is not saved: it could not be read when it was loaded"));
        return false;
    }
    if (s.notUnderstood) {
        QString error;
        const QString bad = s.file + QStringLiteral(".bad");
        if (!AtomicFile::copy(s.file, bad, &error)) {
            Diagnostics::write(QStringLiteral("RegistryStore: ") + s.file +
                               QStringLiteral(" holds nothing the program can read and could not be kept as ") + bad +
                               QStringLiteral(" (") + error + QStringLiteral("); it is not replaced"));
            return false;
        }
        Diagnostics::write(QStringLiteral("RegistryStore: ") + s.file +
                           QStringLiteral(" holds nothing the program can read; it is kept as ") + bad +
                           QStringLiteral(" before it is replaced"));
        s.notUnderstood = false;
    }
    if (!QFileInfo::exists(s.file)) {
        // Made empty and owner-only before the store writes it: the writes that replace it keep
        // its permissions.
        QFile created(s.file);
        if (created.open(QIODevice::WriteOnly))
            created.setPermissions(PrivateFiles::ownerOnly);
    }
#endif
    return true;
}

// Whether the store's values may be read: not from a file that could not be read.
bool readable()
{
    settings();
    return store().readError.isEmpty();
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

// Makes the change and writes the store. Elsewhere than on Windows the new file is made by QSettings
// in a file of its own beside the store's, read back and compared with what it should hold, and
// only then put in place whole (AtomicFile::copy): QSettings itself may put a file in place whose
// last bytes a full disk refused, and a file cut short is never the store. The live store reads
// the file anew afterwards (no caller holds it across this call).
bool writeThrough(const std::function<void(QSettings&)>& change)
{
    QSettings& live = settings();
#ifdef Q_OS_WIN
    change(live);
    live.sync();
    return live.status() == QSettings::NoError;
#else
    Store& st = store();
    // QSettings keeps what it wrote of a file and takes that, not the file, when the same path is
    // opened again: the file written is read back under a name never used before.
    static int saves = 0;
    const QString stem = st.file + QStringLiteral(".saving") + QString::number(++saves);
    const QString temp = stem + QStringLiteral("a");
    const QString written = stem + QStringLiteral("b");
    auto removeTemp = [&] {
        for (const QString& path : {temp, written}) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral(".lock"));
        }
    };
    removeTemp();
    if (QFile made(temp); made.open(QIODevice::WriteOnly)) // owner-only before any value is in it
        made.setPermissions(PrivateFiles::ownerOnly);
    QHash<QString, QVariant> expected;
    {
        QSettings next(temp, QSettings::IniFormat);
        for (const QString& key : live.allKeys())
            next.setValue(key, live.value(key));
        change(next);
        for (const QString& key : next.allKeys())
            expected.insert(key, next.value(key));
        next.sync();
        if (next.status() != QSettings::NoError) {
            removeTemp();
            return false;
        }
    }
    bool whole = QFile::rename(temp, written);
    if (whole) {
        const QSettings check(written, QSettings::IniFormat);
        const QStringList keys = check.allKeys();
        whole = check.status() == QSettings::NoError && keys.size() == expected.size();
        for (const QString& key : keys) {
            const auto it = expected.constFind(key);
            whole = whole && it != expected.constEnd() && *it == check.value(key);
        }
    }
    const bool ok = whole && AtomicFile::copy(written, st.file);
    removeTemp();
    st.settings = std::make_unique<QSettings>(st.file, QSettings::IniFormat);
    return ok;
#endif
}

} // namespace

bool RegistryStore::keyExists(const QString& keyPath)
{
    if (!readable())
        return false;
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
    if (!writable())
        return false;
    const QString group = resolve(settings(), segments(keyPath), nullptr);
    if (group.isEmpty())
        return false;
    return writeThrough([&group](QSettings& s) {
        s.setValue(qualified(group, keyMarker), QString());
#ifdef Q_OS_WIN
        s.remove(qualified(group, keyMarker)); // the registry keeps an empty key
#endif
    });
}

std::optional<QVariant> RegistryStore::value(const QString& keyPath, const QString& name)
{
    if (!readable())
        return std::nullopt;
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
    return setValues(keyPath, {{name, value}});
}

bool RegistryStore::setValues(const QString& keyPath, const QList<std::pair<QString, std::optional<QVariant>>>& values)
{
    if (!keyExists(keyPath))
        return false;
    QSettings& s = settings();
    const QString group = resolve(s, segments(keyPath), nullptr);
    // Values the file already holds are not written again (a write replaces the whole file and
    // forces it to disk). sync() first takes in what another process wrote meanwhile.
    s.sync();
    const bool known = s.status() == QSettings::NoError;
    QList<std::pair<QString, std::optional<QVariant>>> changes;
    for (const auto& [name, value] : values) {
        bool found = false;
        const QString qualifiedName = qualified(group, resolveName(s, group, name, &found));
        if (value ? !(known && found && s.value(qualifiedName) == *value) : found)
            changes.append({qualifiedName, value});
    }
    if (changes.isEmpty())
        return true;
    if (!writable())
        return false;
    return writeThrough([&](QSettings& next) {
        for (const auto& [qualifiedName, value] : std::as_const(changes)) {
            if (value)
                next.setValue(qualifiedName, *value);
            else
                next.remove(qualifiedName);
        }
        if (!groupIsKey(next, group))
            next.setValue(qualified(group, keyMarker), QString()); // the key itself stays
    });
}

bool RegistryStore::removeValue(const QString& keyPath, const QString& name)
{
    if (!writable())
        return false;
    QSettings& s = settings();
    bool found = false;
    const QString group = resolve(s, segments(keyPath), &found);
    if (!found)
        return false;
    bool hasName = false;
    const QString actual = resolveName(s, group, name, &hasName);
    if (!hasName)
        return false;
    return writeThrough([&](QSettings& next) {
        next.remove(qualified(group, actual));
        if (!groupIsKey(next, group))
            next.setValue(qualified(group, keyMarker), QString()); // the key itself stays
    });
}

QStringList RegistryStore::valueNames(const QString& keyPath)
{
    if (!readable())
        return {};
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

QString RegistryStore::readError()
{
    settings();
    return store().readError;
}

void RegistryStore::reset()
{
    store().settings.reset();
    store().file.clear();
}
