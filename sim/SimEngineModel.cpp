#include "SimEngineModel.h"

#include "Clock.h"

SimKeywordRow& SimEngineModel::addKeyword(const QString& keyword, const QString& bid, const QString& url)
{
    const QString number = QString::number(rows.size() + 1);
    rows.append(SimKeywordRow{keyword, bid, url, QStringLiteral("L") + number, number});
    return rows.last();
}

SimKeywordRow* SimEngineModel::row(const QString& keyword)
{
    for (SimKeywordRow& r : rows) {
        if (r.keyword.compare(keyword, Qt::CaseInsensitive) == 0)
            return &r;
    }
    return nullptr;
}

const SimKeywordRow* SimEngineModel::row(const QString& keyword) const
{
    return const_cast<SimEngineModel*>(this)->row(keyword);
}

QList<SimKeywordRow> SimEngineModel::page(int n) const
{
    const int size = qMax(1, pageSize);
    if (n < 1)
        return {};
    return rows.mid(qsizetype(n - 1) * size, size);
}

int SimEngineModel::pageCount() const
{
    const int size = qMax(1, pageSize);
    return qMax(1, int((rows.size() + size - 1) / size));
}

QString SimEngineModel::login(const QString& user, const QString& pass)
{
    if (faults.refuseLogin || user != userName || pass != password)
        return QString();
    ++m_logins;
    const QString session = QStringLiteral("S%1-%2").arg(m_nextSession++).arg(engineName.size());
    m_sessions.insert(session, Clock::instance().now());
    return session;
}

bool SimEngineModel::setBid(const QString& keyword, const QString& bid)
{
    SimKeywordRow* r = row(keyword);
    if (!r || faults.refusesBid(keyword))
        return false;
    r->bid = bid;
    m_bidChanges.append(r->keyword + QLatin1Char('=') + bid);
    return true;
}
