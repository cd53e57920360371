#pragma once
// The real game binary against a real cloud service on loopback, each with its own folder.
#include <filesystem>
#include <memory>
#include <string>

#include "server/cloud/embedded_cloud.h"
#include "tests/common/game_run.h"

namespace cloudgame {

using gamerun::Outcome;
using gamerun::run;

// One cloud service and any number of game data folders, all removed afterwards.
class Sandbox {
public:
    // Without a service the games are pointed at a loopback port where nothing listens.
    Sandbox(const std::string& label, bool withCloud = true);
    ~Sandbox();
    std::string url() const { return cloud_ ? cloud_->baseUrl() : deadUrl_; }
    std::filesystem::path gameFolder(const std::string& player) const { return root_ / player; }
    // Where the service keeps its database.
    std::filesystem::path cloudFolder() const { return root_ / "cloud"; }
    // Stops the service; games pointed at it find nothing there from now on.
    void stopCloud() {
        if (cloud_) cloud_->stop();
    }
    // The command that runs the game as `player` against the service.
    std::string gameCommand(const std::string& player, const std::string& args) const;
    // Runs a headless script as `player` against the service.
    Outcome script(const std::string& player, const std::string& lines, const std::string& extraArgs = "") const;

private:
    std::filesystem::path root_;
    std::unique_ptr<pitchflick::cloud::EmbeddedCloud> cloud_;
    std::string deadUrl_ = "http://127.0.0.1:1";
};

}  // namespace cloudgame
