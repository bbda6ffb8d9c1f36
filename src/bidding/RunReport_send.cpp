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

void RunReport::SentEmail(const clsAccount& account, const QString& sMsg, const QString& sLabel, bool bLogRecipient,
                          frmSendMail* sender)
{
    clsPreference preference;
    preference.GetSettings(RunContext::hidden()); // a scheduled run's report
    if (bLogRecipient)
        modCommon::WriteErrorLog(QStringLiteral("SentMail to: ") + preference.Email() + QStringLiteral(" host: ") +
                                 preference.SMTPServer());
    const QString recipient = account.MailTO().isEmpty() ? preference.Email() : account.MailTO();
    if (recipient.isEmpty())
        return;
    const QString subject = QStringLiteral("Report for ") + account.Engine() + QLatin1Char('-') + account.name();
    int port = 0;
    QString error;
    if (!portNumber(preference.SMTPPort(), &port, &error)) {
        modCommon::WriteErrorLog(sLabel + error);
        return;
    }
    if (!sender)
        sender = frmSendMail::instance();
    // Without an address in the profile the report goes from the (first) address it is sent to,
    // never from an empty one.
    const QString from =
        preference.Email().isEmpty() ? recipient.section(QLatin1Char(','), 0, 0).trimmed() : preference.Email();
    // The mail of an earlier account of the batch may still be on its way: this one waits its turn.
    sender->QueueMail({preference.ReporterName(), from, preference.SMTPServer(), port, preference.SMTPAuthentication(),
                       preference.SMTPUsername(), preference.SMTPPassword(), recipient, subject, sMsg});
}
