#pragma once

#include <QString>
#include <functional>

// Where the platform layer reports what it could not do. The program routes it into its error log
// at start-up; until then it goes to Qt's warning channel.
namespace Diagnostics {

using Sink = std::function<void(const QString&)>;

void setSink(Sink sink);
void write(const QString& entry);

} // namespace Diagnostics
