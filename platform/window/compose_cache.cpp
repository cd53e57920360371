/*
 * Picks a cache folder for the X library's compose table and exports it as XCOMPOSECACHE; an empty
 * path from the first step means the environment is left alone.
 */
#include "platform/window/compose_cache.h"

#include <cstdlib>
#include <filesystem>

namespace pf {

std::string composeCacheFolder(const char* xcomposecache, const char* home, const std::string& cacheFolder) {
    if (xcomposecache || cacheFolder.empty()) return {};
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of a throw.
    if (home && *home && std::filesystem::is_directory(std::filesystem::path(home) / ".compose-cache", ec)) return {};
    return (std::filesystem::path(cacheFolder) / "compose").string();
}

void keepComposeTable(const std::string& cacheFolder) {
    const std::string folder = composeCacheFolder(std::getenv("XCOMPOSECACHE"), std::getenv("HOME"), cacheFolder);
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Without the folder the library compiles the table as before.
    if (!ec) ::setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace pf
