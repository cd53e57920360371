#pragma once
// A clean engine per test, and the services its match scenes get.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "match/game_scene.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/match_services.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "match/player_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "tests/common/engine_test.h"

// The room service as far as the match uses it: a connection flag, a seat, properties, events.
class FakeRoom : public MatchRoom {
public:
    bool connected = true;
    bool master = true;
    std::map<std::string, nlohmann::json> roomProps, otherProps;
    std::vector<std::pair<uint8_t, nlohmann::json>> events;

    bool isConnected() const override { return connected; }
    bool isMasterClient() const override { return master; }
    std::string localNickname() const override { return "me"; }
    std::string otherNickname() const override { return "them"; }
    std::optional<nlohmann::json> roomProperty(const std::string& key) const override {
        auto it = roomProps.find(key);
        return it == roomProps.end() ? std::nullopt : std::optional(it->second);
    }
    void setRoomProperty(const std::string& key, const nlohmann::json& value) override { roomProps[key] = value; }
    std::optional<nlohmann::json> otherPlayerProperty(const std::string& key) const override {
        auto it = otherProps.find(key);
        return it == otherProps.end() ? std::nullopt : std::optional(it->second);
    }
    void raiseEvent(uint8_t code, const nlohmann::json& payload) override { events.emplace_back(code, payload); }
    void disconnect() override { connected = false; }
};

class MatchTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        services.reset();
    }
    // The match of the running scene; a scene built piece by piece gets one on first use,
    // with settings from the preference store as they stand.
    MatchContext& match() {
        MatchContext& m = MatchContext::require();
        m.useServices(services);
        return m;
    }
    MatchState& state() { return match().state; }
    // The real match scene, with this test's services.
    void registerScenes() { registerGameScene(services); }
    // Frames of 0.02 s: one physics step each.
    static void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) pf::Engine::get().runFrame(dt);
    }
    static void seconds(float s, float dt = 0.02f) { frames(static_cast<int>(s / dt + 0.5f), dt); }

    MatchServices services;
};
