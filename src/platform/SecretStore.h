#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// The program's secrets (passwords), each under a name such as "Preference/SMTPPassword".
// They are kept in the system's credential store (Credential Manager on Windows, the Secret Service
// on Linux, the Keychain on macOS) under the service "Quorlen", and in an owner-only (0600) file,
// Folders::secretFile(), where the credential store has not taken them (yet). Secrets are never
// written to the registry stand-in, an INI file or a log: what this class reports through the
// diagnostics names the secret, never its value.
//
// One current secret per name, however slow the credential store. A write or a remove goes to the
// file first (a removal as a null entry) and is then handed to the credential store; once the store
// has taken it, its entry leaves the file. A read takes the file's entry first, so a value the
// store missed (it did not answer, the program ended before it did) is never shadowed by an older
// one the store still holds; the entry goes to the store when it answers again (at the latest at
// the next start, handOverPending). Where the credential store is switched off, the file is the one
// store.
//
// Nothing here waits on the user's thread: the credential store answers through the event loop. A
// secret is asked of the stores once in a run: its answer is kept and given again, and the writes
// and removes keep it current. A credential store that does not answer within 5 s (on the
// program's clock) leaves the name without a secret for now (not known, see isKnown); the name is
// asked again when it is read ahead again. A store that fails is left for the file for the rest of
// the run.
class SecretStore
{
public:
    // The secret stored under the name, or nothing when none is. *error is set when a store could
    // not be read, or when the credential store has not answered for the name yet (its reading then
    // begins, for a later ask).
    static std::optional<QString> read(const QString& name, QString* error = nullptr);

    // Whether the name's secret (or its absence) is known without asking a store: false also while
    // the credential store has not answered for it in time.
    static bool isKnown(const QString& name);
    // Reads the secrets of the names not known yet without waiting for them: done() follows, from
    // the event loop, once every one is answered (at once, before readAhead returns, when all are
    // known or every store answers at once, as the file does), or has given no answer within 5 s.
    // A name the store did not answer for in time is asked again. Nothing follows when the context
    // is gone by then.
    static void readAhead(const QStringList& names, QObject* context, std::function<void()> done);
    // Forgets the secrets kept (tests that change the stores behind this class).
    static void forgetKept();

    // Stores the secret; an empty secret removes the name. Returns once the secret is kept (in the
    // file, until the credential store has taken it), without waiting for the credential store.
    // False, with the reason in *error, when it could not be kept (a value stored before stays).
    static bool write(const QString& name, const QString& secret, QString* error = nullptr);

    // Removes the name, from the credential store as soon as it answers. False, with the reason in
    // *error, when the removal could not be recorded.
    static bool remove(const QString& name, QString* error = nullptr);

    // Hands the secrets and removals the credential store has not taken yet (an earlier run's) to
    // it; called at the start.
    static void handOverPending();

    // Whether the system's credential store is tried first. It is not when switched off here or
    // when the environment variable QUORLEN_SECRET_STORE is "file" (tests, build servers).
    static bool systemStoreEnabled();
    static void setSystemStoreEnabled(bool enabled);

    // A store that takes the place of the credential store while it is set (tests that count what
    // the program reads, or make the store slow); the file stays. setReplacement(nullptr) puts the
    // real credential store back.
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
        // A store that answers writes and removes later: starts the change and gives done(ok, error)
        // from the event loop (or never); false (the default) for one that answers at once.
        virtual bool writeLater(const QString& name, const QString& secret, std::function<void(bool, QString)> done)
        {
            (void)name;
            (void)secret;
            (void)done;
            return false;
        }
        virtual bool removeLater(const QString& name, std::function<void(bool, QString)> done)
        {
            (void)name;
            (void)done;
            return false;
        }
    };
    static void setReplacement(Replacement* store);

private:
    static bool change(const QString& name, const std::optional<QString>& secret, QString* error);
};
