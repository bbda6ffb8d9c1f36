#pragma once

#include <QString>
#include <optional>

// The program's secrets (passwords), each under a name such as "Preference/SMTPPassword".
// They are kept in the system's credential store (Credential Manager on Windows, the Secret Service
// on Linux, the Keychain on macOS) under the service "Quorlen". Where no credential store answers
// (a headless machine, a build server), they are kept in an owner-only (0600) file,
// Folders::secretFile(); once the credential store has failed, the file is used for the rest of the
// run. Secrets are never written to the registry stand-in, an INI file or a log: what this class
// reports through the diagnostics names the secret, never its value.
class SecretStore
{
public:
    // The secret stored under the name, or nothing when none is. *error is set when a store could
    // not be read.
    static std::optional<QString> read(const QString& name, QString* error = nullptr);

    // Stores the secret; an empty secret removes the name. False, with the reason in *error, when
    // it could not be stored (a value stored before stays then).
    static bool write(const QString& name, const QString& secret, QString* error = nullptr);

    // Removes the name from every store. False, with the reason in *error, when a store that holds
    // it could not be changed.
    static bool remove(const QString& name, QString* error = nullptr);

    // Whether the system's credential store is tried first. It is not when switched off here or
    // when the environment variable QUORLEN_SECRET_STORE is "file" (tests, build servers).
    static bool systemStoreEnabled();
    static void setSystemStoreEnabled(bool enabled);

    // A store that takes the place of the credential store and the file while it is set (tests
    // that count what the program reads); setReplacement(nullptr) puts the real stores back.
    class Replacement
    {
    public:
        virtual ~Replacement();
        virtual std::optional<QString> read(const QString& name, QString* error) = 0;
        virtual bool write(const QString& name, const QString& secret, QString* error) = 0;
        virtual bool remove(const QString& name, QString* error) = 0;
    };
    static void setReplacement(Replacement* store);
};
