#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// The program's secrets (passwords), each under a name such as "Preference/SMTPPassword".
// They are kept in the system's credential store (Credential Manager on Windows, the Secret Service
// on Linux, the Keychain on macOS) under the service "Quorlen". Secrets are never written to the
// registry stand-in, an INI file or a log: what this class reports through the diagnostics names
// the secret, never its value.
//
// While the credential store answers, no secret is written to any file. A write or a remove is held
// in memory and handed to the store; reads and every run of the program use the value held, so the
// secret written last is the one in use however slow the store. A store that says nothing or fails
// is handed the change again on a timer of the program's clock (every 5 s) until it takes it: it is
// never given up for the rest of the run. Meanwhile the names of the changes held (never their
// values) are noted in a file beside the secret file: a program that ends without its end (killed)
// loses only those changes, and its next start says whose they were (recover).
//
// The owner-only (0600) secret file, Folders::secretFile(), in an owner-only folder, holds secrets
// in two cases only: where no credential store answers at all (a headless machine: the store
// answers at once, before any other answer, that there is none or that it failed without a reason;
// logged once, and the file is then the one store of the run), and
// what the store has not taken when the program ends (programEnding); the next start hands that to
// the store, and each entry leaves the file once the store has taken it. A read takes the file's
// entry first, as it is newer than what the store holds. Where the credential store is switched off
// the file is the one store.
//
// Nothing here waits on the user's thread: the credential store answers through the event loop. A
// secret is asked of the stores once in a run: its answer is kept and given again, and the writes
// and removes keep it current. A credential store that does not answer a read within 5 s (on the
// program's clock), or fails it, leaves the name not known (isKnown), never without a secret; the
// name is asked again when it is read ahead again.
class SecretStore
{
public:
    // The secret stored under the name, or nothing when none is. *error is set when a store could
    // not be read, or when the credential store has not answered for the name yet (its reading then
    // begins, for a later ask).
    static std::optional<QString> read(const QString& name, QString* error = nullptr);

    // Whether the name's secret (or its absence) is known without asking a store: false also while
    // the credential store has not answered for it, or failed to.
    static bool isKnown(const QString& name);
    // The name's secret (or nothing for none) as far as it is known without asking the credential
    // store: known in this run, or in the file; nothing at all when only the store could tell.
    static std::optional<std::optional<QString>> knownSecret(const QString& name);
    // Reads the secrets of the names not known yet without waiting for them: done() follows, from
    // the event loop, once every one is answered (at once, before readAhead returns, when all are
    // known or every store answers at once, as the file does), or has given no answer within 5 s.
    // A name the store did not answer for in time is asked again. Nothing follows when the context
    // is gone by then.
    static void readAhead(const QStringList& names, QObject* context, std::function<void()> done);
    // Forgets all that this run holds in memory, as a program that ends without its end (killed)
    // does: the secrets kept, the changes the credential store has not taken, the reads and
    // hand-overs under way. Tests use it for a kill and a new start.
    static void forgetKept();

    // Stores the secret; an empty secret removes the name. Returns once the secret is kept (held in
    // memory and handed to the credential store, or in the file where that is the store), without
    // waiting for the credential store. False, with the reason in *error, when it could not be kept
    // (the file could not be written where it is the store); a value stored before then stays.
    static bool write(const QString& name, const QString& secret, QString* error = nullptr);

    // Removes the name, from the credential store as soon as it answers. False, with the reason in
    // *error, when the removal could not be recorded.
    static bool remove(const QString& name, QString* error = nullptr);

    // At the start: removes what a save of the secret file that was cut short left beside it (a
    // copy of every secret of that moment), hands to the credential store what an earlier run left
    // in the file and the removals it had not made, and returns the names whose secret an earlier
    // run lost (it ended, killed, before the credential store took it), each logged, for the user
    // to be told; they are noted no more.
    static QStringList recover();

    // At the end of the program (connected to the application's aboutToQuit once a change is held):
    // the changes the credential store has not taken yet go to the secret file, for the next start
    // to hand over.
    static void programEnding();

    // Whether the system's credential store is tried first. It is not when switched off here or
    // when the environment variable QUORLEN_SECRET_STORE is "file" (tests, build servers).
    static bool systemStoreEnabled();
    static void setSystemStoreEnabled(bool enabled);

    // The file beside the secret file that names the changes held in memory (no secret).
    static QString notePath();

    // A store that takes the place of the credential store while it is set (tests that count what
    // the program reads, or make the store slow, silent or absent); the file stays. An error it
    // gives is one without a reason: at once, before it has answered anything, it says there is no
    // store. setReplacement(nullptr) puts the real credential store back.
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
