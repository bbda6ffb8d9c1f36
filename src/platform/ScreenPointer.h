#pragma once

// The application-wide mouse pointer: the hourglass while the program works, the default pointer
// otherwise. Setting the hourglass twice needs only one return to the default. Does nothing
// without a GUI application.
namespace ScreenPointer {

void setHourglass();
void setDefault();
bool isHourglass();

} // namespace ScreenPointer
