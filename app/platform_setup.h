#pragma once
// Brings up the presentation side of the platform for the window or the headless runner.
#include <string>

namespace pitchflick {
bool openWindow(std::string* error);
void setUpPlatform(bool windowed);
void runWindowLoop();
void tearDownPlatform();
}  // namespace pitchflick
