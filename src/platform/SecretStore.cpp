#include "SecretStore.h"

#include "Diagnostics.h"
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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

} // namespace

SecretStore::Replacement::~Replacement() = default;

void SecretStore::setReplacement(Replacement* store)
{
    state().replacement = store;
}

std::optional<QString> SecretStore::read(const QString& name, QString* error)
{
    if (Replacement* store = state().replacement)
        return store->read(name, error);
    if (systemStoreUsable()) {
        const JobResult result = keychain<QKeychain::ReadPasswordJob>(name);
        if (result.outcome == Outcome::Done)
            return result.text;
        if (result.outcome == Outcome::Unavailable)
            markUnavailable(result.error);
        // not found there: it may still be in the file from a run without the credential store
    }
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

bool SecretStore::write(const QString& name, const QString& secret, QString* error)
{
    if (Replacement* store = state().replacement)
        return store->write(name, secret, error);
    if (secret.isEmpty())
        return remove(name, error);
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
