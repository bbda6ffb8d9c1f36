/*
 * Holds the state of one simulated advertiser account and applies logins and bid changes to it.
 * Keyword lookups go through a case-folded index that is rebuilt on demand, because the rows are
 * public and may be changed directly. Both forms of setBid() end in the one that checks for a
 * refusal, stores the text and records the change.
 */
#include "SimEngineModel.h"

#include "Clock.h"

#include <QLocale>
#include <QRegularExpression>

SimKeywordRow& SimEngineModel::addKeyword(const QString& keyword, const QString& bid, const QString& url)
{
    // The third row gets listing id "L3" and position "3". The returned reference holds only until
    // the list changes again.
    const QString number = QString::number(rows.size() + 1);
    rows.append(SimKeywordRow{keyword, bid, url, QStringLiteral("L") + number, number});
    return rows.last();
}

SimKeywordRow* SimEngineModel::row(const QString& keyword)
{
    const QString key = keyword.toCaseFolded();
    qsizetype at = m_index.value(key, -1);
    // The index is only a hint: it counts if the row at that place still has the keyword.
    if (at < 0 || at >= rows.size() || rows[at].keyword.toCaseFolded() != key) {
        reindex(); // the rows have changed since (or the keyword is not there)
        at = m_index.value(key, -1);
    }
    return at >= 0 ? &rows[at] : nullptr;
}

void SimEngineModel::reindex() const
{
    m_index.clear();
    m_index.reserve(rows.size());
    // Runs backwards so that, of rows with the same keyword, the first is inserted last and wins.
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        m_index.insert(rows[i].keyword.toCaseFolded(), i);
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
    // Page 2 of size 100 starts at index 100; a page past the end is empty.
    return rows.mid(qsizetype(n - 1) * size, size);
}

int SimEngineModel::pageCount() const
{
    const int size = qMax(1, pageSize);
    // Rounds up: 250 rows at 100 a page give 349 / 100 = 3.
    return qMax(1, int((rows.size() + size - 1) / size));
}

QString SimEngineModel::login(const QString& user, const QString& pass)
{
    const bool known =
        (user == userName && pass == password) || (otherLogins.contains(user) && otherLogins.value(user) == pass);
    if (faults.refuseLogin || !known)
        return QString();
    ++m_logins;
    // The counter goes on after endSessions(), so an ended session's id is not given out again.
    const QString session = QStringLiteral("S%1-%2").arg(m_nextSession++).arg(engineName.size());
    m_sessions.insert(session, Clock::instance().now());
    m_sessionUsers.insert(session, user);
    return session;
}

std::optional<double> SimEngineModel::bidValue(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\$?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString digits = text;
    digits.remove(QLatin1Char('$'));
    digits.remove(QLatin1Char(','));
    return QLocale::c().toDouble(digits);
}

QString SimEngineModel::shownBid(double value)
{
    QLocale shown(QLocale::English, QLocale::UnitedStates);
    return shown.toString(value, 'f', 2);
}

QString SimEngineModel::shownCount(qint64 value, const QString& mark)
{
    const QString digits = QString::number(value);
    QString shown;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A mark goes in wherever a multiple of three digits is left: "1234567" gets one before
        // the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            shown += mark;
        shown += digits.at(i);
    }
    return shown;
}

bool SimEngineModel::setBid(const QString& keyword, const QString& bid)
{
    SimKeywordRow* r = row(keyword);
    return r && setBid(*r, bid);
}

bool SimEngineModel::setBid(SimKeywordRow& row, const QString& bid)
{
    // Tested before anything is touched, so a refused bid leaves row, count and log as they were.
    if (faults.refusesBid(row.keyword))
        return false;
    row.bid = bid;
    // noteBidChanged() raises this count too, so it can exceed the length of the log.
    ++m_bidsChanged;
    m_bidChanges.append(row.keyword + QLatin1Char('=') + bid);
    return true;
}
