#pragma once
#include <string>

namespace pitchflick {
// Registers every scene of the game under its name.
void registerGameScenes();
// The scene the game starts in.
std::string firstSceneName();
}  // namespace pitchflick
