/*
 * Copies the engine data file into the test environment's Windows folder and the account file into
 * its program folder, so a suite must call it before code that reads either.
 */
#include "AppFixtures.h"

#include "TestEnvironment.h"

namespace AppFixtures {

void install(const TestEnvironment& env)
{
    const QString fixtures = TestEnvironment::sourceDir() + QStringLiteral("/tests/app/fixtures/");
    TestEnvironment::writeFile(env.windowsDir() + QStringLiteral("/rovore.dat"),
                               TestEnvironment::readFile(fixtures + QStringLiteral("rovore.dat")));
    TestEnvironment::writeFile(env.programPath(QStringLiteral("Account.wkv")),
                               TestEnvironment::readFile(fixtures + QStringLiteral("Account.wkv")));
}

} // namespace AppFixtures
