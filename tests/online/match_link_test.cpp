// The match's receiving side over a real room service: this process is the guest in the real
// match scene, a test client plays the host's part on the wire.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "match/game_scene.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/match_scene_names.h"
#include "match/match_services.h"
#include "online/play/online_play.h"
#include "online/play/online_session.h"
#include "online/room_service.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "tests/common/engine_test.h"
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

// The host's side: a client that waits as long as the service does.
struct Host {
    RoomClient client;
    Recorder heard;
    explicit Host(uint16_t port) : client(settings(port)) {
        client.addListener(&heard);
        client.setNickName("Ana");
    }
    ~Host() { client.removeListener(&heard); }
    static RoomClientSettings settings(uint16_t port) {
        RoomClientSettings s = TestClient::settingsFor(port);
        s.peerTimeoutMs = 15000;
        return s;
    }
};

class MatchLinkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Nobody is serviced while the match scene loads, which takes seconds in a sanitizer
        // build: the timeouts must outlast it.
        rooms::RoomServerOptions options = testOptions();
        options.peerTimeoutMs = 15000;
        server_ = std::make_unique<rooms::RoomServer>(options, quietLog());
        server_->start();
        RoomServiceAddress address;
        address.port = server_->udpPort();
        address.embedded = false;
        startRoomService(address, "");
        startOnlineSession();
        installOnlinePlay(services_);
        registerGameScene(services_);

        host_ = std::make_unique<Host>(server_->udpPort());
        ASSERT_TRUE(host_->client.connect("1"));
        ASSERT_TRUE(pumpUntil({&host_->client}, [&] { return host_->client.isConnected(); }));
        ASSERT_TRUE(host_->client.createRoom({}));
        ASSERT_TRUE(pumpUntil({&host_->client}, [&] { return host_->client.inRoom(); }));
        RoomClient& me = roomClient();
        me.setNickName("Bruno");
        ASSERT_TRUE(me.connect("1"));
        ASSERT_TRUE(run([&] { return me.isConnected(); }));
        ASSERT_TRUE(me.joinRandomRoom());
        ASSERT_TRUE(run([&] { return me.inRoom() && me.otherPlayer(); }));
    }
    void TearDown() override {
        host_.reset();
        stopOnlineSession();
        stopRoomService();
        server_.reset();
        services_.reset();
        EngineTest::TearDown();
    }
    // Frames of the game (which service its client) with the host serviced too.
    bool run(const std::function<bool()>& done, double seconds = 3) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            host_->client.service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    MatchState& startMatch() {
        pf::PlayerPrefs::SetInt("GameMode", 3);
        pf::SceneManager::LoadScene(kGameScene);
        frames(2);
        return MatchContext::find()->state;
    }
    uint64_t dropped() { return OnlineSession::get().counts().dropped; }
    // Each client knows the service's clock to within half its round trip; a frame besides.
    double clockTolerance() {
        return 0.1 + (host_->client.roundTripTime() + roomClient().roundTripTime()) / 2000.0;
    }

    std::unique_ptr<rooms::RoomServer> server_;
    std::unique_ptr<Host> host_;
    MatchServices services_;
};

TEST_F(MatchLinkTest, AGuestStartingTwoSecondsAfterTheHostStoredTheClockHasTwoSecondsLess) {
    // The host stored its 20-second clock two seconds ago on the service's clock.
    const double stored = host_->client.networkTime() - 2.0;
    ASSERT_TRUE(host_->client.setRoomProperties({{"storeTime", RoomValue(stored)}, {"gameTimer", RoomValue(20.0f)}}));
    ASSERT_TRUE(run([&] { return roomClient().room()->customProperties.count("gameTimer") == 1; }));
    MatchState& s = startMatch();
    EXPECT_FALSE(s.isServer);
    // Two seconds less, and whatever the scene load itself took on the service's clock.
    const double sinceStored = host_->client.networkTime() - stored;
    EXPECT_GE(sinceStored, 2.0);
    EXPECT_NEAR(s.gameTimer, 20.0 - sinceStored, clockTolerance());
    EXPECT_LT(s.gameTimer, 18.0f);

    // A clock written while the guest plays restarts it from the new value.
    const double restored = host_->client.networkTime() - 5.0;
    ASSERT_TRUE(host_->client.setRoomProperties({{"storeTime", RoomValue(restored)}, {"gameTimer", RoomValue(20.0f)}}));
    ASSERT_TRUE(run([&] {
        const auto& props = roomClient().room()->customProperties;
        auto it = props.find("storeTime");
        return it != props.end() && it->second.asDouble() == restored;
    }));
    EXPECT_NEAR(s.gameTimer, 20.0 - (host_->client.networkTime() - restored), clockTolerance());
}

TEST_F(MatchLinkTest, TheHostsMessagesReachTheMatchAndMalformedOnesAreDroppedAlone) {
    MatchState& s = startMatch();
    struct Case {
        const char* name;
        uint8_t code;
        RoomValue payload;
    };
    const Case bad[] = {
        {"a goal of nobody", 8, RoomValue(RoomValue::Array{RoomValue("Nobody")})},
        {"a turn that is no bool", 7, RoomValue(RoomValue::Array{RoomValue(1.5f)})},
        {"a post-shot not in an array", 6, RoomValue("Player_2")},
        {"a ball correction without its round trip", 4,
         RoomValue(RoomValue::Array{RoomValue(RoomValue::Array{RoomValue(1.0f), RoomValue(0.0f), RoomValue(0.0f)}),
                                    RoomValue(RoomValue::Array{RoomValue(1.0f), RoomValue(0.0f), RoomValue(0.0f)})})},
        {"a unit correction without a name", 5, RoomValue(RoomValue::Array{RoomValue(1)})},
        {"a snapshot of two parts", 9, RoomValue(RoomValue::Array{RoomValue(1), RoomValue(2)})},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        const uint64_t before = dropped();
        ASSERT_TRUE(host_->client.raiseEvent(c.code, c.payload));
        EXPECT_TRUE(run([&] { return dropped() == before + 1; }));
    }
    EXPECT_EQ(s.playerGoals + s.opponentGoals, 0);
    EXPECT_FALSE(s.shootHappened);

    // The host's "Player" is the guest's side B.
    ASSERT_TRUE(host_->client.raiseEvent(8, RoomValue(RoomValue::Array{RoomValue("Player")})));
    EXPECT_TRUE(run([&] { return s.opponentGoals == 1; }));
    EXPECT_EQ(s.playerGoals, 0);

    // The host walks out: the match ends at once as the guest's win.
    host_->client.leaveRoom();
    EXPECT_TRUE(run([&] { return s.gameIsFinished; }));
    EXPECT_TRUE(s.opponentDisconnected);
    EXPECT_FALSE(s.disconnectedRelay);
}

TEST_F(MatchLinkTest, TheHostsResumeStateIsTakenFromTheGuestsSideAndABrokenOneMovesNothing) {
    MatchState& s = startMatch();
    using A = RoomValue::Array;
    auto vec = [](float x, float y) { return RoomValue(A{RoomValue(x), RoomValue(y), RoomValue(-0.5f)}); };
    // The host: 2-1 up, 33.5 s left, its turn, formations 1 (host) and 2 (guest), its passes,
    // shots and shots on goal 4, 3, 2 and the guest's 1, 0, 5.
    auto resumeState = [&](int parts) {
        A p{vec(3, 1), vec(0.5f, 0), RoomValue(A{}), RoomValue(2), RoomValue(1), RoomValue(33.5f), RoomValue(true),
            RoomValue(1), RoomValue(2),
            RoomValue(A{RoomValue(4), RoomValue(3), RoomValue(2), RoomValue(1), RoomValue(0), RoomValue(5)}),
            RoomValue(false)};
        p.resize(parts);
        return RoomValue(p);
    };
    const uint64_t before = dropped();
    ASSERT_TRUE(host_->client.raiseEvent(10, resumeState(10)));
    EXPECT_TRUE(run([&] { return dropped() == before + 1; }));
    EXPECT_EQ(s.playerGoals + s.opponentGoals, 0);

    ASSERT_TRUE(host_->client.raiseEvent(10, resumeState(11)));
    EXPECT_TRUE(run([&] { return s.opponentGoals == 2; }));
    EXPECT_EQ(s.playerGoals, 1);
    EXPECT_LE(s.gameTimer, 33.5f);
    EXPECT_GT(s.gameTimer, 32.5f);
    EXPECT_FALSE(s.myShootTurn);
    EXPECT_EQ(s.round, 2);
    EXPECT_EQ(s.playerFormation, 2);
    EXPECT_EQ(s.player2Formation, 1);
    EXPECT_EQ(s.opponentPasses, 4);
    EXPECT_EQ(s.opponentShootToGate, 2);
    EXPECT_EQ(s.playerPasses, 1);
    EXPECT_EQ(s.playerShootToGate, 5);
    const auto ball = MatchContext::find()->scene.ball->transform().position();
    EXPECT_NEAR(ball.x, 3, 0.05);
    EXPECT_NEAR(ball.y, 1, 0.05);
}

}  // namespace
}  // namespace room_test
