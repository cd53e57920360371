#include "platform/files/data_folder.h"

#include "platform/log/log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace pf::files {
namespace {

struct State {
    std::mutex mutex;
    std::string folder;
    bool chosen = false;
    bool created = false;
};

State& state() {
    static State s;
    return s;
}

std::string defaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pitchflick";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pitchflick";
    // No home at all (a stripped service environment): the working folder is the only sane place.
    return "pitchflick-data";
}

}  // namespace

std::string dataFolder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.chosen) {
        s.folder = defaultFolder();
        s.chosen = true;
    }
    if (!s.created) {
        std::error_code ec;
        std::filesystem::create_directories(s.folder, ec);
        if (ec) log::errorf("Could not create the data folder {}: {}", s.folder, ec.message());
        // Marked even on failure so a read-only home does not log once per file access.
        s.created = true;
    }
    return s.folder;
}

void setDataFolder(const std::string& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
    s.chosen = !s.folder.empty();
    s.created = false;
}

DataFolderCheck checkDataFolder() {
    namespace fs = std::filesystem;
    const std::string folder = dataFolder();
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return {true, folder + " is not a folder"};
    if (!fs::exists(status)) return {false, folder + " cannot be created"};
    // Permission bits alone do not tell (root, read-only mounts): try a write.
    const std::string probe = folder + "/.write-probe-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return {false, folder + " cannot be written: " + std::generic_category().message(errno)};
    const bool written = std::fputc('x', f) != EOF;
    const bool closed = std::fclose(f) == 0;
    std::remove(probe.c_str());
    if (!written || !closed) return {false, folder + " cannot be written"};
    return {};
}

std::string dataPath(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::string path = dataFolder();
    path += '/';
    path += name;
    return path;
}

}  // namespace pf::files
