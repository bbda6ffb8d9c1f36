#pragma once

class TestEnvironment;

// The application suites' data: a small engine data file (Overture, Google, Espotting) in the
// Windows folder and an account tree (two Google accounts, one Espotting account) in the program
// folder.
namespace AppFixtures {

void install(const TestEnvironment& env);

} // namespace AppFixtures
