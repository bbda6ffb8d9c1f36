#include "frmConnectGoogle.h"

#include "EngineName.h"
#include "modCommon.h"

// The connector's own readers of small things: the statistics period's URL token, the edition's
// language, a cell's number, the next-page link, the keys of ad groups that share a name.

QString frmConnectGoogle::getTimePeriod(const QString& sPeriod)
{
    static const QList<std::pair<QString, QString>> tokens{
        {QStringLiteral("today"), QStringLiteral("today")},
        {QStringLiteral("yesterday"), QStringLiteral("yesterday")},
        {QStringLiteral("last 7 days"), QStringLiteral("last7days")},
        {QStringLiteral("last week(Mon-Sun)"), QStringLiteral("lastweek")},
        {QStringLiteral("last business week(Mon-Fri)"), QStringLiteral("lastbusinessweek")},
        {QStringLiteral("this month"), QStringLiteral("thismonth")},
        {QStringLiteral("last month"), QStringLiteral("lastmonth")},
        {QStringLiteral("all time"), QStringLiteral("alltime")}};
    for (const auto& [period, token] : tokens) {
        if (sPeriod.compare(period, Qt::CaseInsensitive) == 0)
            return token;
    }
    return QStringLiteral("today");
}

bool frmConnectGoogle::IsEnglishEngine(const QString& sEngine)
{
    return EngineName::isEnglishGoogle(sEngine);
}

QString frmConnectGoogle::GetNumericFromHTMLString(const QString& sText, const QString& sEngine)
{
    return GooglePages::numberOf(sText, sEngine);
}

QString frmConnectGoogle::FindNextPageURL(QStringView sPage, const QString& sNextPage)
{
    if (sNextPage.isEmpty())
        return QString();
    const qsizetype marker = PageScanner::findMarker(sPage, sNextPage);
    if (marker < 0)
        return QString();
    const QStringView head = sPage.first(marker);
    const qsizetype href = head.lastIndexOf(QLatin1String("href="), -1, Qt::CaseInsensitive);
    if (href < 0)
        return QString();
    QStringView link = head.sliced(href + 5);
    while (!link.isEmpty() && link.front() == QLatin1Char(' '))
        link = link.sliced(1);
    const qsizetype blank = link.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        link = link.first(blank);
    const qsizetype close = link.indexOf(QLatin1Char('>'));
    if (close >= 0)
        link = link.first(close);
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    if (!link.isEmpty() && isQuote(link.front()))
        link = link.sliced(1);
    if (!link.isEmpty() && isQuote(link.back()))
        link.chop(1);
    return modCommon::DecodeHTML(link.toString());
}

QStringList frmConnectGoogle::GroupKeys(const QStringList& names)
{
    // The keys taken (folded: keys match in any letter case) and, per name, the last number it was
    // given. Keys are only ever added, so the first free number of a name never goes down: each
    // name goes on from its last number, and the numbering is one pass however many share a name.
    QSet<QString> taken;
    QHash<QString, int> last;
    QStringList keys;
    keys.reserve(names.size());
    for (const QString& name : names) {
        QString key = name;
        if (taken.contains(key.toCaseFolded())) {
            int& n = last[name.toCaseFolded()];
            do
                key = name + QLatin1Char('(') + QString::number(++n) + QLatin1Char(')');
            while (taken.contains(key.toCaseFolded()));
        }
        taken.insert(key.toCaseFolded());
        keys << key;
    }
    return keys;
}
