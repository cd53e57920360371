#pragma once
// The X library compiles the locale's table of compose sequences (dead keys, accents) at every
// start, which costs a windowed start a good tenth of its time. Told a folder, it keeps the
// compiled table there and maps it at the next start; the game lends it its picture cache.
#include <string>

namespace pf {

// The folder the X library should be told of, or empty to leave it be: a player's own
// XCOMPOSECACHE, or the ~/.compose-cache the library already uses, is kept.
std::string composeCacheFolder(const char* xcomposecache, const char* home, const std::string& cacheFolder);

// Makes that folder and tells the X library of it, before the display is opened.
void keepComposeTable(const std::string& cacheFolder);

}  // namespace pf
