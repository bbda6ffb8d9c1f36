#pragma once

// The application-wide mouse pointer: the hourglass while the program works, the default pointer
// otherwise. Setting the hourglass twice needs only one return to the default. Without a GUI
// application only the state is kept: there is no pointer to change.
namespace ScreenPointer {

void setHourglass();
void setDefault();
bool isHourglass();

} // namespace ScreenPointer
