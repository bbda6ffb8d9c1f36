#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// The program's secrets (passwords), each under a name such as "Preference/SMTPPassword".
// They are kept in the system's credential store (Credential Manager on Windows, the Secret Service
// on Linux, the Keychain on macOS) under the service "Quorlen". Where no credential store answers
// (a headless machine, a build server), they are kept in an owner-only (0600) file,
// Folders::secretFile(); once the credential store has failed, the file is used for the rest of the
// run. Secrets are never written to the registry stand-in, an INI file or a log: what this class
// reports through the diagnostics names the secret, never its value.
//
// A secret is asked of the stores once in a run: its answer is kept and given again, and the
// writes and removes of this class keep it current. Reading never waits on the user's thread: the
// credential store answers through the event loop (readAhead), and a secret it has not answered
// yet is given as the file holds it, with *error saying so.
class SecretStore
{
public:
    // The secret stored under the name, or nothing when none is. *error is set when a store could
    // not be read, or when the credential store has not answered for the name yet (its reading then
    // begins, for a later ask).
    static std::optional<QString> read(const QString& name, QString* error = nullptr);

    // Whether the name's secret (or its absence) is known without asking a store.
    static bool isKnown(const QString& name);
    // Reads the secrets of the names not known yet without waiting for them: done() follows, from
    // the event loop, once every one is known (at once, before readAhead returns, when all are known
    // or every store answers at once, as the file does). A credential store that gives no answer
    // within 5 s is left for the file. Nothing follows when the context is gone by then.
    static void readAhead(const QStringList& names, QObject* context, std::function<void()> done);
    // Forgets the secrets kept (tests that change the stores behind this class).
    static void forgetKept();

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
        // A store that answers later, as the credential store does: starts reading the name and
        // gives answer(secret, error) from the event loop; false (the default) for a store that
        // answers read() at once.
        virtual bool readLater(const QString& name, std::function<void(std::optional<QString>, QString)> answer)
        {
            (void)name;
            (void)answer;
            return false;
        }
        virtual bool write(const QString& name, const QString& secret, QString* error) = 0;
        virtual bool remove(const QString& name, QString* error) = 0;
    };
    static void setReplacement(Replacement* store);

private:
    static bool writeSecret(const QString& name, const QString& secret, QString* error);
    static bool removeSecret(const QString& name, QString* error);
};
