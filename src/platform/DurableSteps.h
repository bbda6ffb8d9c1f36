#pragma once

#include <QString>

#include <functional>

// The points of a change of several files (an account made, renamed or deleted) after which what is
// on disk makes sense on its own: a program that ends there, killed or cut off, finds at its next
// start files that agree with each other. A watcher hears each point as it is passed (a test's
// helper process stops there to be killed); without one a point costs nothing.
namespace DurableSteps {

using Watcher = std::function<void(const QString& sStep)>;

void setWatcher(Watcher watcher);
void passed(const QString& sStep);

} // namespace DurableSteps
