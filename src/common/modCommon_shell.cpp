/*
 * Hands files and web addresses to the shell, reads engine switches from the registry, matches
 * listings against a campaign and group selector, and delays work without blocking. OpenWebAddress
 * checks an address, then goes through ExecuteFile and judges its result. A CampaignGroupFilter
 * splits its selector once when built, and admits compares with the parts it kept.
 */
#include "modCommon.h"

#include "ClockTimer.h"
#include "Globals.h"
#include "RegistryAPI.h"
#include "ShellService.h"
#include "WaitCursor.h"

#include <QUrl>

namespace modCommon {

int ExecuteFile(const QString& sFile, int lShowCmd)
{
    WaitCursor wait;
    // OpenWebAddress takes a result above 32 as success, as ShellExecute callers do, so 42 passes
    // and 0 fails.
    return ShellService::instance().execute(sFile, lShowCmd) ? 42 : 0;
}

bool OpenWebAddress(const QString& sAddress, int lShowCmd, const QString& sLabel)
{
    const QString address = sAddress.trimmed();
    if (!ShellService::isHttpAddress(address)) {
        // Query and user data are cut off first, so a password or token in them stays out of the
        // log.
        WriteErrorLog(sLabel + QStringLiteral(": only web addresses are opened, not \"") +
                      logExcerpt(QUrl(address).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString()) +
                      QStringLiteral("\""));
        return false;
    }
    return ExecuteFile(QUrl(address, QUrl::StrictMode).toString(), lShowCmd) > 32;
}

bool IsEngineEnabled(const QString& sEngineName, bool* ok)
{
    const QString value = RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine, sEngineName,
                                                        RegistryAPI::REG_SZ, QStringLiteral("1"))
                              .toString()
                              .trimmed();
    const std::optional<bool> enabled = truthValue(value);
    // Tells a stored "0" (false, *ok true) from text that is no truth value (false, *ok false).
    if (ok)
        *ok = enabled.has_value();
    return enabled.value_or(false);
}

bool CanUpdateBids(const QString&)
{
    return true;
}

void GetSeparateCampGrp(const QString& sSelector, QString& sCampaign, QString& sGroup)
{
    const QLatin1String separator(" -- ");
    // The first separator splits: "A -- B -- C" gives "A" and "B -- C".
    const qsizetype at = sSelector.indexOf(separator);
    if (at < 0) {
        sCampaign.clear();
        sGroup.clear();
        return;
    }
    sCampaign = sSelector.left(at).trimmed();
    sGroup = sSelector.mid(at + separator.size()).trimmed();
}

bool IsKeywordBelongCampaignAndGroup(const QString& sWebsiteID, const QString& sListingId, const QString& sSelector)
{
    return CampaignGroupFilter(sSelector).admits(sWebsiteID, sListingId);
}

// " ALL" counts only with its leading blank; any other text without " -- " leaves both parts
// empty.
CampaignGroupFilter::CampaignGroupFilter(const QString& sSelector)
    : m_bAll(sSelector.compare(QLatin1String(" ALL"), Qt::CaseInsensitive) == 0)
{
    if (!m_bAll)
        GetSeparateCampGrp(sSelector, m_sCampaign, m_sGroup);
}

bool CampaignGroupFilter::admits(const QString& sWebsiteID, const QString& sListingId) const
{
    return m_bAll || (sWebsiteID.compare(m_sCampaign, Qt::CaseInsensitive) == 0 &&
                      sListingId.compare(m_sGroup, Qt::CaseInsensitive) == 0);
}

void Pause(int lSeconds, QObject* context, std::function<void()> then)
{
    // Here then runs before Pause returns; otherwise it runs later, from the event loop.
    if (lSeconds <= 0) {
        then();
        return;
    }
    auto* timer = new ClockTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, context, [timer, then = std::move(then)] {
        // Deletion waits for the event loop, so the timer and the captured then outlive this call.
        timer->deleteLater();
        then();
    });
    timer->start(lSeconds * 1000);
}

} // namespace modCommon
