/*
 * Loads and saves an account's settings as keys of an INI file, while the password lives apart in
 * the secret store. GetSettings fills the members from one snapshot of the file and notes where
 * the password is to be found; Password() fetches it on demand. SaveSettings gathers its changes
 * first, then writes the password, then the file. Engine and name select both the file and the
 * secret, so they must be set before loading or saving. A run's single values go through
 * saveRunKey, which leaves the other keys alone.
 */
#include "clsAccount.h"

#include "AccountFolder.h"
#include "Clock.h"
#include "DateText.h"
#include "Globals.h"
#include "IniFile.h"
#include "NumberText.h"
#include "SecretStore.h"
#include "UnreadFiles.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Loading and saving share these section names; with another spelling, values already in a
// settings file would no longer be found.
const QString loginDetail = QStringLiteral("Login Detail");
const QString rol = QStringLiteral("ROL");
const QString reportFormat = QStringLiteral("Report Format");

// A whole number of a text that is numeric in the user's locale; nothing for any other text and
// for a number that does not fit.
std::optional<qint16> numericWhole(const QString& text)
{
    // Both callers turn nothing into 1, so an unreadable URLFromServer counts as switched on.
    if (!NumberText::isNumeric(text))
        return std::nullopt;
    const std::optional<float> value = NumberText::localeValue(text);
    return value ? NumberText::wholeInt16(*value) : std::nullopt;
}

// Reads the values of one settings file; a value that cannot be read is logged and reads as 0 or
// False.
class SettingsReader
{
public:
    // The file is looked at once for all its values.
    explicit SettingsReader(const QString& path) : m_path(path), m_file(path) {}

    // Whole: a save writes every value back.
    QString text(const QString& section, const char* key) const
    {
        return modCommon::ReadINIWhole(m_file, section, QLatin1String(key));
    }

    float number(const char* key) const
    {
        bool ok = true;
        const double value = NumberText::fileValue(text(loginDetail, key), &ok);
        // The range is checked while the value is still a double, because converting one outside
        // the range of float is undefined.
        if (ok && NumberText::fitsSingle(value))
            return float(value);
        refuse(key, "is too large");
        return 0;
    }

    qint16 whole(const char* key) const
    {
        bool ok = true;
        const double value = NumberText::fileValue(text(loginDetail, key), &ok);
        // Text that does not parse and a number that does not fit end the same way: 40000 is above
        // the 32767 a qint16 can hold, so it is logged and reads as 0.
        const std::optional<qint16> whole = ok ? NumberText::wholeInt16(value) : std::nullopt;
        if (whole)
            return *whole;
        refuse(key, "is too large");
        return 0;
    }

    // "True" or "False" in any case, or a number (0 is False); a missing key is False.
    bool flag(const char* key) const
    {
        const QString value = text(loginDetail, key).trimmed();
        // A key that is missing or holds only blanks is an ordinary case and gets no log line;
        // other text that truthValue cannot interpret does.
        if (value.isEmpty())
            return false;
        if (const std::optional<bool> truth = modCommon::truthValue(value))
            return *truth;
        refuse(key, "is neither True, False nor a number");
        return false;
    }

private:
    void refuse(const char* key, const char* why) const
    {
        modCommon::WriteErrorLog(QStringLiteral("clsAccount_GetSettings error: the value of ") + QLatin1String(key) +
                                 QLatin1Char(' ') + QLatin1String(why) + QStringLiteral("; it reads as 0 in ") +
                                 m_path);
    }

    QString m_path;
    IniFile::Snapshot m_file;
};

} // namespace

// Pairs each key of "ROL" with the address of its member, so that loading and saving walk the same
// table and cannot disagree on a key. The spelling "Augest" is part of the file format. The
// pointers are valid only as long as this object lives.
std::array<std::pair<const char*, QString*>, 12> clsAccount::months()
{
    return {{{"January", &m_January},
             {"February", &m_February},
             {"March", &m_March},
             {"April", &m_April},
             {"May", &m_May},
             {"June", &m_June},
             {"July", &m_July},
             {"Augest", &m_Augest},
             {"September", &m_September},
             {"October", &m_October},
             {"November", &m_November},
             {"December", &m_December}}};
}

QString clsAccount::AccountSettingsFile(const QString& sEngine, const QString& sName, QString* sProblem)
{
    return AccountFolder::filePath(sEngine, sName, sName + QStringLiteral(".dat"), sProblem);
}

QString clsAccount::passwordSecret(const QString& sEngine, const QString& sName)
{
    // Gives, for example, "Account/Overture/Shop/Password". passwordSecretOwner takes this form
    // apart again, so the two must change together, and passwords already stored are found only
    // under this form.
    return QStringLiteral("Account/") + sEngine + QLatin1Char('/') + sName + QStringLiteral("/Password");
}

std::optional<std::pair<QString, QString>> clsAccount::passwordSecretOwner(const QString& sSecret)
{
    const QString prefix = QStringLiteral("Account/");
    const QString suffix = QStringLiteral("/Password");
    if (!sSecret.startsWith(prefix) || !sSecret.endsWith(suffix))
        return std::nullopt;
    // For "Account/Overture/Shop/Password" this takes 30 - 8 - 9 = 13 characters from position 8,
    // "Overture/Shop". In "Account/Password" prefix and suffix share their slash and the length is
    // -1; mid() then returns the rest, "Password", which has no slash and is refused below.
    const QString names = sSecret.mid(prefix.size(), sSecret.size() - prefix.size() - suffix.size());
    const qsizetype slash = names.indexOf(QLatin1Char('/'));
    // Refuses a missing slash (-1) and an empty name on either side. The first slash divides, so a
    // further one would belong to the account name.
    if (slash <= 0 || slash == names.size() - 1)
        return std::nullopt;
    return std::pair(names.left(slash), names.mid(slash + 1));
}

bool clsAccount::forgetPassword(const QString& sEngine, const QString& sName)
{
    QString error;
    if (SecretStore::remove(passwordSecret(sEngine, sName), &error))
        return true;
    modCommon::WriteErrorLog(QStringLiteral("clsAccount_forgetPassword error: ") + error);
    return false;
}

void clsAccount::setEngine(const QString& value)
{
    m_Engine = value;
    const std::optional<qint16> fromServer =
        numericWhole(modCommon::ReadINI(g_sEngineDataFile, value, QStringLiteral("URLFromServer")));
    // GetSettings consults the engine's value to decide whether the account's own URLFromServer
    // counts, which is why the engine has to be set before the settings are read.
    m_EngineURLFromServer = fromServer.value_or(1);
    m_URLFromServer = m_EngineURLFromServer != 0 ? 1 : 0;
}

std::shared_ptr<clsAccount> clsAccount::withSettings(const QString& sEngine, const QString& sName)
{
    auto account = std::make_shared<clsAccount>();
    account->setEngine(sEngine);
    account->setname(sName);
    account->GetSettings();
    return account;
}

bool clsAccount::GetSettings()
{
    QString problem;
    const QString path = AccountSettingsFile(m_Engine, m_name, &problem);
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsAccount_GetSettings error: ") + problem);
        return false;
    }
    // Cleared at each attempt, so that a later successful read lets this object save again.
    m_bReadFailed = false;
    const UnreadFiles::Look look = UnreadFiles::lookAtIni(QStringLiteral("clsAccount_GetSettings error: "), path);
    if (look.kind == UnreadFiles::Look::Unreadable) {
        m_bReadFailed = true; // logged once by the look; no save of this object replaces the file
        return false;
    }
    // Returns before the password is marked as pending, so for an account without a file
    // Password() gives the member as it stands and does not ask the store.
    if (look.kind == UnreadFiles::Look::Missing)
        return true;

    const SettingsReader file(path);
    m_UserName = file.text(loginDetail, "UserName");
    // The secret's name is fixed at load time: a later setname() does not redirect the pending
    // read, and SaveSettings can tell whether the account was renamed since.
    m_passwordSecret = passwordSecret(m_Engine, m_name);
    m_filePassword = file.text(loginDetail, "Password");
    // A reload also drops a password that was set but not saved, since the next call of Password()
    // replaces it.
    m_passwordPending = true;
    m_AccountID = file.text(loginDetail, "AccountID");
    m_MaxBid = file.number("MaxBid");
    m_MinBid = file.number("MinBid");
    m_SchedulerEnable = file.flag("SchedlerEnable");
    m_Hours = file.number("Hours");
    m_URL = file.text(loginDetail, "URL");
    m_GetBidBeforeUpdate = file.whole("GetBidBeforeUpdate");
    m_LookupAfterUpdate = file.whole("LookupAfterUpdate");

    // An engine value of 0 overrules whatever the account's file says; otherwise the file decides.
    if (m_EngineURLFromServer == 0)
        m_URLFromServer = 0;
    else
        m_URLFromServer = numericWhole(file.text(loginDetail, "URLFromServer")).value_or(1);

    m_Balance = file.text(rol, "Balance");
    for (const auto& [key, member] : months())
        *member = file.text(rol, key);

    const std::optional<QDateTime> lastLookup = DateText::readDateTime(file.text(loginDetail, "LastLookUp"));
    m_LastLookup = lastLookup ? *lastLookup : Clock::instance().now();
    m_SentReport = file.flag("SentReport");

    bool ok = true;
    const double format = NumberText::fileValue(file.text(reportFormat, "Reportformat"), &ok);
    // Rounded and compared as a double, which holds both qint32 limits exactly, before the cast.
    // In the default rounding mode halves go to the even number: 0.5 gives 0 and 1.5 gives 2. A
    // NaN fails the comparisons and ends in the log.
    const double rounded = std::nearbyint(format);
    if (ok && rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()) {
        m_ReportFormat = qint32(rounded);
    } else {
        modCommon::WriteErrorLog(QStringLiteral("clsAccount_GetSettings error: the value of Reportformat is too "
                                                "large; it reads as 0 in ") +
                                 path);
        m_ReportFormat = 0;
    }
    m_MailTO = file.text(reportFormat, "MailTo");
    return true;
}

QString clsAccount::Password() const
{
    if (m_passwordPending) {
        QString error;
        // The read comes before isKnown(), so that the pending flag reflects what this very read
        // achieved. An error is logged but does not end the call.
        const std::optional<QString> stored = SecretStore::read(m_passwordSecret, &error);
        // A store that has not answered yet is asked again at the next call.
        m_passwordPending = !SecretStore::isKnown(m_passwordSecret);
        if (!error.isEmpty())
            modCommon::WriteErrorLog(QStringLiteral("clsAccount_GetSettings error: the secret store cannot be read: ") +
                                     error);
        // What counts is whether a secret exists, not what it holds: an empty stored password
        // still wins over the copy from the file. While the store has not answered, that copy
        // stands in.
        m_Password = stored ? *stored : m_filePassword;
    }
    return m_Password;
}

bool clsAccount::SaveSettings(QString* sUserMessage)
{
    // Cleared first, so a False with an empty message tells the caller that the file was
    // unreadable, the one kind of failure that is not explained here.
    if (sUserMessage)
        sUserMessage->clear();
    const QString label = QStringLiteral("clsAccount_SaveSettings error: ");
    const auto refuse = [&](const QString& logged, const QString& shown) {
        modCommon::WriteErrorLog(label + logged);
        if (sUserMessage)
            *sUserMessage = shown;
        return false;
    };
    QString problem;
    const QString path = AccountSettingsFile(m_Engine, m_name, &problem);
    if (path.isEmpty() || !AccountFolder::create(m_Engine, m_name, &problem))
        return refuse(problem, problem);

    // After a failed read the members hold defaults or older values, and writing them would
    // replace settings that were never loaded. This holds even if the file has become readable
    // meanwhile. The next check asks about the path itself, not about this object.
    if (m_bReadFailed) {
        UnreadFiles::logNotSaved(label, path);
        return false;
    }
    if (!UnreadFiles::maySave(label, path))
        return false;

    // The account is saved whole or not at all: every key in one save, which a save cut short (a
    // full disk, the program killed) leaves as it was, never old values beside new ones, and the
    // password before it, so that a password that cannot be kept leaves the file untouched. The
    // changes are made as a write of each key would make them, in this order, so that the file's
    // keys keep their places and every key and section this object does not write stays.
    const QString account = QStringLiteral("the account ") + m_name + QStringLiteral(" of ") + m_Engine;
    const QString unchanged = QStringLiteral(" Nothing of the account was saved.");
    QList<IniFile::Change> changes;
    QString refused;
    auto write = [&](const QString& section, const char* key, const QString& value) {
        // A line break would split the value over two lines of the file. The first offending key
        // is kept for the message, and gathering goes on harmlessly because nothing is written
        // before the check below.
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
            if (refused.isEmpty())
                refused = QLatin1String(key);
            return;
        }
        changes.append({section, QLatin1String(key), value});
    };
    auto number = [](float value) { return NumberText::fileText(value); };
    auto flag = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };

    // Built from the present names, so it differs from m_passwordSecret after a rename. An account
    // loaded as "Shop" and renamed "Shop2" therefore has its password fetched from the old secret
    // and written under the new one.
    const QString secret = passwordSecret(m_Engine, m_name);
    // Read, not set, and the secret store has not given it yet: what the store holds stays, and so
    // does a copy in the file; an empty stand-in never removes it.
    const bool bPassword = !(m_passwordPending && m_passwordSecret == secret);
    write(loginDetail, "UserName", m_UserName);
    // No value means that the key is removed. It travels with the other changes, so the copy in
    // the file goes only after the store has accepted the password.
    if (bPassword)
        changes.append({loginDetail, QStringLiteral("PassWord"), std::nullopt});
    write(loginDetail, "AccountID", m_AccountID);
    write(loginDetail, "MaxBid", number(m_MaxBid));
    write(loginDetail, "URLFromServer", QString::number(m_URLFromServer));
    write(loginDetail, "GetBidBeforeUpdate", QString::number(m_GetBidBeforeUpdate));
    write(loginDetail, "LookupAfterUpdate", QString::number(m_LookupAfterUpdate));
    write(loginDetail, "MinBid", number(m_MinBid));
    write(loginDetail, "SchedlerEnable", flag(m_SchedulerEnable));
    write(loginDetail, "Hours", number(m_Hours));
    write(loginDetail, "LastLookup", DateText::generalDate(m_LastLookup));
    write(loginDetail, "SentReport", flag(m_SentReport));
    write(loginDetail, "URL", m_URL);
    for (const auto& [key, member] : months())
        write(rol, key, *member);
    write(rol, "Balance", m_Balance);
    write(reportFormat, "Reportformat", QString::number(m_ReportFormat));
    write(reportFormat, "MailTO", m_MailTO);
    // This must stay ahead of the store write, so that a refused value leaves both password and
    // file as they were. The password is not tested for line breaks, as it does not go into the
    // file.
    if (!refused.isEmpty())
        return refuse(QStringLiteral("the value of ") + refused +
                          QStringLiteral(" holds a line break; nothing is written to ") + path,
                      QStringLiteral("The ") + refused + QStringLiteral(" of ") + account +
                          QStringLiteral(" holds a line break.") + unchanged);

    // The password the store holds already is not written again.
    QString error;
    // The outer optional says whether the store's content is known, the inner one whether a secret
    // exists. Unknown content leads to a write; a known absence counts as an empty password, so an
    // empty one is then not written. It is taken before the write because the failure branch below
    // needs the earlier value.
    const std::optional<std::optional<QString>> prior = SecretStore::knownSecret(secret);
    bool bWritten = false;
    if (bPassword) {
        const QString password = Password();
        if (!prior || prior->value_or(QString()) != password) {
            if (!SecretStore::write(secret, password, &error))
                return refuse(QStringLiteral("the password cannot be kept in the secret store: ") + error,
                              QStringLiteral("The password of ") + account + QStringLiteral(" could not be kept: ") +
                                  error + QStringLiteral(".") + unchanged);
            bWritten = true;
        }
    }

    if (!IniFile::writeValues(path, changes, &error)) {
        // The password goes back to what it was.
        QString why;
        // With the earlier password unknown there is nothing to put back, and the log records that
        // password and settings no longer belong together. A failed restore has its own text in
        // why, so that error still names the original cause for the user.
        if (bWritten && !prior)
            modCommon::WriteErrorLog(label + QStringLiteral("the password of ") + account +
                                     QStringLiteral(" is changed, its settings are not"));
        else if (bWritten && !SecretStore::write(secret, prior->value_or(QString()), &why))
            modCommon::WriteErrorLog(label + QStringLiteral("the password of ") + account +
                                     QStringLiteral(" cannot be put back: ") + why);
        return refuse(error + QStringLiteral(" [") + path + QLatin1Char(']'),
                      QStringLiteral("The settings of ") + account + QStringLiteral(" could not be saved in ") +
                          QDir::toNativeSeparators(path) + QStringLiteral(": ") + error + QStringLiteral(".") +
                          unchanged);
    }
    return true;
}

bool clsAccount::SaveLastLookupTime()
{
    // Section, key and date format match those in SaveSettings, so either save can replace what
    // the other wrote.
    return saveRunKey("clsAccount_SaveLastLookupTime", loginDetail, QStringLiteral("LastLookup"),
                      DateText::generalDate(m_LastLookup));
}

bool clsAccount::SaveBalance()
{
    return saveRunKey("clsAccount_SaveBalance", rol, QStringLiteral("Balance"), m_Balance);
}

bool clsAccount::saveRunKey(const char* sLabel, const QString& section, const QString& key, const QString& value) const
{
    QString problem;
    const QString path = AccountSettingsFile(m_Engine, m_name, &problem);
    // The folder is tested before the file so that the log tells which of them is gone. For
    // refused names the text comes from AccountSettingsFile, and a filled problem is what stops
    // the write below.
    if (!path.isEmpty() && !QFileInfo(path).absoluteDir().exists())
        problem = QStringLiteral("the account folder of ") + m_name + QStringLiteral(" is missing");
    else if (!path.isEmpty() && !QFileInfo(path).isFile())
        problem = QStringLiteral("the settings file of ") + m_name + QStringLiteral(" is missing");
    if (!problem.isEmpty()) {
        modCommon::WriteErrorLog(QLatin1String(sLabel) + QStringLiteral(" error: ") + problem);
        return false;
    }
    // WriteINI reports success as the text "1"; any other answer becomes False.
    return modCommon::WriteINI(path, section, key, value) == QLatin1String("1");
}
