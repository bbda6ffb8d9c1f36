#include "frmConnectGoogle.h"

#include "AnsiCodePage.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "modCommon.h"
#include "modDSSock.h"

// The contract, the session and the page access of the Google connector; the read run is in
// frmConnectGoogle_read.cpp, the update run in frmConnectGoogle_update.cpp.

namespace {

// A session is reused this long after the last login or completed run.
constexpr qint64 sessionMs = 480 * 1000;

} // namespace

ConnectorProfile frmConnectGoogle::googleProfile()
{
    ConnectorProfile p;
    p.labels = ConnectorLabels{
        QStringLiteral("frmConnectGoogle_Prepare Error:  "), QStringLiteral("frmGoogle_Connect error: "),
        QStringLiteral("frmConnectGoogle_GetPage error:  "), QStringLiteral("frmConnectGoogle_PostToServer error:  "),
        QStringLiteral("frmConnectGoogle_CancelConnect error: ")};
    p.actionCase = Qt::CaseInsensitive;
    p.timeOut = 120000;
    p.startText = QStringLiteral("Retrieving campaign from your account ....");
    p.getBidsMaximum = QStringLiteral("50");
    p.successText = QStringLiteral("Retrieved campaign successfully.");
    p.getBidsFailedText = QStringLiteral("Get campaign failed");
    p.updateFailedText = QStringLiteral("Update campaign failed");
    p.silentEngineResult = ConnectorResult{4, QStringLiteral("Error occured while updating campaign")};
    // Not the dispatcher's label: the dispatcher did not fail, the engine went silent.
    p.silentEngineLabel = QStringLiteral("frmGoogle_UpdateBids stopped: ");
    p.requireShow = false;
    return p;
}

frmConnectGoogle::frmConnectGoogle() : ScrapingConnector(googleProfile()) {}

QStringList frmConnectGoogle::engineKeys()
{
    return {QStringLiteral("LoginURL"),
            QStringLiteral("LoginFormStart"),
            QStringLiteral("LoginFormEnd"),
            QStringLiteral("NameStart"),
            QStringLiteral("ValueStart"),
            QStringLiteral("LoginUserNameField"),
            QStringLiteral("LoginPasswordField"),
            QStringLiteral("ALLCampaignsURL "),
            QStringLiteral("CampaignTableStart"),
            QStringLiteral("CampaignTableEnd"),
            QStringLiteral("CampaignURL "),
            QStringLiteral("GroupTableStart"),
            QStringLiteral("GroupTableEnd"),
            QStringLiteral("GroupURL"),
            QStringLiteral("KeywordTableStart"),
            QStringLiteral("CPCColTitle"),
            QStringLiteral("URLColTitle"),
            QStringLiteral("DefaultCPCStart"),
            QStringLiteral("DefaultCPCEnd "),
            QStringLiteral("DefaultURLTableStart"),
            QStringLiteral("DefaultURLStart"),
            QStringLiteral("DefaultURLEnd "),
            QStringLiteral("NextPage"),
            QStringLiteral("UpdateURL"),
            QStringLiteral("UpdateFormStart"),
            QStringLiteral("UpdateFormEnd"),
            QStringLiteral("GroupKeywordMaxNumStart"),
            QStringLiteral("MinBid")};
}

bool frmConnectGoogle::readEngineKeys()
{
    m_keys.clear();
    for (const QString& key : engineKeys())
        m_keys.insert(key, readEngineKey(key));
    // The login form's markers come from the engine's section; the action and input markers are
    // fixed.
    clsConnect& c = scraper();
    c.setLoginFormStart(engineKey(QStringLiteral("LoginFormStart")));
    c.setLoginFormEnd(engineKey(QStringLiteral("LoginFormEnd")));
    c.setActionStart(QStringLiteral("action="));
    c.setActionEnd(QStringLiteral(">"));
    c.setFieldStart(QStringLiteral("<input"));
    c.setFieldEnd(QStringLiteral(">"));
    c.setNameStart(engineKey(QStringLiteral("NameStart")));
    c.setValueStart(engineKey(QStringLiteral("ValueStart")));
    c.setEngineName(EngineName());
    m_sLoginURL = engineKey(QStringLiteral("LoginURL"));
    m_pages = GooglePages(m_keys, EngineName());
    return true;
}

bool frmConnectGoogle::loginFresh() const
{
    if (m_sngLastLogin == 0)
        return false;
    return Clock::instance().elapsedMs() - m_sngLastLogin <= sessionMs;
}

void frmConnectGoogle::stampLogin()
{
    if (m_sessionEnded)
        return; // the engine ended the session during this run
    m_sngLastLogin = qMax<qint64>(1, Clock::instance().elapsedMs());
}

QCoro::Task<bool> frmConnectGoogle::LogIn(QString& sPage)
{
    if (loginFresh())
        co_return true;
    if (Account().UserName().isEmpty() || Account().Password().isEmpty()) {
        emit State(QStringLiteral("Unable login. Please specify user name and password then try again"), notChange(),
                   notChange());
        co_return false;
    }
    QString page;
    QStringList headers;
    const QString loginURL = m_sLoginURL;
    const bool reached = co_await GetPage(page, &headers, loginURL);
    if (!reached || page.isEmpty()) {
        emit State(QStringLiteral("Unable login or server may be down, try again later"), notChange(), notChange());
        co_return false;
    }
    QString action;
    const std::optional<FieldCollection> fields =
        loginForm(page, action, QStringLiteral("frmConnectGoogle_LogIn error: "));
    if (!fields) {
        emit State(QStringLiteral("Login failed"), notChange(), notChange());
        co_return false;
    }
    // A login the page's code page cannot carry would go out with "?" in place of those letters and
    // be refused; it is not sent, and the log says why (never naming the letters of a password).
    if (scraper().PageCharset() == modDSSock::UrlCharset::Windows1252) {
        for (const auto& [what, value] : {std::pair{QStringLiteral("user name"), Account().UserName()},
                                          std::pair{QStringLiteral("password"), Account().Password()}}) {
            if (AnsiCodePage::canEncode(value))
                continue;
            logError(QStringLiteral("frmConnectGoogle_LogIn: "),
                     QStringLiteral("the ") + what + QStringLiteral(" holds letters the login page of ") +
                         EngineName() +
                         QStringLiteral(" cannot carry (the page is read as Windows-1252); the login is not sent"));
            co_return false;
        }
    }
    emit State(QStringLiteral("Logging on to your account ...."), notChange(), notChange());
    const QString userNameField = engineKey(QStringLiteral("LoginUserNameField"));
    const QString passwordField = engineKey(QStringLiteral("LoginPasswordField"));
    sPage = co_await postLogin(*fields, action, userNameField, passwordField);
    if (sPage.isEmpty() && !Cancelled() && HttpAutoBid.RedirectsFollowed() > 0) {
        // The engine took the login and sent the client on, and that page did not come: the run
        // asks for its pages itself. The session is not stamped until a page of it has been read.
        logError(QStringLiteral("frmConnectGoogle_LogIn: "),
                 QStringLiteral("the engine took the login, but the page it led to could not be read: ") +
                     lastRequestFailure());
        co_return true;
    }
    if (sPage.isEmpty())
        co_return false;
    if (has(sPage, QStringLiteral("incorrect username or password"))) {
        emit State(QStringLiteral("Incorrect username or password"), notChange(), notChange());
        co_return false;
    }
    m_sessionEnded = false;
    stampLogin();
    co_return true;
}

QString frmConnectGoogle::idInURL(const QString& sId)
{
    // The page's own bytes, as the page carried them.
    return scraper().FormValue(modDSSock::decodeCharacterReferences(sId));
}

QString frmConnectGoogle::progressText(qint64 nMax)
{
    return QString::number(qMin<qint64>(nMax, 32767));
}

void frmConnectGoogle::campaignListLost(const QString& sLabel, const QString& sWhat)
{
    QString cause = lastRequestFailure();
    if (Cancelled())
        cause = QStringLiteral("the run was stopped");
    else if (cause.isEmpty())
        cause = QStringLiteral("the page came back empty");
    logError(sLabel, sWhat + QStringLiteral(" could not be read: ") + cause);
}

bool frmConnectGoogle::fail(qint32 lCode, const QString& sDescription)
{
    m_result = ConnectorResult{lCode, sDescription};
    return false;
}

ConnectorResult frmConnectGoogle::downloadFailed()
{
    // A read stopped or failed on its keyword pages keeps what it read (keepsPartialDownload).
    applyRead();
    m_read.reset();
    return m_result;
}

ConnectorResult frmConnectGoogle::downloadSucceeded()
{
    applyRead();
    return ConnectorResult{m_finalCode, QString()};
}

bool frmConnectGoogle::keepsPartialDownload() const
{
    return m_step == StepKeywords;
}
