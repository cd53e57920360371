#pragma once
// A clean engine signed in to a real cloud service on loopback, in this process: the account
// panels' components run as in the game, their calls answered by the service.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "cloud/cloud_client.h"
#include "cloud/panel_hooks.h"
#include "cloud/user_manager.h"
#include "competitions/user_profile.h"
#include "platform/files/data_folder.h"
#include "platform/threads/main_thread_queue.h"
#include "server/cloud/embedded_cloud.h"
#include "tests/common/engine_test.h"

class CloudPanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pf::files::setDataFolder(folder_.string());
        UserProfile::resetInstance();
        cloud_ = std::make_unique<pitchflick::cloud::EmbeddedCloud>(
            pitchflick::cloud::EmbeddedCloudOptions{(folder_ / "cloud").string(), PITCHFLICK_SOURCE_ASSETS, "PT"});
        pitchflick::gamecloud::CloudClientOptions options;
        options.baseUrl = cloud_->baseUrl();
        client_ = std::make_unique<pitchflick::gamecloud::CloudClient>(options);
        pitchflick::gamecloud::PanelHooks::reset();
        auto& users = pitchflick::gamecloud::UserManager::Instance();
        users.resetForTests();
        users.attach(client_.get());
    }
    void TearDown() override {
        pitchflick::gamecloud::UserManager::Instance().resetForTests();
        pitchflick::gamecloud::PanelHooks::reset();
        client_.reset();
        while (pf::MainThreadQueue::pending()) pf::MainThreadQueue::drain();
        cloud_.reset();
        UserProfile::resetInstance();
        EngineTest::TearDown();
    }
    // Runs frames until `done` holds or `seconds` of wall-clock time have passed.
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames(1);
        }
        return true;
    }
    // Registers the player as the game does at its first start.
    void signIn() {
        pitchflick::gamecloud::UserManager::Instance().Init();
        ASSERT_TRUE(runUntil([] { return pitchflick::gamecloud::UserManager::isConnected; }));
        ASSERT_FALSE(pf::PlayerPrefs::GetString("userId").empty());
    }
    // Calls finished on the service side and delivered here.
    void settle() {
        ASSERT_TRUE(runUntil([this] { return client_->inFlight() == 0; }));
    }
    std::filesystem::path cloudFolder() const { return folder_ / "cloud"; }

    std::unique_ptr<pitchflick::cloud::EmbeddedCloud> cloud_;
    std::unique_ptr<pitchflick::gamecloud::CloudClient> client_;
};
