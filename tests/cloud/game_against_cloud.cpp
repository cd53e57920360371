/*
 * Gives each test a temporary folder tree, with the optional service in one subfolder and a folder
 * per player beside it, and runs the game there as a shell command.
 */
#include "tests/cloud/game_against_cloud.h"

#include <unistd.h>

#include <fstream>

namespace cloudgame {

// The process id keeps test processes running at the same time out of each other's folders, and
// the label separates sandboxes within one process.
Sandbox::Sandbox(const std::string& label, bool withCloud)
    : root_(std::filesystem::temp_directory_path() / ("pf-cloudgame-" + label + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "cloud");
    if (!withCloud) return;
    cloud_ = std::make_unique<pitchflick::cloud::EmbeddedCloud>(
        pitchflick::cloud::EmbeddedCloudOptions{(root_ / "cloud").string(), PITCHFLICK_SOURCE_ASSETS, "PT"});
}

Sandbox::~Sandbox() {
    // The service goes first because its database lies in the tree removed next.
    cloud_.reset();
    std::filesystem::remove_all(root_);
}


std::string Sandbox::gameCommand(const std::string& player, const std::string& args) const {
    auto folder = gameFolder(player);
    std::filesystem::create_directories(folder);
    return gamerun::gameCommand(folder, "--cloud " + url() + " " + args);
}

Outcome Sandbox::script(const std::string& player, const std::string& lines, const std::string& extraArgs) const {
    auto folder = gameFolder(player);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "script.txt") << lines;
    return run(gameCommand(player, extraArgs + " --script " + (folder / "script.txt").string()));
}

}  // namespace cloudgame
