#pragma once

#include <QString>

// The login a lookup request carries (Overture and Epilot send one). Every lookup is given it by
// its caller; an empty login is sent as empty values.
struct LookupLogin
{
    QString sUserName;
    QString sPassword;
};

// The login of the account last chosen in the account tree, kept with that account's engine, for a
// window without an account of its own (Get Market State). It is handed out only for a lookup on
// the same engine, so one engine's credentials never go to another.
class ChosenAccountLogin
{
public:
    // Keeps the login of the account chosen on sEngine.
    void set(const QString& sEngine, const LookupLogin& login);

    // The login for a lookup on sEngine: the chosen account's when it is on that engine (the same
    // name, case counting as in the engine definitions), else an empty login.
    LookupLogin forEngine(const QString& sEngine) const;

private:
    QString m_sEngine;
    LookupLogin m_login;
};
