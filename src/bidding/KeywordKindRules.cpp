/*
 * Wraps the reason a kind's URL check gives in the full sentence shown to the user.
 */
#include "KeywordKindRules.h"

QString KeywordKindRules::urlRefusal(const QString& sURL) const
{
    if (!urlProblem)
        return QString();
    const QString problem = urlProblem(sURL);
    if (problem.isEmpty())
        return QString();
    return QStringLiteral("The URL '") + sURL + QStringLiteral("' cannot be used: ") + problem + QLatin1Char('.');
}
