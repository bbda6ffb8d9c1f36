/*
 * Keeps one engine's login and answers a request for another engine with an empty one.
 */
#include "LookupLogin.h"

void ChosenAccountLogin::set(const QString& sEngine, const LookupLogin& login)
{
    m_sEngine = sEngine;
    m_login = login;
}

LookupLogin ChosenAccountLogin::forEngine(const QString& sEngine) const
{
    if (m_sEngine.isEmpty() || sEngine != m_sEngine)
        return LookupLogin{};
    return m_login;
}
