#pragma once
// Brings up the presentation side of the platform for the window or the headless runner.
#include <chrono>
#include <optional>
#include <string>

namespace pitchflick {
bool openWindow(std::string* error);
void setUpPlatform();
// Frames until the game quits, or only `frames` of them; logs how long after `launched` the
// menu was first on screen, and opens the sound device once the first frame is.
void runWindowLoop(std::optional<long long> frames, std::chrono::steady_clock::time_point launched);
void tearDownPlatform();
}  // namespace pitchflick
