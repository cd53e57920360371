#pragma once
// A clean engine per test with the match's static state back at its start values.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "match/global_game_manager.h"
#include "match/match_collaborators.h"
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
    void SetUp() override {
        EngineTest::SetUp();
        resetMatchState();
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetMatchState();
    }
    static void resetMatchState() {
        using G = GlobalGameManager;
        G::gameMode = 0;
        G::isPenaltyKick = false;
        G::round = 1;
        G::maxDistance = 3;
        G::playersTurn = true;
        G::opponentsTurn = false;
        G::goalHappened = G::shootHappened = G::gameIsFinished = false;
        G::playerGoals = G::opponentGoals = 0;
        G::playerPasses = G::playerShoots = G::playerShootToGate = 0;
        G::opponentPasses = G::opponentShoots = G::opponentShootToGate = 0;
        playerController::canShoot = true;
        OpponentAI::opponentCanShoot = OpponentAI::canPerformCrazyMove = OpponentAI::canChangeFormation = true;
        OpponentAI::myTeam.clear();
        PlayerAI::playerTeam.clear();
        PlayerAI::player2Team.clear();
        PlayerAI::dressUnitsWith = nullptr;
        MatchServices::room = nullptr;
    }
    // Frames of 0.02 s: one physics step each.
    static void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) pf::Engine::get().runFrame(dt);
    }
    static void seconds(float s, float dt = 0.02f) { frames(static_cast<int>(s / dt + 0.5f), dt); }

};
