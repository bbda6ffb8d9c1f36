/*
 * Writes the download count and the two next-time values that an account window keeps for
 * Espotting engines into the account's settings file. The folder is created first, then the file
 * name is found, then the values are written one after another. The first failure is logged and
 * ends the work.
 */
#include "GetBidsLimit.h"

#include "AccountFolder.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "clsAccount.h"
#include "modCommon.h"

bool GetBidsLimit::appliesTo(const QString& sEngine)
{
    return EngineName::isEspottingFamily(sEngine);
}

QDateTime GetBidsLimit::zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool GetBidsLimit::SaveLimitation(const QString& sEngine, const QString& sAccount) const
{
    // Another engine counts as success: nothing is written and no folder is made.
    if (!appliesTo(sEngine))
        return true;
    const auto fail = [](const QString& sDescription) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_SaveLimitation error: ") + sDescription);
        return false;
    };
    QString sProblem;
    if (!AccountFolder::create(sEngine, sAccount, &sProblem))
        return fail(sProblem);
    const QString sFile = clsAccount::AccountSettingsFile(sEngine, sAccount, &sProblem);
    if (sFile.isEmpty())
        return fail(sProblem);
    const QString section = QStringLiteral("GetBidsLimit");
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("GetBidsNumber"), QString::number(m_iGetBidsNumber)},
        {QStringLiteral("GetbidsDate"), DateText::dayMonthYear(Clock::instance().now().date())},
        {QStringLiteral("NextLookUpTime"), DateText::dayMonthYearTime(m_dtNextLookUpTime)},
        {QStringLiteral("NextUpdateTime"), DateText::dayMonthYearTime(m_dtNextUpdateTime)},
    };
    for (const auto& [sKey, sValue] : values) {
        // A failed key stops the loop, but the keys before it stay written, so the section may
        // hold a mix of new and old values.
        if (modCommon::WriteINI(sFile, section, sKey, sValue) != QLatin1String("1"))
            return fail(QStringLiteral("the key ") + sKey + QStringLiteral(" cannot be written to ") + sFile);
    }
    return true;
}
