#include "tests/cloud/game_against_cloud.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace cloudgame {

Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Sandbox::Sandbox(const std::string& label, bool withCloud)
    : root_(std::filesystem::temp_directory_path() / ("pf-cloudgame-" + label + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "cloud");
    if (!withCloud) return;
    cloud_ = std::make_unique<pitchflick::cloud::EmbeddedCloud>(
        pitchflick::cloud::EmbeddedCloudOptions{(root_ / "cloud").string(), PITCHFLICK_SOURCE_ASSETS, "PT"});
}

Sandbox::~Sandbox() {
    cloud_.reset();
    std::filesystem::remove_all(root_);
}


std::string Sandbox::gameCommand(const std::string& player, const std::string& args) const {
    auto folder = gameFolder(player);
    std::filesystem::create_directories(folder);
    return "SDL_VIDEODRIVER=dummy " + std::string(PITCHFLICK_BINARY) + " --headless --data-dir " + folder.string() +
           " --cloud " + url() + " " + args;
}

Outcome Sandbox::script(const std::string& player, const std::string& lines, const std::string& extraArgs) const {
    auto folder = gameFolder(player);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "script.txt") << lines;
    return run(gameCommand(player, extraArgs + " --script " + (folder / "script.txt").string()));
}

}  // namespace cloudgame
