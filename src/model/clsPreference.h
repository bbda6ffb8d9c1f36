#pragma once

#include "RunContext.h"

#include <QString>
#include <QVariant>

// The program preferences of the current user: text values of the registry key Preference
// (g_sRegPreference), each with its default. The SMTP password and the proxy password are kept in the
// secret store, never in the registry: a password still found there in the clear (written by an
// older version) is used until the next SaveSettings moves it to the store and removes it.
// Create one, call GetSettings, read (and in the dialogs change and save) and let it go.
class clsPreference
{
public:
    // Loads every value (a missing or empty value gives its default), keeps the values Version and
    // Location of the Version key current and stamps an empty LastUpdate with today's date. A stored
    // number that does not convert to a 16-bit integer stops the load with a message box (to the
    // context's sink) and a log line: the values read before it keep what was read, it and the later
    // ones what they held. A silent context (a hidden scheduled run) asks no one: the number's
    // default is used, the log line says so, and the load goes on.
    void GetSettings(const RunContext& context);

    // Writes every value to the registry in one write (all or none of them: a save cut short never
    // mixes old and new values) and the two passwords to the secret store first. A password the
    // store refuses is logged with the progress made and gives False, with *sUserMessage (when
    // given) saying why, which the window that saves shows the user (title "SaveSetting
    // Preference"): the preferences themselves show nothing. The values before it are written.
    bool SaveSettings(QString* sUserMessage = nullptr);

    qint16 AccessType() const { return m_AccessType; }
    void setAccessType(qint16 value) { m_AccessType = value; }
    QString Proxy() const { return m_Proxy; }
    void setProxy(const QString& value) { m_Proxy = value; }
    QString Port() const { return m_Port; }
    void setPort(const QString& value) { m_Port = value; }
    QString TimeOut() const { return m_TimeOut; }
    void setTimeOut(const QString& value) { m_TimeOut = value; }
    QString SMTPServer() const { return m_SMTPServer; }
    void setSMTPServer(const QString& value) { m_SMTPServer = value; }
    QString SMTPPort() const { return m_SMTPPort; }
    void setSMTPPort(const QString& value) { m_SMTPPort = value; }
    qint16 SMTPAuthentication() const { return m_SMTPAuthentication; }
    // Takes any value that converts to a 16-bit integer (fractions rounded, halves to even); False,
    // with a log line, and no change for one that does not.
    bool setSMTPAuthentication(const QVariant& value);
    QString SMTPUsername() const { return m_SMTPUsername; }
    void setSMTPUsername(const QString& value) { m_SMTPUsername = value; }
    QString SMTPPassword() const { return m_SMTPPassword; }
    void setSMTPPassword(const QString& value) { m_SMTPPassword = value; }
    QString ConfirmConnection() const { return m_ConfirmConnection; }
    void setConfirmConnection(const QString& value) { m_ConfirmConnection = value; }
    QString MaxListing() const { return m_MaxListing; }
    void setMaxListing(const QString& value) { m_MaxListing = value; }
    qint16 Authentication() const { return m_Authentication; }
    void setAuthentication(qint16 value) { m_Authentication = value; }
    QString HTTPUserName() const { return m_HTTPUserName; }
    void setHTTPUserName(const QString& value) { m_HTTPUserName = value; }
    QString HTTPPassword() const { return m_HTTPPassword; }
    void setHTTPPassword(const QString& value) { m_HTTPPassword = value; }
    QString ReporterName() const { return m_ReporterName; }
    void setReporterName(const QString& value) { m_ReporterName = value; }
    QString CompanyName() const { return m_CompanyName; }
    void setCompanyName(const QString& value) { m_CompanyName = value; }
    QString Email() const { return m_Email; }
    void setEmail(const QString& value) { m_Email = value; }
    QString WebSite() const { return m_WebSite; }
    void setWebSite(const QString& value) { m_WebSite = value; }
    QString LogoURL() const { return m_LogoURL; }
    void setLogoURL(const QString& value) { m_LogoURL = value; }
    QString LogoPosition() const { return m_LogoPosition; }
    void setLogoPosition(const QString& value) { m_LogoPosition = value; }
    qint16 UpdateEngineData() const { return m_UpdateEngineData; }
    // As setSMTPAuthentication.
    bool setUpdateEngineData(const QVariant& value);
    QString LastUpdate() const { return m_LastUpdate; }
    void setLastUpdate(const QString& value) { m_LastUpdate = value; }
    qint16 LookUpXML() const { return m_LookUpXML; }
    void setLookUpXML(qint16 value) { m_LookUpXML = value; }

    // The proxy login as GetSettings reads it (the password from the secret store), for the readers
    // that take their connection settings one by one.
    static QString storedHTTPUserName();
    static QString storedHTTPPassword();

    // The names under which the two passwords are kept in the secret store.
    static QString smtpPasswordSecret();
    static QString proxyPasswordSecret();

private:
    // Sets a 16-bit property from any value that converts; logs under the property's name when not.
    static bool setNumber(const QVariant& value, qint16& member, const char* name);

    qint16 m_AccessType = 0;
    QString m_Proxy;
    QString m_Port;
    QString m_TimeOut;
    QString m_SMTPServer;
    QString m_SMTPPort;
    qint16 m_SMTPAuthentication = 0;
    QString m_SMTPUsername;
    QString m_SMTPPassword;
    QString m_ConfirmConnection;
    QString m_MaxListing;
    qint16 m_Authentication = 0;
    QString m_HTTPUserName;
    QString m_HTTPPassword;
    QString m_ReporterName;
    QString m_CompanyName;
    QString m_Email;
    QString m_WebSite;
    QString m_LogoURL;
    QString m_LogoPosition;
    qint16 m_UpdateEngineData = 0;
    QString m_LastUpdate;
    qint16 m_LookUpXML = 0;
};
