#pragma once

#include "BenchTiming.h"
#include "clsAccount.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

// What the account-window benchmarks share (with BenchTiming.h): amounts as the engines write
// them, and the account a benchmark opens (a limit of 1.00, a minimum of 0.05 and the site's URL).

// "1.05" for 105 cents.
inline QString amount(int cents)
{
    return QString::number(cents / 100) + QLatin1Char('.') + QString::number(cents % 100).rightJustified(2, u'0');
}

inline std::shared_ptr<clsAccount> benchAccount(const QString& sEngine, const QString& sName, const QString& sURL)
{
    auto account = std::make_shared<clsAccount>();
    account->setEngine(sEngine);
    account->setname(sName);
    account->setMaxBid(1.0f);
    account->setMinBid(0.05f);
    account->setURL(sURL);
    return account;
}
