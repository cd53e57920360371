#pragma once
// Where the player's own files live (preferences, saves, the log): writable, per user.
#include <string>
#include <string_view>

namespace pf::files {

// $XDG_DATA_HOME/pitchflick, else ~/.local/share/pitchflick, unless setDataFolder() chose
// another (the app's --data-dir). The folder is created the first time it is asked for.
std::string dataFolder();
// An empty folder goes back to the default above.
void setDataFolder(const std::string& folder);

// Joins a game file name onto the data folder; the game writes names as "/user.json",
// and a name without the leading slash works the same.
std::string dataPath(std::string_view name);

}  // namespace pf::files
