#pragma once
// Where the game's read-only assets (tables, images, sounds, fonts, string tables) live.
#include <string>

namespace pf {

// The assets folder: set by the app at start-up; defaults to PITCHFLICK_ASSETS from the
// environment, else the source tree's assets folder the build was configured with.
const std::string& assetsFolder();
void setAssetsFolder(const std::string& folder);
// assetsFolder() + "/" + relative.
std::string assetPath(const std::string& relative);

}  // namespace pf
