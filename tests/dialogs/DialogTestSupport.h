#pragma once

#include "Globals.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QWidget>

// What the dialogs' suites share: finding a control by its name, pressing a button, and reading the
// registry as the dialogs left it.
namespace DialogTest {

// The named control of the window; the test ends at once when there is none.
template <typename T> T* control(const QWidget* window, const char* name)
{
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

inline void click(const QWidget* window, const char* name)
{
    control<QAbstractButton>(window, name)->click();
}

// A value under the key as stored (an empty text stays empty); "(none)" when it is missing.
inline QString stored(const QString& key, const QString& name)
{
    const std::optional<QVariant> value = RegistryStore::value(key, name);
    return value ? value->toString() : QStringLiteral("(none)");
}

inline QString preference(const QString& name)
{
    return stored(g_sRegPreference, name);
}

// The registry file's bytes once every value is written out.
inline QByteArray registryBytes(const TestEnvironment& env)
{
    RegistryStore::reset();
    return TestEnvironment::readFile(env.registryFile());
}

} // namespace DialogTest
