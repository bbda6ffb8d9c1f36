// Sending the run report through the program's mail sender.
#include "RunReport.h"

#include "clsAccount.h"
#include "clsPreference.h"
#include "frmSendMail.h"
#include "modCommon.h"

#include <QLocale>

#include <cmath>

namespace {

// The SMTP port of the preferences: a whole number that names a port.
bool portNumber(const QString& sPort, int* nPort, QString* sError)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(sPort.trimmed(), &ok);
    const long rounded = ok && value > -1.0 && value < 65536.0 ? std::lround(value) : -1;
    if (rounded < 0 || rounded > 65535) {
        *sError = QStringLiteral("Type mismatch: the SMTP port \"") + sPort + QStringLiteral("\" is no port number");
        return false;
    }
    *nPort = int(rounded);
    return true;
}

} // namespace

void RunReport::SentEmail(const QString& sMsg, frmSendMail* sender)
{
    clsPreference preference;
    preference.GetSettings();
    modCommon::WriteErrorLog(QStringLiteral("SentMail to: ") + preference.Email() + QStringLiteral(" host: ") +
                             preference.SMTPServer());
    const QString recipient = m_account.MailTO().isEmpty() ? preference.Email() : m_account.MailTO();
    if (recipient.isEmpty())
        return;
    const QString subject = QStringLiteral("Report for ") + m_account.Engine() + QLatin1Char('-') + m_account.name();
    int port = 0;
    QString error;
    if (!portNumber(preference.SMTPPort(), &port, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_SentEmail error: ") + error);
        return;
    }
    if (!sender)
        sender = frmSendMail::instance();
    sender->From(preference.ReporterName(), preference.Email());
    sender->setSMTPAuth(preference.SMTPAuthentication());
    sender->setSMTPUsername(preference.SMTPUsername());
    sender->setSMTPPassword(preference.SMTPPassword());
    sender->MailServer(preference.SMTPServer(), port);
    sender->SendMail(recipient, subject, sMsg, QString(), QString());
}
