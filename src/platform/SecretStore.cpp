#include "SecretStore.h"

#include "ClockTimer.h"
#include "Diagnostics.h"
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString serviceName = QStringLiteral("Quorlen");
constexpr int keychainWaitMs = 5000;
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct State
{
    bool enabled = true;
    bool unavailable = false; // the credential store failed once in this run
    SecretStore::Replacement* replacement = nullptr;
    // The secrets known in this run (nothing: none is stored), and the names being read without
    // waiting, with what waits for each.
    QHash<QString, std::optional<QString>> kept;
    QSet<QString> provisional; // kept for now: the credential store has not answered for them
    QHash<QString, QList<std::function<void()>>> reading;
    // The names whose file entry is being handed to the credential store, and those written again
    // meanwhile.
    QSet<QString> handingOver;
    QSet<QString> handAgain;
};

State& state()
{
    static State s;
    return s;
}

// --- The system's credential store ---

bool systemStoreUsable()
{
    const State& st = state();
    return st.replacement || (SecretStore::systemStoreEnabled() && !st.unavailable && QCoreApplication::instance());
}

// Whether the owner-only file stands in for a credential store (it then holds the secrets the store
// has not taken yet, and the removals it has not made yet) or is the one store (the credential store
// switched off).
bool journaled()
{
    return state().replacement || SecretStore::systemStoreEnabled();
}

void markUnavailable(const QString& why)
{
    if (state().replacement)
        return;
    state().unavailable = true;
    Diagnostics::write(QStringLiteral("SecretStore: the credential store does not answer (") + why +
                       QStringLiteral("); secrets are kept in ") + Folders::secretFile());
}

enum class Outcome { Done, NotFound, Unavailable };
using Answer = std::function<void(Outcome, const std::optional<QString>&, const QString&)>;

// Asks the credential store (or the store in its place) to read, write (a secret) or remove
// (nothing) the name; the answer comes from the event loop, or at once from a store that answers
// at once. It may never come.
void askStore(const QString& name, bool bRead, const std::optional<QString>& secret, Answer answer)
{
    if (SecretStore::Replacement* store = state().replacement) {
        const auto given = [answer](bool ok, const QString& why) {
            answer(ok ? Outcome::Done : Outcome::Unavailable, std::nullopt, why);
        };
        if (bRead) {
            if (store->readLater(name, [answer](std::optional<QString> found, QString why) {
                    answer(!why.isEmpty() ? Outcome::Unavailable
                           : found        ? Outcome::Done
                                          : Outcome::NotFound,
                           found, why);
                }))
                return;
            QString why;
            const std::optional<QString> found = store->read(name, &why);
            answer(!why.isEmpty() ? Outcome::Unavailable : found ? Outcome::Done : Outcome::NotFound, found, why);
            return;
        }
        if (secret ? store->writeLater(name, *secret, given) : store->removeLater(name, given))
            return;
        QString why;
        const bool ok = secret ? store->write(name, *secret, &why) : store->remove(name, &why);
        given(ok, why);
        return;
    }
    QKeychain::Job* job = nullptr;
    if (bRead) {
        job = new QKeychain::ReadPasswordJob(serviceName);
    } else if (secret) {
        auto* writer = new QKeychain::WritePasswordJob(serviceName);
        writer->setTextData(*secret);
        job = writer;
    } else {
        job = new QKeychain::DeletePasswordJob(serviceName);
    }
    job->setKey(name);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job* j) {
        if (j->error() == QKeychain::NoError) {
            const auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(j);
            answer(Outcome::Done, reader ? std::optional<QString>(reader->textData()) : std::nullopt, QString());
        } else if (j->error() == QKeychain::EntryNotFound) {
            answer(Outcome::NotFound, std::nullopt, QString());
        } else {
            answer(Outcome::Unavailable, std::nullopt, j->errorString());
        }
    });
    job->start();
}

// Calls silent() when no answer has come within keychainWaitMs (on the program's clock); an answer
// after that still comes to the caller's own handler.
void whenSilent(const std::shared_ptr<bool>& answered, std::function<void()> silent)
{
    auto* timer = new ClockTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, timer, [timer, answered, silent] {
        timer->deleteLater();
        if (!std::exchange(*answered, true))
            silent();
    });
    timer->start(keychainWaitMs);
}

QString silentText()
{
    return QStringLiteral("no answer within %1 ms").arg(keychainWaitMs);
}

// --- The owner-only file ---

bool loadFile(QJsonObject& secrets, QString* error)
{
    const QString path = Folders::secretFile();
    QFile file(path);
    if (!file.exists())
        return true;
#ifndef Q_OS_WIN // Windows keeps the user's profile folder private by its access lists
    if ((file.permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
        if (!file.setPermissions(ownerOnly)) {
            *error = QStringLiteral("cannot make ") + path + QStringLiteral(" owner-only");
            return false;
        }
        Diagnostics::write(QStringLiteral("SecretStore: ") + path +
                           QStringLiteral(" was readable by others; made owner-only"));
    }
#endif
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("cannot read ") + path + QStringLiteral(": not a secret file");
        return false;
    }
    secrets = document.object();
    return true;
}

bool saveFile(const QJsonObject& secrets, QString* error)
{
    const QString path = Folders::secretFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)) {
        *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = QJsonDocument(secrets).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// What the file holds for a name: nothing (no entry), a secret, or a removal the credential store
// has not made yet (a null entry).
struct FileEntry
{
    bool present = false;
    std::optional<QString> secret;
};

bool sameEntry(const FileEntry& a, const FileEntry& b)
{
    return a.present == b.present && a.secret == b.secret;
}

FileEntry entryOf(const QJsonObject& secrets, const QString& name)
{
    const QJsonValue value = secrets.value(name);
    if (value.isString())
        return {true, value.toString()};
    return {value.isNull(), std::nullopt};
}

// The file's entry for the name; *error set when the file cannot be read.
FileEntry fileEntry(const QString& name, QString* error)
{
    QJsonObject secrets;
    QString why;
    if (!loadFile(secrets, &why)) {
        if (error)
            *error = why;
        return {};
    }
    return entryOf(secrets, name);
}

// Gives the name the entry in the file (none: the name leaves the file).
bool changeFile(const QString& name, const FileEntry& entry, QString* error)
{
    QJsonObject secrets;
    if (!loadFile(secrets, error))
        return false;
    if (sameEntry(entryOf(secrets, name), entry))
        return true;
    if (!entry.present)
        secrets.remove(name);
    else if (entry.secret)
        secrets.insert(name, *entry.secret);
    else
        secrets.insert(name, QJsonValue::Null);
    return saveFile(secrets, error);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The answer for a name: kept, and whatever waited for it goes on. A provisional answer (the
// credential store said nothing in time, or could not be asked) is given until the store answers;
// it never takes the place of one a write or a remove settled meanwhile.
void settle(const QString& name, const std::optional<QString>& secret, bool bProvisional)
{
    State& st = state();
    const bool settledMeanwhile = st.kept.contains(name) && !st.provisional.contains(name);
    if (!settledMeanwhile) {
        st.kept.insert(name, secret);
        if (bProvisional)
            st.provisional.insert(name);
        else
            st.provisional.remove(name);
    }
    const QList<std::function<void()>> waiting = st.reading.take(name);
    for (const std::function<void()>& then : waiting) {
        if (then)
            then();
    }
}

// Hands the file's entry for the name (a secret written, or a removal made, while the credential
// store did not take it) to the credential store; once the store has it, the entry leaves the file,
// unless a later write changed it meanwhile (that one is handed over next). One hand-over per name
// at a time, so the store takes the values in the order they were written.
void handOver(const QString& name)
{
    State& st = state();
    if (!systemStoreUsable())
        return;
    if (st.handingOver.contains(name)) {
        st.handAgain.insert(name);
        return;
    }
    QString why;
    const FileEntry entry = fileEntry(name, &why);
    if (!entry.present)
        return;
    st.handingOver.insert(name);
    const auto answered = std::make_shared<bool>(false);
    askStore(name, false, entry.secret,
             [name, entry, answered](Outcome outcome, const std::optional<QString>&, const QString& error) {
                 *answered = true;
                 State& st = state();
                 st.handingOver.remove(name);
                 if (outcome == Outcome::Unavailable) {
                     markUnavailable(error);
                     st.handAgain.remove(name);
                     return;
                 }
                 QString why;
                 if (sameEntry(fileEntry(name, &why), entry) && why.isEmpty() && !changeFile(name, FileEntry{}, &why))
                     Diagnostics::write(QStringLiteral("SecretStore: ") + why);
                 if (st.handAgain.remove(name))
                     handOver(name);
             });
    whenSilent(answered, [name] {
        Diagnostics::write(QStringLiteral("SecretStore: the credential store has not taken ") + name +
                           QStringLiteral(" (") + silentText() + QStringLiteral("); it stays in ") +
                           Folders::secretFile() + QStringLiteral(" until the store answers"));
    });
}

// Starts reading the name from the credential store without waiting, unless that is under way
// already; false when the store cannot be asked (the name is then known from the file alone). An
// answer that does not come within keychainWaitMs leaves the name without a secret for now, until
// the store answers or the name is read ahead again.
bool readLater(const QString& name)
{
    State& st = state();
    if (st.reading.contains(name))
        return true;
    if (!systemStoreUsable())
        return false;
    st.reading.insert(name, {});
    const auto answered = std::make_shared<bool>(false);
    askStore(name, true, std::nullopt,
             [name, answered](Outcome outcome, const std::optional<QString>& secret, const QString& error) {
                 const bool late = std::exchange(*answered, true);
                 if (outcome == Outcome::Unavailable) {
                     markUnavailable(error);
                     if (!late)
                         settle(name, std::nullopt, !state().unavailable);
                     return;
                 }
                 settle(name, outcome == Outcome::Done ? secret : std::nullopt, false);
             });
    if (*answered)
        return true;
    whenSilent(answered, [name] {
        Diagnostics::write(QStringLiteral("SecretStore: the credential store has not answered for ") + name +
                           QStringLiteral(" (") + silentText() + QStringLiteral(")"));
        settle(name, std::nullopt, true);
    });
    return true;
}

} // namespace

SecretStore::Replacement::~Replacement() = default;

void SecretStore::setReplacement(Replacement* store)
{
    state().replacement = store;
    state().reading.clear(); // the reads of the store that goes are answered by no one
    state().handingOver.clear();
    state().handAgain.clear();
    forgetKept();
}

void SecretStore::forgetKept()
{
    state().kept.clear();
    state().provisional.clear();
}

bool SecretStore::isKnown(const QString& name)
{
    return state().kept.contains(name) && !state().provisional.contains(name);
}

std::optional<QString> SecretStore::read(const QString& name, QString* error)
{
    State& st = state();
    if (const auto it = st.kept.constFind(name); it != st.kept.constEnd())
        return *it;
    // The file first: what it holds is newer than what the credential store holds.
    QString why;
    const FileEntry entry = fileEntry(name, &why);
    if (!why.isEmpty()) {
        setError(error, why);
        return std::nullopt; // a file that could not be read is read again next time
    }
    if (entry.present || !journaled()) {
        st.kept.insert(name, entry.secret);
        handOver(name);
        return entry.secret;
    }
    if (readLater(name) && !st.kept.contains(name)) {
        setError(error, QStringLiteral("the secret store has not answered for ") + name + QStringLiteral(" yet"));
        return std::nullopt;
    }
    if (!st.kept.contains(name))
        st.kept.insert(name, std::nullopt); // the credential store cannot be asked: the file says none
    return st.kept.value(name);
}

void SecretStore::readAhead(const QStringList& names, QObject* context, std::function<void()> done)
{
    const QPointer<QObject> guard(context);
    const auto left = std::make_shared<int>(0);
    const auto oneAnswered = [left, guard, done] {
        if (--*left == 0 && guard && done)
            done();
    };
    QStringList waitFor;
    for (const QString& name : names) {
        if (isKnown(name) || waitFor.contains(name))
            continue;
        // A provisional answer is asked for again.
        if (state().provisional.contains(name) && !state().reading.contains(name))
            state().kept.remove(name);
        if (!state().kept.contains(name))
            read(name);
        if (state().reading.contains(name))
            waitFor.append(name);
    }
    if (waitFor.isEmpty()) {
        if (guard && done)
            done();
        return;
    }
    *left = int(waitFor.size());
    for (const QString& name : std::as_const(waitFor))
        state().reading[name].append(oneAnswered);
}

void SecretStore::handOverPending()
{
    QJsonObject secrets;
    QString why;
    if (!systemStoreUsable() || !loadFile(secrets, &why))
        return;
    for (const QString& name : secrets.keys())
        handOver(name);
}

bool SecretStore::write(const QString& name, const QString& secret, QString* error)
{
    if (secret.isEmpty())
        return remove(name, error);
    return change(name, secret, error);
}

bool SecretStore::remove(const QString& name, QString* error)
{
    return change(name, std::nullopt, error);
}

bool SecretStore::change(const QString& name, const std::optional<QString>& secret, QString* error)
{
    // The file first, so that the value is kept wherever the program ends and whatever the
    // credential store does: a read prefers it until the store has taken it.
    QString why;
    const FileEntry entry{journaled() || secret, secret};
    if (!changeFile(name, entry, &why)) {
        setError(error, why);
        state().kept.remove(name); // what the stores hold now is read again
        state().provisional.remove(name);
        return false;
    }
    state().kept.insert(name, secret);
    state().provisional.remove(name);
    handOver(name);
    return true;
}

bool SecretStore::systemStoreEnabled()
{
    return state().enabled &&
           qEnvironmentVariable("QUORLEN_SECRET_STORE").compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

void SecretStore::setSystemStoreEnabled(bool enabled)
{
    state().enabled = enabled;
    state().unavailable = false;
}
