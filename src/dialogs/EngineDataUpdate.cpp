/*
 * Works out the download address from the registry setting, judges whether a text is an engine
 * data file, and puts an accepted text in place of the current file. A caller loads a pool,
 * requests fileUrl() on it and hands the reply to saveEngineFile, which makes the check itself.
 * Failures to load or save come back as a null or false result with a reason text, so showing or
 * logging them is left to the caller.
 */
#include "EngineDataUpdate.h"

#include "AnsiCodePage.h"
#include "AtomicFile.h"
#include "Globals.h"
#include "IniFile.h"
#include "RegistryAPI.h"
#include "frmHTTP.h"
#include "modCommon.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryFile>
#include <QUrl>

namespace EngineDataUpdate {

namespace {

bool isLoopback(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The server's base address from the setting, or an invalid URL when the setting names none.
QUrl serverFromSetting(const QString& setting)
{
    QString text = setting.trimmed();
    if (text.isEmpty())
        return QUrl();
    // Without a scheme, QUrl would take the host in "host:8080" for the scheme, so one is put in
    // front before parsing.
    if (!text.contains(QStringLiteral("://")))
        text = QStringLiteral("https://") + text;
    // Strict mode makes a malformed address invalid instead of letting Qt repair it into something
    // else.
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return QUrl();
    if (scheme == QStringLiteral("http") && !isLoopback(url.host()))
        url.setScheme(QStringLiteral("https"));
    return url;
}

} // namespace

QString fileUrl()
{
    const QString setting =
        RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference,
                                      QString::fromUtf16(serverSetting), RegistryAPI::REG_SZ, QString())
            .toString();
    QUrl url = serverFromSetting(setting);
    // A missing or blank setting leads to the default server without a log entry; only a setting
    // with text that cannot be used is logged.
    if (!url.isValid()) {
        if (!setting.trimmed().isEmpty())
            modCommon::WriteErrorLog(QStringLiteral("EngineDataUpdate: the setting ") +
                                     QString::fromUtf16(serverSetting) + QStringLiteral(" names no server; ") +
                                     QString::fromUtf16(defaultServer) + QStringLiteral(" is used"));
        url = QUrl(QString::fromUtf16(defaultServer));
    }
    url.setPath(QString::fromUtf16(filePath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded);
}

bool isEngineDataFile(const QString& sText)
{
    if (sText.trimmed().isEmpty())
        return false;
    // The INI reader works on files: the text goes through a private temporary file.
    QTemporaryFile file;
    if (!file.open() || file.write(AnsiCodePage::encodeFile(sText)) < 0 || !file.flush()) {
        modCommon::WriteErrorLog(QStringLiteral("EngineDataUpdate: cannot check the engine data file: ") +
                                 file.errorString());
        return false;
    }
    // Closing leaves the file on disk for the reader to open by name; QTemporaryFile removes it
    // when the object goes out of scope.
    file.close();
    const std::optional<QString> first = IniFile::read(file.fileName(), QStringLiteral("Engines"), QStringLiteral("1"));
    return first.has_value() && !first->trimmed().isEmpty();
}

QString backupPath()
{
    return g_sEngineDataFile + QStringLiteral(".bak");
}

bool saveEngineFile(const QString& sText, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (g_sEngineDataFile.isEmpty())
        return fail(QStringLiteral("no engine data file is set"));
    if (!isEngineDataFile(sText))
        return fail(QStringLiteral("the download is no engine data file"));
    QString error;
    // With no file yet there is nothing to copy. A failed copy ends the save, so an existing file
    // is not replaced without its backup.
    if (QFileInfo::exists(g_sEngineDataFile) && !AtomicFile::copy(g_sEngineDataFile, backupPath(), &error))
        return fail(QStringLiteral("cannot keep a copy of the engine data file: ") + error);
    if (!AtomicFile::write(g_sEngineDataFile, AnsiCodePage::encodeFile(QString(sText + QStringLiteral("\r\n"))),
                           &error))
        return fail(QStringLiteral("cannot write the engine data file: ") + error);
    return true;
}

frmHTTP* loadPool(QString* error)
{
    // The pool has no parent: on success the caller holds it until releasePool, on failure it is
    // unloaded here.
    auto* pool = new frmHTTP;
    pool->setConnections(1);
    frmHTTP::LoadError why;
    if (pool->Load(&why))
        return pool;
    if (error)
        *error = why.description;
    pool->Unload();
    return nullptr;
}

void releasePool(QPointer<frmHTTP>& pool, const QObject* receiver)
{
    if (!pool)
        return;
    // The caller's pointer is cleared and the connections are cut before Unload, so nothing
    // emitted while a request is cancelled reaches the receiver.
    frmHTTP* released = pool;
    pool = nullptr;
    QObject::disconnect(released, nullptr, receiver, nullptr);
    released->Unload();
}

} // namespace EngineDataUpdate
