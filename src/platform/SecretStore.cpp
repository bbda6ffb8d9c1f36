#include "SecretStore.h"

#include "Diagnostics.h"
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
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
    QHash<QString, QList<std::function<void()>>> reading;
};

State& state()
{
    static State s;
    return s;
}

// --- The system's credential store ---

enum class Outcome { Done, NotFound, Unavailable };

struct JobResult
{
    Outcome outcome = Outcome::Unavailable;
    QString text;
    QString error;
};

// Runs a keychain job and waits for it in a local event loop, at most keychainWaitMs.
JobResult runJob(QKeychain::Job* job)
{
    JobResult result;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        if (j->error() == QKeychain::NoError) {
            result.outcome = Outcome::Done;
            if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(j))
                result.text = reader->textData();
        } else if (j->error() == QKeychain::EntryNotFound) {
            result.outcome = Outcome::NotFound;
        } else {
            result.outcome = Outcome::Unavailable;
            result.error = j->errorString();
        }
        loop.quit();
    });
    QTimer::singleShot(keychainWaitMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true); // a job that outlives the wait deletes itself when it ends
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished)
        result.error = QStringLiteral("no answer within %1 ms").arg(keychainWaitMs);
    return result;
}

bool systemStoreUsable()
{
    return SecretStore::systemStoreEnabled() && !state().unavailable && QCoreApplication::instance();
}

void markUnavailable(const QString& why)
{
    state().unavailable = true;
    Diagnostics::write(QStringLiteral("SecretStore: the credential store does not answer (") + why +
                       QStringLiteral("); secrets are kept in ") + Folders::secretFile());
}

template <typename Job> JobResult keychain(const QString& name)
{
    auto* job = new Job(serviceName);
    job->setKey(name);
    return runJob(job);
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

// Puts the secret into the file, or takes the name out of it (an empty secret).
bool changeFile(const QString& name, const QString& secret, QString* error)
{
    QJsonObject secrets;
    if (!loadFile(secrets, error))
        return false;
    if (secret.isEmpty()) {
        if (!secrets.contains(name))
            return true;
        secrets.remove(name);
    } else {
        secrets.insert(name, secret);
    }
    return saveFile(secrets, error);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The secret as the owner-only file holds it; *error set when the file cannot be read.
std::optional<QString> fileSecret(const QString& name, QString* error)
{
    QJsonObject secrets;
    QString why;
    if (!loadFile(secrets, &why)) {
        setError(error, why);
        return std::nullopt;
    }
    const QJsonValue value = secrets.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The answer for a name read without waiting: kept, and whatever waited for it goes on.
void settle(const QString& name, const std::optional<QString>& secret)
{
    State& st = state();
    st.kept.insert(name, secret);
    const QList<std::function<void()>> waiting = st.reading.take(name);
    for (const std::function<void()>& then : waiting) {
        if (then)
            then();
    }
}

// Starts reading the name from the credential store without waiting; an answer that does not
// come within keychainWaitMs leaves the name to the file (a late answer is then not taken).
void readFromKeychain(const QString& name)
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(name);
    job->setAutoDelete(true);
    const auto answered = std::make_shared<bool>(false);
    const auto fromFile = [name] {
        QString why;
        const std::optional<QString> secret = fileSecret(name, &why);
        if (!why.isEmpty())
            Diagnostics::write(QStringLiteral("SecretStore: ") + why);
        settle(name, secret);
    };
    QObject::connect(job, &QKeychain::Job::finished, job, [name, answered, fromFile](QKeychain::Job* j) {
        if (std::exchange(*answered, true))
            return;
        if (j->error() == QKeychain::NoError) {
            settle(name, static_cast<QKeychain::ReadPasswordJob*>(j)->textData());
            return;
        }
        if (j->error() != QKeychain::EntryNotFound)
            markUnavailable(j->errorString());
        fromFile(); // not there: it may be in the file from a run without the credential store
    });
    QTimer::singleShot(keychainWaitMs, job, [answered, fromFile] {
        if (std::exchange(*answered, true))
            return;
        markUnavailable(QStringLiteral("no answer within %1 ms").arg(keychainWaitMs));
        fromFile();
    });
    job->start();
}

// Starts reading the name from a store that answers later, unless that is under way already;
// false when no store answers later (the name is then read at once).
bool readLater(const QString& name)
{
    State& st = state();
    if (st.reading.contains(name))
        return true;
    if (SecretStore::Replacement* store = st.replacement) {
        st.reading.insert(name, {});
        const bool later = store->readLater(name, [name](std::optional<QString> secret, const QString& why) {
            if (!why.isEmpty())
                Diagnostics::write(QStringLiteral("SecretStore: ") + why);
            settle(name, secret);
        });
        if (!later)
            st.reading.remove(name);
        return later;
    }
    if (!systemStoreUsable())
        return false;
    st.reading.insert(name, {});
    readFromKeychain(name);
    return true;
}

} // namespace

SecretStore::Replacement::~Replacement() = default;

void SecretStore::setReplacement(Replacement* store)
{
    state().replacement = store;
    state().reading.clear(); // the reads of the store that goes are answered by no one
    forgetKept();
}

void SecretStore::forgetKept()
{
    state().kept.clear();
}

bool SecretStore::isKnown(const QString& name)
{
    return state().kept.contains(name);
}

std::optional<QString> SecretStore::read(const QString& name, QString* error)
{
    State& st = state();
    if (const auto it = st.kept.constFind(name); it != st.kept.constEnd())
        return *it;
    if (readLater(name)) {
        // Not waited for: the file's secret stands in until the answer has come.
        setError(error, QStringLiteral("the secret store has not answered for ") + name + QStringLiteral(" yet"));
        return st.replacement ? std::nullopt : fileSecret(name, nullptr);
    }
    QString why;
    const std::optional<QString> secret = st.replacement ? st.replacement->read(name, &why) : fileSecret(name, &why);
    if (!why.isEmpty()) {
        setError(error, why);
        return std::nullopt; // a store that could not be read is asked again next time
    }
    st.kept.insert(name, secret);
    return secret;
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
        if (readLater(name))
            waitFor.append(name);
        else
            read(name); // a store that answers at once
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

bool SecretStore::write(const QString& name, const QString& secret, QString* error)
{
    if (secret.isEmpty())
        return remove(name, error);
    const bool written = writeSecret(name, secret, error);
    if (written)
        state().kept.insert(name, secret);
    return written;
}

bool SecretStore::writeSecret(const QString& name, const QString& secret, QString* error)
{
    if (Replacement* store = state().replacement)
        return store->write(name, secret, error);
    QString why;
    if (systemStoreUsable()) {
        auto* job = new QKeychain::WritePasswordJob(serviceName);
        job->setKey(name);
        job->setTextData(secret);
        const JobResult result = runJob(job);
        if (result.outcome == Outcome::Done) {
            // no copy may stay behind in the file
            if (!changeFile(name, QString(), &why)) {
                setError(error, why);
                return false;
            }
            return true;
        }
        markUnavailable(result.error);
    }
    if (!changeFile(name, secret, &why)) {
        setError(error, why);
        return false;
    }
    return true;
}

bool SecretStore::remove(const QString& name, QString* error)
{
    const bool removed = removeSecret(name, error);
    if (removed)
        state().kept.insert(name, std::nullopt);
    else
        state().kept.remove(name); // what the stores hold now is read again
    return removed;
}

bool SecretStore::removeSecret(const QString& name, QString* error)
{
    if (Replacement* store = state().replacement)
        return store->remove(name, error);
    bool ok = true;
    QString why;
    if (systemStoreUsable()) {
        const JobResult result = keychain<QKeychain::DeletePasswordJob>(name);
        if (result.outcome == Outcome::Unavailable)
            markUnavailable(result.error);
    }
    if (!changeFile(name, QString(), &why)) {
        setError(error, why);
        ok = false;
    }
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
    state().unavailable = false;
}
