#pragma once

struct WindowFactory;

// Fills the window factory with the windows this build holds.
namespace AppWindows {

void install(WindowFactory& factory);

} // namespace AppWindows
