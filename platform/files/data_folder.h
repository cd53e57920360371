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

// Whether the data folder can hold the player's files: `reason` is empty when it can.
struct DataFolderCheck {
    bool notAFolder = false;  // the name is taken by something other than a folder
    std::string reason;
};
// Creates the folder if needed and tries a write in it.
DataFolderCheck checkDataFolder();

// Joins a game file name onto the data folder; the game writes names as "/user.json",
// and a name without the leading slash works the same.
std::string dataPath(std::string_view name);

}  // namespace pf::files
