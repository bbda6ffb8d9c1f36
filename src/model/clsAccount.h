#pragma once

#include <memory>

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// One advertiser account on one pay-per-click engine: the login the connectors use, the account's
// bid limits and default listing URL, the scheduler settings, the e-mailed report settings, the
// return-on-investment row of each month and the last known balance.
//
// Its settings live in Accounts/<engine>/<account>/<account>.dat in the program folder (INI-style,
// sections "Login Detail", "ROL" and "Report Format"); keys it does not write, such as the section
// "GetBidsLimit" of Espotting accounts, are left as they are. The engine password is kept in the
// secret store under the engine and account names, never in that file: a password an older version
// left there in the clear is used until the next SaveSettings moves it to the store. GetSettings does
// not read the store: the password is read from it when it is first asked for (a run, a dialog), so
// reading the settings (as the scheduler does every minute) never waits for the credential store.
//
// Set Engine first (it reads the engine data file), then name, then call GetSettings.
class clsAccount
{
public:
    // Report formats of the e-mailed run report.
    enum ReportFormatValue : qint32 { HTML = 0, PlainText = 1 };

    QString MailTO() const { return m_MailTO; }
    void setMailTO(const QString& value) { m_MailTO = value; }
    qint32 ReportFormat() const { return m_ReportFormat; }
    void setReportFormat(qint32 value) { m_ReportFormat = value; }
    QString URL() const { return m_URL; }
    void setURL(const QString& value) { m_URL = value; }

    // The engine name. Setting it also reads the engine's "URLFromServer" from the engine data file:
    // EngineURLFromServer becomes its whole-number value (1 when it is missing or not a number) and
    // URLFromServer becomes 1 when that is not 0, else 0.
    QString Engine() const { return m_Engine; }
    void setEngine(const QString& value);
    qint16 EngineURLFromServer() const { return m_EngineURLFromServer; }

    QString name() const { return m_name; }
    void setname(const QString& value) { m_name = value; }
    QString UserName() const { return m_UserName; }
    void setUserName(const QString& value) { m_UserName = value; }
    // The password; after GetSettings the first call reads it from the secret store.
    QString Password() const;
    void setPassword(const QString& value)
    {
        m_Password = value;
        m_passwordPending = false;
    }
    QString AccountID() const { return m_AccountID; }
    void setAccountID(const QString& value) { m_AccountID = value; }
    QString Market() const { return m_Market; }
    void setMarket(const QString& value) { m_Market = value; }
    float MaxBid() const { return m_MaxBid; }
    void setMaxBid(float value) { m_MaxBid = value; }
    float MinBid() const { return m_MinBid; }
    void setMinBid(float value) { m_MinBid = value; }
    QDateTime LastLookup() const { return m_LastLookup; }
    void setLastLookup(const QDateTime& value) { m_LastLookup = value; }
    bool SchedulerEnable() const { return m_SchedulerEnable; }
    void setSchedulerEnable(bool value) { m_SchedulerEnable = value; }
    float Hours() const { return m_Hours; }
    void setHours(float value) { m_Hours = value; }
    bool SentReport() const { return m_SentReport; }
    void setSentReport(bool value) { m_SentReport = value; }
    qint16 URLFromServer() const { return m_URLFromServer; }
    void setURLFromServer(qint16 value) { m_URLFromServer = value; }

    // The return-on-investment row of each month: five cells joined by ";" (kept as they are).
    QString January() const { return m_January; }
    void setJanuary(const QString& value) { m_January = value; }
    QString February() const { return m_February; }
    void setFebruary(const QString& value) { m_February = value; }
    QString March() const { return m_March; }
    void setMarch(const QString& value) { m_March = value; }
    QString April() const { return m_April; }
    void setApril(const QString& value) { m_April = value; }
    QString May() const { return m_May; }
    void setMay(const QString& value) { m_May = value; }
    QString June() const { return m_June; }
    void setJune(const QString& value) { m_June = value; }
    QString July() const { return m_July; }
    void setJuly(const QString& value) { m_July = value; }
    QString Augest() const { return m_Augest; }
    void setAugest(const QString& value) { m_Augest = value; }
    QString September() const { return m_September; }
    void setSeptember(const QString& value) { m_September = value; }
    QString October() const { return m_October; }
    void setOctober(const QString& value) { m_October = value; }
    QString November() const { return m_November; }
    void setNovember(const QString& value) { m_November = value; }
    QString December() const { return m_December; }
    void setDecember(const QString& value) { m_December = value; }

    // "Balance: " and the amount, as the account window last showed it; "" when none was reported.
    QString Balance() const { return m_Balance; }
    void setBalance(const QString& value) { m_Balance = value; }
    qint16 GetBidBeforeUpdate() const { return m_GetBidBeforeUpdate; }
    void setGetBidBeforeUpdate(qint16 value) { m_GetBidBeforeUpdate = value; }
    qint16 LookupAfterUpdate() const { return m_LookupAfterUpdate; }
    void setLookupAfterUpdate(qint16 value) { m_LookupAfterUpdate = value; }

    // Reads the settings file into the properties; without a file every property keeps its value
    // (True). A value that cannot be read (a flag that is neither "True", "False" nor a number, a
    // number too large for its property) is logged and reads as 0 or False; the other values are
    // read all the same. "LastLookUp" that is not a date and time reads as now. False, with a log
    // line and nothing read, when the names cannot name the account's folder or the file cannot be
    // read: the file is then not loaded (UnreadFiles, logged once), and SaveSettings leaves it alone.
    bool GetSettings();

    // Creates the account's folders where missing and writes every stored property, numbers with "."
    // and dates with four-digit years, whole or not at all: each key is replaced where it stands (a
    // new one added at the end of its section, a new section at the end of the file) and every other
    // line stays as it was, in one atomic save, after the password has gone to the secret store (and
    // any copy in the file is removed in that save). A password the store holds already is not
    // written again; a password read and not given by the secret store yet (it has not answered) is
    // left as the stores hold it. False, with a log line and nothing changed, when a value holds a
    // line break, when the password could not be kept, when the file could not be written (the
    // password then goes back to what it was), and when the names cannot name the account's folder;
    // *sUserMessage (when given) then says what could not be kept and where, which the window that
    // saves shows the user (title "Account"): the account itself shows nothing. False, with a log
    // line and nothing written, when the file could not be read (at this object's GetSettings or
    // since), which the window was told when it read the file.
    bool SaveSettings(QString* sUserMessage = nullptr);

    // What a run writes into the account's settings: one key alone, changed in the file as it
    // stands, every other key (the account dialog's, the password's absence) left as the file has
    // it. Neither creates a folder nor a file: nothing is written for an account whose settings
    // file is gone (deleted meanwhile); False, with a log line, then.
    // "LastLookup" (the scheduler's last-run stamp):
    bool SaveLastLookupTime();
    // "Balance" of section "ROL" (the balance a connector reported):
    bool SaveBalance();

    // A new account of the engine and name with its settings read (GetSettings; a failure is logged
    // there and leaves the defaults).
    static std::shared_ptr<clsAccount> withSettings(const QString& sEngine, const QString& sName);

    // The settings file of the account; "" when a name is refused (*sProblem says why).
    static QString AccountSettingsFile(const QString& sEngine, const QString& sName, QString* sProblem = nullptr);

    // Removes the account's password from the secret store (its settings file is going away).
    static bool forgetPassword(const QString& sEngine, const QString& sName);

    // The name under which the account's password is kept in the secret store.
    static QString passwordSecret(const QString& sEngine, const QString& sName);
    // The engine and account names of such a name; nothing for a name of another secret.
    static std::optional<std::pair<QString, QString>> passwordSecretOwner(const QString& sSecret);

private:
    // Writes one key into the existing settings file (see SaveLastLookupTime).
    bool saveRunKey(const char* sLabel, const QString& section, const QString& key, const QString& value) const;
    // The months' rows under their keys in "ROL".
    std::array<std::pair<const char*, QString*>, 12> months();

    QString m_MailTO;
    qint32 m_ReportFormat = 0;
    QString m_URL;
    QString m_Engine;
    qint16 m_EngineURLFromServer = 0;
    QString m_name;
    QString m_UserName;
    // The password as read or set. While m_passwordPending, it is still to be read from the secret
    // store under m_passwordSecret (the names GetSettings read), else taken from m_filePassword.
    mutable QString m_Password;
    mutable bool m_passwordPending = false;
    QString m_passwordSecret;
    QString m_filePassword;
    QString m_AccountID;
    QString m_Market;
    float m_MaxBid = 0;
    float m_MinBid = 0;
    QDateTime m_LastLookup = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    bool m_SchedulerEnable = false;
    float m_Hours = 0;
    bool m_SentReport = false;
    qint16 m_URLFromServer = 0;
    QString m_January;
    QString m_February;
    QString m_March;
    QString m_April;
    QString m_May;
    QString m_June;
    QString m_July;
    QString m_Augest;
    QString m_September;
    QString m_October;
    QString m_November;
    QString m_December;
    QString m_Balance;
    qint16 m_GetBidBeforeUpdate = 0;
    qint16 m_LookupAfterUpdate = 0;
    bool m_bReadFailed = false; // GetSettings found the file unreadable
};
