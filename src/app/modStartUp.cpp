#include "modStartUp.h"

#include "Clock.h"
#include "DateText.h"
#include "Folders.h"
#include "Globals.h"
#include "IniFile.h"
#include "MessageService.h"
#include "SecretStore.h"
#include "SessionBusConnect.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsPreference.h"
#include "frmMain.h"
#include "frmSiteStats.h"
#include "frmSplash.h"
#include "modCommon.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace {

constexpr qint64 errorLogLimit = 32000;

QPointer<frmMain>& shownWindow()
{
    static QPointer<frmMain> window;
    return window;
}

// Deletes Error.log when it is larger than the limit; it is never shortened otherwise. Only a file
// the file system names exactly "Error.log" counts.
void keepErrorLogSmall()
{
    const QFileInfo log(modCommon::errorLogPath());
    const QStringList named = log.dir().entryList({log.fileName()}, QDir::Files);
    if (!named.contains(QStringLiteral("Error.log")) || log.size() <= errorLogLimit)
        return;
    modCommon::closeErrorLog();
    if (!QFile::remove(log.filePath()))
        modCommon::WriteErrorLog(QStringLiteral("modStartUp_Main error:  Error.log cannot be deleted"));
}

QString applicationTitle()
{
    const QString title = modStartUp::productTitle() + QStringLiteral(" Pelmar");
    const QString appDat = Folders::programPath(QStringLiteral("app.dat"));
    if (!QFileInfo::exists(appDat))
        return title;
    const QString custom = modCommon::ReadINI(appDat, QStringLiteral("Application"), QStringLiteral("TitleName"));
    return custom.trimmed().isEmpty() ? title : custom;
}

// Whose password a secret's name holds, as the user knows it.
QString secretOwner(const QString& sSecret)
{
    if (const auto account = clsAccount::passwordSecretOwner(sSecret))
        return QStringLiteral("the account ") + account->second + QStringLiteral(" of ") + account->first;
    if (sSecret == clsPreference::smtpPasswordSecret())
        return QStringLiteral("the mail (SMTP) server");
    if (sSecret == clsPreference::proxyPasswordSecret())
        return QStringLiteral("the proxy server");
    return sSecret;
}

// Tells the user whose passwords an earlier run lost: it ended (killed, cut off) before the
// system's credential store had taken them.
void tellLostPasswords(const QStringList& lost)
{
    if (lost.isEmpty())
        return;
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("The program ended before the system's credential store had taken these "
                                  "passwords, so they may not have been kept:") +
                   crlf;
    for (const QString& secret : lost)
        text += QStringLiteral("- ") + secretOwner(secret) + crlf;
    text += crlf + QStringLiteral("The password kept before is used for each. Please enter them again (Edit Account; "
                                  "Configuration for the mail and proxy servers).");
    MsgBox(text, vbOKOnly + vbExclamation);
}

void runWizard()
{
    const auto& make = WindowFactory::instance().wizard;
    if (!make)
        return;
    const std::unique_ptr<QDialog> wizard = make();
    if (wizard)
        wizard->exec();
}

} // namespace

namespace modStartUp {

QString productTitle()
{
    return QStringLiteral(QUORLEN_PRODUCT_TITLE);
}

QString logHeader(const QString& sTitle)
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf + sTitle + QStringLiteral(" - ") + QStringLiteral("Version: ") + Globals::displayVersionText() + crlf +
           QStringLiteral(" Time: ") + DateText::generalDate(Clock::instance().now()) + crlf +
           QString(36, QLatin1Char('-')) + crlf + QDir::toNativeSeparators(Folders::programDir());
}

bool Main()
{
    // Qt's painting hands each tall fill that is not opaque (the style's shades, lines and gradients
    // of scroll bars and toolbars) to the global thread pool, a task per 64 rows, and waits for them
    // all. A fill of a few hundred rows takes microseconds; waking several threads for it took about
    // 120 us, one thread taking all its tasks about 10 (the main window's first paint hands off some
    // forty fills). Nothing of the program puts work of its own on that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Opened meanwhile: the main window's first labels would wait for it.
    const SessionBusConnect bus;
    Globals::setApplicationTitle(applicationTitle());
    Globals::initialise();
    IniFile::readAhead(g_sEngineDataFile); // parsed while the main window is made, read at its load
    keepErrorLogSmall();
    modCommon::WriteErrorLog(logHeader(Globals::applicationTitle()));
    frmSiteStats::removeLeftoverLoginPages(); // a login page holds a password
    // What an earlier run left for the credential store goes there now, and a copy of the secret
    // file that a save cut short left goes.
    tellLostPasswords(SecretStore::recover());
    if (modCommon::FirstRun())
        runWizard();

    frmSplash::prepare(); // drawn while the main window is made
    auto* window = new frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    shownWindow() = window;
    QObject::connect(window, &frmMain::loadEnded, window, &QWidget::show);
    window->Form_Load();
    return true;
}

frmMain* mainWindow()
{
    return shownWindow();
}

} // namespace modStartUp
