#include "SecretStore.h"

#include "Clock.h"
#include "ClockTimer.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "PrivateFiles.h"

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

#include <qt6keychain/keychain.h>

namespace {

const QString serviceName = QStringLiteral("Quorlen");
constexpr int keychainWaitMs = 5000;

// A change of a secret that the credential store has not taken yet.
struct Pending
{
    std::optional<QString> secret; // nothing: a removal
    quint64 generation = 0;        // a later change of any name has a higher one
    bool inFile = false;           // the secret file holds it (an earlier run left it there)
    quint64 askedGeneration = 0;   // the generation last handed to the store, and when
    qint64 askedAtMs = 0;
    bool reported = false; // its delay is logged
};

struct State
{
    bool enabled = true;
    bool absent = false; // the credential store answered that there is none (this run)
    bool absentLogged = false;
    bool storeAnswered = false; // the credential store has answered a request in this run
    SecretStore::Replacement* replacement = nullptr;
    // Raised by every forget: an answer to a request of before is no one's.
    quint64 epoch = 0;
    // The secrets known in this run (nothing: none is stored), and the names being read without
    // waiting, with what waits for each.
    QHash<QString, std::optional<QString>> kept;
    QSet<QString> provisional; // kept for now: the credential store has not answered for them
    QHash<QString, QList<std::function<void()>>> reading;
    QHash<QString, bool> readFailed; // a failed read of the name is logged
    // The changes held until the credential store takes them, and the generation it took last of
    // each name.
    QHash<QString, Pending> pending;
    QHash<QString, quint64> taken;
    quint64 generations = 0;
    QJsonObject noted; // what the note holds
    QPointer<ClockTimer> retry;
    bool endConnected = false;
};

State& state()
{
    static State s;
    return s;
}

void log(const QString& text)
{
    Diagnostics::write(QStringLiteral("SecretStore: ") + text);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// --- The system's credential store ---

bool systemStoreUsable()
{
    const State& st = state();
    return !st.absent && (st.replacement || (SecretStore::systemStoreEnabled() && QCoreApplication::instance()));
}

// Whether the owner-only file stands in for a credential store (a removal is then kept as a null
// entry, for the store to make) or is the one store (the credential store switched off).
bool journaled()
{
    return state().replacement || SecretStore::systemStoreEnabled();
}

enum class Outcome { Done, NotFound, Failed, Absent };
using Answer = std::function<void(Outcome, const std::optional<QString>&, const QString&)>;

// Asks the credential store (or the store in its place) to read, write (a secret) or remove
// (nothing) the name; the answer comes from the event loop, or at once from a store that answers
// at once. It may never come.
void askStore(const QString& name, bool bRead, const std::optional<QString>& secret, Answer given)
{
    // A store that fails without saying why (qtkeychain says "Unknown error" where it reaches no
    // store: a machine without one, no session bus) at once, before it has answered anything in the
    // run, is no store at all. One that fails so after a silence (a call that timed out), or once it
    // has answered, is a store that is there, asked again; so is one that refuses with a reason.
    const qint64 askedAtMs = Clock::instance().elapsedMs();
    const quint64 epoch = state().epoch;
    const auto unreachable = [askedAtMs, epoch] {
        const State& st = state();
        const bool atOnce = Clock::instance().elapsedMs() - askedAtMs < keychainWaitMs;
        return st.epoch == epoch && atOnce && !st.storeAnswered ? Outcome::Absent : Outcome::Failed;
    };
    const Answer answer = [given, epoch](Outcome outcome, const std::optional<QString>& value, const QString& why) {
        State& st = state();
        if (st.epoch == epoch && (outcome == Outcome::Done || outcome == Outcome::NotFound))
            st.storeAnswered = true;
        given(outcome, value, why);
    };
    if (SecretStore::Replacement* store = state().replacement) {
        const auto done = [answer, unreachable](bool ok, const QString& why) {
            answer(ok ? Outcome::Done : unreachable(), std::nullopt, why);
        };
        const auto found = [answer, unreachable](const std::optional<QString>& value, const QString& why) {
            answer(!why.isEmpty() ? unreachable() : value ? Outcome::Done : Outcome::NotFound, value, why);
        };
        if (bRead) {
            if (store->readLater(name, found))
                return;
            QString why;
            const std::optional<QString> value = store->read(name, &why);
            found(value, why);
            return;
        }
        if (secret ? store->writeLater(name, *secret, done) : store->removeLater(name, done))
            return;
        QString why;
        const bool ok = secret ? store->write(name, *secret, &why) : store->remove(name, &why);
        done(ok, why);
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
    QObject::connect(job, &QKeychain::Job::finished, job, [answer, unreachable](QKeychain::Job* j) {
        switch (j->error()) {
        case QKeychain::NoError: {
            const auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(j);
            answer(Outcome::Done, reader ? std::optional<QString>(reader->textData()) : std::nullopt, QString());
            return;
        }
        case QKeychain::EntryNotFound:
            answer(Outcome::NotFound, std::nullopt, QString());
            return;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            answer(Outcome::Absent, std::nullopt, j->errorString());
            return;
        case QKeychain::OtherError:
            answer(unreachable(), std::nullopt, j->errorString());
            return;
        default: // refused with a reason
            answer(Outcome::Failed, std::nullopt, j->errorString());
            return;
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

// --- The owner-only files: the secret file and the note ---

bool loadJson(const QString& path, QJsonObject& object, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return true;
#ifndef Q_OS_WIN // Windows keeps the user's profile folder private by its access lists
    if ((file.permissions() & ~(PrivateFiles::ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
        if (!file.setPermissions(PrivateFiles::ownerOnly)) {
            *error = QStringLiteral("cannot make ") + nativePath(path) + QStringLiteral(" owner-only");
            return false;
        }
        log(nativePath(path) + QStringLiteral(" was readable by others; made owner-only"));
    }
#endif
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + nativePath(path) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("cannot read ") + nativePath(path) + QStringLiteral(": not a secret file");
        return false;
    }
    object = document.object();
    return true;
}

// Replaces the file whole, owner-only in an owner-only folder. A save cut short leaves at most a
// temporary file named after it, which the next start removes (recover).
bool saveJson(const QString& path, const QJsonObject& object, QString* error)
{
    if (!PrivateFiles::makeOwnerOnlyPath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create the folder of ") + nativePath(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateFiles::ownerOnly)) {
        *error = QStringLiteral("cannot write ") + nativePath(path) + QStringLiteral(": ") + file.errorString();
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write ") + nativePath(path) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool loadFile(QJsonObject& secrets, QString* error)
{
    return loadJson(Folders::secretFile(), secrets, error);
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

void putEntry(QJsonObject& secrets, const QString& name, const FileEntry& entry)
{
    if (!entry.present)
        secrets.remove(name);
    else if (entry.secret)
        secrets.insert(name, *entry.secret);
    else
        secrets.insert(name, QJsonValue::Null);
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
    putEntry(secrets, name, entry);
    return saveJson(Folders::secretFile(), secrets, error);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Notes the names of the changes held in memory alone (what a program killed now would lose), or
// removes the note when there are none.
void note()
{
    State& st = state();
    QJsonObject names;
    for (auto it = st.pending.cbegin(); it != st.pending.cend(); ++it) {
        if (!it->inFile)
            names.insert(it.key(), it->secret ? QStringLiteral("write") : QStringLiteral("remove"));
    }
    if (names == st.noted && (!names.isEmpty() || !QFileInfo::exists(SecretStore::notePath())))
        return;
    QString why;
    if (names.isEmpty()) {
        if (QFile::remove(SecretStore::notePath()) || !QFileInfo::exists(SecretStore::notePath()))
            st.noted = names;
        else
            log(QStringLiteral("cannot remove ") + nativePath(SecretStore::notePath()));
    } else if (saveJson(SecretStore::notePath(), names, &why)) {
        st.noted = names;
    } else {
        log(QStringLiteral("the names of the secrets the credential store has not taken yet cannot be noted: ") + why);
    }
}

// The answer for a name: kept, and whatever waited for it goes on. A provisional answer (the
// credential store said nothing in time, or failed) is given until the store answers; it never
// takes the place of one a write or a remove settled meanwhile.
void settle(const QString& name, const std::optional<QString>& secret, bool bProvisional)
{
    State& st = state();
    const bool settledMeanwhile =
        st.pending.contains(name) || (st.kept.contains(name) && !st.provisional.contains(name));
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

void stopRetry()
{
    if (state().retry)
        state().retry->stop();
}

// The credential store answered that there is none: the file is the one store for the rest of the
// run, and what was held for the store goes there.
void storeAbsent(const QString& why)
{
    State& st = state();
    st.absent = true;
    stopRetry();
    if (!std::exchange(st.absentLogged, true))
        log(QStringLiteral("no credential store answers (") + why + QStringLiteral("); secrets are kept in ") +
            nativePath(Folders::secretFile()));
    for (const QString& name : st.pending.keys()) {
        const Pending held = st.pending.value(name);
        QString error;
        if (!held.inFile && !changeFile(name, FileEntry{true, held.secret}, &error)) {
            log(error);
            continue; // held in memory still; the end of the program tries again
        }
        st.pending.remove(name);
        st.kept.insert(name, held.secret);
        st.provisional.remove(name);
    }
    note();
}

void handOver(const QString& name);

// Hands every held change to the credential store whose last hand-over has had its wait; once
// nothing is held, the timer stops.
void retryHandOver()
{
    State& st = state();
    if (st.pending.isEmpty() || !systemStoreUsable()) {
        stopRetry();
        return;
    }
    const qint64 now = Clock::instance().elapsedMs();
    for (const QString& name : st.pending.keys()) {
        const auto it = st.pending.find(name);
        if (it == st.pending.end())
            continue; // taken meanwhile
        if (it->askedGeneration == it->generation && now - it->askedAtMs >= keychainWaitMs && !it->reported) {
            it->reported = true;
            log(QStringLiteral("the credential store has not taken ") + name + QStringLiteral(" (") + silentText() +
                QStringLiteral("); it is held in memory and handed to the store again until it takes it"));
        }
        handOver(name);
    }
}

// Keeps the timer of the hand-overs running while a change is held, and the change kept at the
// end of the program.
void holdUntilTaken()
{
    State& st = state();
    QCoreApplication* app = QCoreApplication::instance();
    if (st.pending.isEmpty() || !app)
        return;
    if (!std::exchange(st.endConnected, true))
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &SecretStore::programEnding);
    if (!st.retry) {
        st.retry = new ClockTimer(app);
        st.retry->setInterval(keychainWaitMs);
        QObject::connect(st.retry, &ClockTimer::timeout, st.retry, &retryHandOver);
    }
    if (!st.retry->isActive())
        st.retry->start();
}

// The store's answer to the hand-over of a generation of the name's change.
void handedOver(const QString& name, quint64 generation, Outcome outcome, const QString& error)
{
    State& st = state();
    if (outcome == Outcome::Absent) {
        storeAbsent(error);
        return;
    }
    const auto it = st.pending.find(name);
    const bool current = it != st.pending.end() && it->generation == generation;
    if (outcome == Outcome::Failed) {
        if (current && !std::exchange(it->reported, true))
            log(QStringLiteral("the credential store did not take ") + name + QStringLiteral(" (") + error +
                QStringLiteral("); it is held in memory and handed to the store again until it takes it"));
        return;
    }
    if (current) {
        const Pending held = *it;
        st.pending.erase(it);
        st.taken.insert(name, generation);
        st.kept.insert(name, held.secret);
        st.provisional.remove(name);
        // An entry of the file (an earlier run's) is older, or the same: it goes.
        QString why;
        if (!changeFile(name, FileEntry{}, &why))
            log(why);
        if (held.reported)
            log(QStringLiteral("the credential store took ") + name);
        if (st.pending.isEmpty())
            stopRetry();
        note();
    } else if (it == st.pending.end() && generation < st.taken.value(name)) {
        // An older change came after a newer one was taken: the newer one is handed again.
        st.pending.insert(name, Pending{st.kept.value(name), ++st.generations});
        handOver(name);
        note();
        holdUntilTaken();
    }
}

// Hands the change held for the name to the credential store, unless the same change was handed
// within the wait; the answer comes to handedOver.
void handOver(const QString& name)
{
    State& st = state();
    if (!systemStoreUsable())
        return;
    const auto it = st.pending.find(name);
    if (it == st.pending.end())
        return;
    const qint64 now = Clock::instance().elapsedMs();
    if (it->askedGeneration == it->generation && now - it->askedAtMs < keychainWaitMs)
        return;
    it->askedGeneration = it->generation;
    it->askedAtMs = now;
    const quint64 generation = it->generation;
    const quint64 epoch = st.epoch;
    askStore(name, false, it->secret,
             [name, generation, epoch](Outcome outcome, const std::optional<QString>&, const QString& error) {
                 if (state().epoch == epoch)
                     handedOver(name, generation, outcome, error);
             });
}

// Holds the change until the credential store takes it, handing it over now.
void hold(const QString& name, const std::optional<QString>& secret, bool bInFile)
{
    State& st = state();
    Pending held;
    held.secret = secret;
    held.generation = ++st.generations;
    held.inFile = bInFile;
    st.pending.insert(name, held);
    st.kept.insert(name, secret);
    st.provisional.remove(name);
    handOver(name);
}

// Starts reading the name from the credential store without waiting, unless that is under way
// already; false when the store cannot be asked (the name is then known from the file alone). An
// answer that does not come within keychainWaitMs, or a failure, leaves the name not known until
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
    const quint64 epoch = st.epoch;
    askStore(name, true, std::nullopt,
             [name, answered, epoch](Outcome outcome, const std::optional<QString>& secret, const QString& error) {
                 if (state().epoch != epoch)
                     return;
                 const bool late = std::exchange(*answered, true);
                 switch (outcome) {
                 case Outcome::Absent: {
                     storeAbsent(error);
                     QString why;
                     const FileEntry entry = fileEntry(name, &why);
                     settle(name, entry.secret, !why.isEmpty());
                     return;
                 }
                 case Outcome::Failed:
                     if (!std::exchange(state().readFailed[name], true))
                         log(QStringLiteral("the credential store could not be read for ") + name +
                             QStringLiteral(" (") + error + QStringLiteral("); it is asked again when it is needed"));
                     if (!late)
                         settle(name, std::nullopt, true);
                     return;
                 case Outcome::Done:
                 case Outcome::NotFound:
                     state().readFailed.remove(name);
                     settle(name, outcome == Outcome::Done ? secret : std::nullopt, false);
                     return;
                 }
             });
    if (*answered)
        return true;
    whenSilent(answered, [name, epoch] {
        if (state().epoch != epoch)
            return;
        log(QStringLiteral("the credential store has not answered for ") + name + QStringLiteral(" (") + silentText() +
            QStringLiteral(")"));
        settle(name, std::nullopt, true);
    });
    return true;
}

// Removes the temporary files that saves of the secret file and of the note cut short left beside
// them: such a copy of the secret file holds every secret of its moment.
void removeLeftovers()
{
    for (const QString& path : {Folders::secretFile(), SecretStore::notePath()}) {
        const QFileInfo file(path);
        const QDir dir = file.absoluteDir();
        for (const QString& leftover :
             dir.entryList({file.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System)) {
            const QString copy = dir.filePath(leftover);
            if (QFile::remove(copy))
                log(QStringLiteral("a copy that a save cut short left was removed: ") + nativePath(copy));
            else
                log(QStringLiteral("a copy that a save cut short left cannot be removed: ") + nativePath(copy));
        }
    }
}

} // namespace

SecretStore::Replacement::~Replacement() = default;

void SecretStore::setReplacement(Replacement* store)
{
    forgetKept(); // what was held for the store that goes is no one's
    state().replacement = store;
}

void SecretStore::forgetKept()
{
    State& st = state();
    ++st.epoch;
    st.kept.clear();
    st.provisional.clear();
    st.reading.clear();
    st.readFailed.clear();
    st.pending.clear();
    st.taken.clear();
    st.noted = QJsonObject();
    st.absent = false;
    st.absentLogged = false;
    st.storeAnswered = false;
    stopRetry();
}

QString SecretStore::notePath()
{
    return Folders::secretFile() + QStringLiteral("-pending");
}

bool SecretStore::isKnown(const QString& name)
{
    const State& st = state();
    return st.pending.contains(name) || (st.kept.contains(name) && !st.provisional.contains(name));
}

std::optional<std::optional<QString>> SecretStore::knownSecret(const QString& name)
{
    const State& st = state();
    if (const auto it = st.pending.constFind(name); it != st.pending.constEnd())
        return it->secret;
    if (isKnown(name))
        return st.kept.value(name);
    QString why;
    const FileEntry entry = fileEntry(name, &why);
    if (!why.isEmpty() || (!entry.present && systemStoreUsable()))
        return std::nullopt;
    return entry.secret;
}

std::optional<QString> SecretStore::read(const QString& name, QString* error)
{
    State& st = state();
    if (const auto it = st.pending.constFind(name); it != st.pending.constEnd())
        return it->secret;
    if (const auto it = st.kept.constFind(name); it != st.kept.constEnd())
        return *it;
    // The file first: what it holds is newer than what the credential store holds.
    QString why;
    const FileEntry entry = fileEntry(name, &why);
    if (!why.isEmpty()) {
        setError(error, why);
        return std::nullopt; // a file that could not be read is read again next time
    }
    if (entry.present && systemStoreUsable()) {
        hold(name, entry.secret, true);
        holdUntilTaken();
        return entry.secret;
    }
    if (entry.present || !systemStoreUsable()) {
        st.kept.insert(name, entry.secret); // the file is the one store
        return entry.secret;
    }
    readLater(name);
    if (!st.kept.contains(name)) {
        setError(error, QStringLiteral("the secret store has not answered for ") + name + QStringLiteral(" yet"));
        return std::nullopt;
    }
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

QStringList SecretStore::recover()
{
    State& st = state();
    removeLeftovers();
    QString why;
    // The note of a run that ended without its end: its removals are made now; its writes are lost.
    QJsonObject noted;
    if (!loadJson(notePath(), noted, &why)) {
        log(why);
        noted = QJsonObject();
    }
    QStringList lost;
    for (auto it = noted.constBegin(); it != noted.constEnd(); ++it) {
        const QString& name = it.key();
        if (it.value().toString() == QLatin1String("remove")) {
            if (systemStoreUsable())
                hold(name, std::nullopt, false);
            else if (!changeFile(name, FileEntry{journaled(), std::nullopt}, &why))
                log(why);
            continue;
        }
        lost.append(name);
        log(QStringLiteral("the program ended before the credential store took ") + name +
            QStringLiteral("; that change is lost"));
    }
    // What an earlier run left in the file goes to the credential store.
    QJsonObject secrets;
    if (systemStoreUsable() && loadFile(secrets, &why)) {
        for (const QString& name : secrets.keys()) {
            if (!st.pending.contains(name))
                hold(name, entryOf(secrets, name).secret, true);
        }
    }
    st.noted = noted;
    note();
    holdUntilTaken();
    return lost;
}

void SecretStore::programEnding()
{
    State& st = state();
    QStringList names;
    for (auto it = st.pending.cbegin(); it != st.pending.cend(); ++it) {
        if (!it->inFile)
            names.append(it.key());
    }
    if (names.isEmpty())
        return;
    names.sort();
    QJsonObject secrets;
    QString why;
    if (loadFile(secrets, &why)) {
        for (const QString& name : std::as_const(names))
            putEntry(secrets, name, FileEntry{true, st.pending.value(name).secret});
        if (saveJson(Folders::secretFile(), secrets, &why)) {
            for (const QString& name : std::as_const(names))
                st.pending[name].inFile = true;
            note();
            log(QStringLiteral("the credential store has not taken ") + names.join(QStringLiteral(", ")) +
                QStringLiteral("; kept in ") + nativePath(Folders::secretFile()) +
                QStringLiteral(" for the next start to hand over"));
            return;
        }
    }
    log(QStringLiteral("the changes of ") + names.join(QStringLiteral(", ")) +
        QStringLiteral(" the credential store has not taken are lost: ") + why);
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
    State& st = state();
    if (systemStoreUsable()) {
        // Held in memory, not in a file, until the credential store has taken it.
        hold(name, secret, false);
        if (!st.absent) {
            note();
            holdUntilTaken();
            return true;
        }
        // The store answered at once that there is none: the change went to the file, or it is
        // made there now.
        if (!st.pending.contains(name))
            return true;
        st.pending.remove(name);
    }
    // The file is the one store.
    QString why;
    const bool ok = changeFile(name, FileEntry{journaled() || secret, secret}, &why);
    if (ok) {
        st.pending.remove(name);
        st.kept.insert(name, secret);
    } else {
        setError(error, why);
        if (!st.pending.contains(name))
            st.kept.remove(name); // what the stores hold now is read again
    }
    st.provisional.remove(name);
    note();
    return ok;
}

bool SecretStore::systemStoreEnabled()
{
    return state().enabled &&
           qEnvironmentVariable("QUORLEN_SECRET_STORE").compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

void SecretStore::setSystemStoreEnabled(bool enabled)
{
    state().enabled = enabled;
    state().absent = false;
    state().absentLogged = false;
}
