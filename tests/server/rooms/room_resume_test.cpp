// Coming back after a lost connection: a seat kept for the grace period, given up past it, a
// room its master brings back to a restarted service, a guessed secret turned away, and draining.
#include "tests/common/room_test_support.h"
#include "tests/common/udp_relay.h"

namespace room_test {
namespace {

struct ResumeRecorder : Recorder {
    void onConnectionInterrupted() override { log.push_back("interrupted"); }
    void onRejoinedRoom() override { log.push_back("rejoined"); }
    void onPlayerAway(const RoomPlayer& p, double grace) override {
        log.push_back("away " + p.nickName);
        graceSeconds = grace;
    }
    void onPlayerReturned(const RoomPlayer& p) override { log.push_back("returned " + p.nickName); }
    double graceSeconds = 0;
};

struct Player {
    RoomClient client;
    ResumeRecorder heard;
    Player(uint16_t port, const std::string& nick) : client(TestClient::settingsFor(port)) {
        client.addListener(&heard);
        client.setNickName(nick);
    }
    ~Player() { client.removeListener(&heard); }
};

rooms::RoomServerOptions withGrace(uint32_t graceMs, uint16_t port = 0) {
    rooms::RoomServerOptions o = testOptions();
    o.rejoinGraceMs = graceMs;
    o.port = port;
    return o;
}

// Ana hosts and Bruno joins; `extra` runs the relay between them and the service, if any.
void meet(Player& a, Player& b, const std::function<void()>& extra = {}) {
    ASSERT_TRUE(a.client.connect("1"));
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.client.isConnected(); }, 3, extra));
    ASSERT_TRUE(a.client.createRoom());
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.client.inRoom(); }, 3, extra));
    ASSERT_TRUE(b.client.connect("1"));
    ASSERT_TRUE(pumpUntil({&b.client}, [&] { return b.client.isConnected(); }, 3, extra));
    ASSERT_TRUE(b.client.joinRandomRoom());
    ASSERT_TRUE(
        pumpUntil({&a.client, &b.client}, [&] { return b.client.inRoom() && a.client.otherPlayer(); }, 3, extra));
}

bool eventArrives(Player& from, Player& to, uint8_t code, const std::function<void()>& extra = {}) {
    const std::size_t before = to.heard.events.size();
    from.client.raiseEvent(code, RoomValue(int32_t{1}));
    return pumpUntil(
        {&from.client, &to.client},
        [&] {
            for (std::size_t i = before; i < to.heard.events.size(); ++i)
                if (to.heard.events[i].code == code) return true;
            return false;
        },
        3, extra);
}

TEST(RoomResume, ACutPlayerComesBackWithinTheGraceAndIsGivenUpPastIt) {
    pf::log::setConsoleEnabled(false);
    struct Case {
        const char* name;
        uint32_t graceMs;
        double cutSeconds;
        bool comesBack;
    };
    // The service and the client notice a silent link after a second (the test timeouts).
    const Case cases[] = {
        {"cut shorter than the grace", 6000, 2.5, true},
        {"cut longer than the grace", 1000, 4.0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        rooms::RoomServer server(withGrace(k.graceMs), quietLog());
        server.start();
        relay_test::RelaySettings rs;
        rs.upstreamPort = server.udpPort();
        rs.cutSeconds = {k.cutSeconds};
        relay_test::UdpRelay relay(rs);
        auto pumpRelay = [&] { relay.runOnce(0); };
        Player ana(server.udpPort(), "Ana"), bruno(relay.port(), "Bruno");
        ASSERT_NO_FATAL_FAILURE(meet(ana, bruno, pumpRelay));
        const int actor = bruno.client.localActorNumber();
        const std::string room = bruno.client.room()->name;
        ana.client.setRoomProperties({{"gameTimer", 20.0f}});

        relay.cut(relay_test::UdpRelay::now());
        ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return ana.heard.heard("away Bruno"); }, 4, pumpRelay));
        EXPECT_NEAR(ana.heard.graceSeconds, k.graceMs / 1000.0, 1e-9);
        EXPECT_EQ(server.runningMatches(), 1u);
        if (k.comesBack) {
            ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client},
                                  [&] { return bruno.heard.heard("rejoined") && ana.heard.heard("returned Bruno"); }, 8,
                                  pumpRelay))
                << bruno.heard.disconnectReason;
            EXPECT_TRUE(bruno.heard.heard("interrupted"));
            EXPECT_FALSE(ana.heard.heard("lost Bruno"));
            EXPECT_EQ(bruno.client.localActorNumber(), actor);
            EXPECT_EQ(bruno.client.room()->name, room);
            EXPECT_FALSE(bruno.client.isMasterClient());
            EXPECT_EQ(bruno.client.room()->customProperties.count("gameTimer"), 1u);
            EXPECT_TRUE(bruno.heard.scenes.empty());  // the match scene runs on; nothing reloads
            EXPECT_TRUE(eventArrives(bruno, ana, 5, pumpRelay));
            EXPECT_TRUE(eventArrives(ana, bruno, 6, pumpRelay));
        } else {
            ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client},
                                  [&] { return ana.heard.heard("lost Bruno") && bruno.heard.heard("disconnected"); }, 10,
                                  pumpRelay));
            EXPECT_FALSE(bruno.heard.heard("rejoined"));
            EXPECT_EQ(bruno.client.state(), RoomClientState::Disconnected);
            EXPECT_TRUE(ana.client.inRoom());
        }
    }
}

TEST(RoomResume, APlayerBackInItsSeatHearsThatTheOtherLeftMeanwhile) {
    pf::log::setConsoleEnabled(false);
    rooms::RoomServer server(withGrace(6000), quietLog());
    server.start();
    relay_test::RelaySettings rs;
    rs.upstreamPort = server.udpPort();
    rs.cutSeconds = {2.5};
    relay_test::UdpRelay relay(rs);
    auto pumpRelay = [&] { relay.runOnce(0); };
    Player ana(relay.port(), "Ana"), bruno(server.udpPort(), "Bruno");
    ASSERT_NO_FATAL_FAILURE(meet(ana, bruno, pumpRelay));
    relay.cut(relay_test::UdpRelay::now());
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return bruno.heard.heard("away Ana"); }, 4, pumpRelay));
    bruno.client.leaveRoom();
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return ana.heard.heard("left Bruno"); }, 10, pumpRelay));
    EXPECT_TRUE(ana.heard.heard("rejoined"));
    EXPECT_EQ(ana.client.otherPlayer(), nullptr);
    // Leaving too, she closes the room: nobody brings it back.
    ana.client.leaveRoom();
    ASSERT_TRUE(pumpUntil({&ana.client}, [&] { return server.runningMatches() == 0; }, 3, pumpRelay));
}

TEST(RoomResume, APlayerWhoDisconnectsOnPurposeKeepsNoSeat) {
    pf::log::setConsoleEnabled(false);
    rooms::RoomServer server(withGrace(20000), quietLog());
    server.start();
    Player ana(server.udpPort(), "Ana"), bruno(server.udpPort(), "Bruno");
    ASSERT_NO_FATAL_FAILURE(meet(ana, bruno));
    bruno.client.disconnect();
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return ana.heard.heard("lost Bruno"); }, 2));
    EXPECT_FALSE(ana.heard.heard("away Bruno"));
    EXPECT_FALSE(bruno.heard.heard("interrupted"));
}

TEST(RoomResume, AfterARestartTheMasterBringsTheRoomBackAndTheGuestRejoinsIt) {
    pf::log::setConsoleEnabled(false);
    auto server = std::make_unique<rooms::RoomServer>(withGrace(4000), quietLog());
    server->start();
    const uint16_t port = server->udpPort();
    Player ana(port, "Ana"), bruno(port, "Bruno");
    ASSERT_NO_FATAL_FAILURE(meet(ana, bruno));
    ana.client.setRoomProperties({{"serverFormation", 2}});
    bruno.client.setPlayerProperties({{"Flag", 12}});
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] {
        return bruno.client.room()->customProperties.count("serverFormation") &&
               ana.client.otherPlayer()->customProperties.count("Flag");
    }));
    const std::string room = ana.client.room()->name;

    server->stop();  // every member is told the service stops
    server = std::make_unique<rooms::RoomServer>(withGrace(4000, port), quietLog());
    server->start();  // on the same port at once
    // Someone who guessed the room's name brings back a room of that name first: it is
    // another room, and the players' own comes back beside it.
    RawPeer squatter(port);
    ASSERT_TRUE(pumpUntil({}, [&] { return squatter.connected(); }, 2, [&] { squatter.service(); }));
    squatter.hello();
    msgpack::sbuffer junk;
    {
        rooms::Packer p(junk);
        p.pack_array(8);
        p.pack(static_cast<int>(rooms::Request::RestoreRoom));
        p.pack(room);
        p.pack(false);
        p.pack_map(0);
        p.pack(std::string(32, 'c'));
        p.pack(std::string(32, 'd'));
        p.pack(1);
        p.pack_array(0);
    }
    squatter.sendBytes(std::string(junk.data(), junk.size()));
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client},
                          [&] { return ana.heard.heard("returned Bruno") && bruno.heard.heard("rejoined"); }, 8,
                          [&] { squatter.service(); }))
        << ana.heard.disconnectReason << " / " << bruno.heard.disconnectReason;
    EXPECT_TRUE(ana.heard.heard("interrupted"));
    EXPECT_TRUE(ana.client.isMasterClient());
    EXPECT_EQ(bruno.client.room()->name, room);
    EXPECT_EQ(bruno.client.room()->customProperties.at("serverFormation").asInt32(), 2);
    EXPECT_EQ(ana.client.otherPlayer()->customProperties.at("Flag").asInt32(), 12);
    EXPECT_TRUE(eventArrives(ana, bruno, 4));
    EXPECT_TRUE(eventArrives(bruno, ana, 7));
    // A newcomer gets a room of its own, not the restored one.
    Player carla(port, "Carla");
    ASSERT_TRUE(carla.client.connect("1"));
    ASSERT_TRUE(pumpUntil({&carla.client}, [&] { return carla.client.isConnected(); }));
    ASSERT_TRUE(carla.client.createRoom());
    ASSERT_TRUE(pumpUntil({&carla.client}, [&] { return carla.client.inRoom(); }));
    EXPECT_NE(carla.client.room()->name, room);
}

TEST(RoomResume, AGuessedSecretTakesNoSeat) {
    pf::log::setConsoleEnabled(false);
    rooms::RoomServer server(withGrace(3000), quietLog());
    server.start();
    relay_test::RelaySettings rs;
    rs.upstreamPort = server.udpPort();
    rs.cutSeconds = {30};
    relay_test::UdpRelay relay(rs);
    auto pumpRelay = [&] { relay.runOnce(0); };
    Player ana(server.udpPort(), "Ana"), bruno(relay.port(), "Bruno");
    ASSERT_NO_FATAL_FAILURE(meet(ana, bruno, pumpRelay));
    const std::string room = bruno.client.room()->name;
    const int actor = bruno.client.localActorNumber();
    relay.cut(relay_test::UdpRelay::now());
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return ana.heard.heard("away Bruno"); }, 4, pumpRelay));

    RawPeer thief(server.udpPort());
    ASSERT_TRUE(pumpUntil({}, [&] { return thief.connected(); }, 2, [&] { thief.service(); }));
    thief.hello();
    thief.sendArray(static_cast<int>(rooms::Request::Rejoin), room, actor, std::string(32, 'a'), std::string(32, 'b'));
    ASSERT_TRUE(pumpUntil({&ana.client}, [&] { return thief.received().size() >= 2; }, 3, [&] { thief.service(); }));
    auto failed = rooms::decodeMessage(thief.received()[1].data(), thief.received()[1].size());
    EXPECT_EQ(failed.type, static_cast<int>(rooms::Notice::Failed));
    // Told no more than about a room that does not exist.
    EXPECT_EQ(failed.string(2, 64), "no such room");
    EXPECT_FALSE(ana.heard.heard("returned Bruno"));
}

TEST(RoomResume, ADrainingServiceMakesNoNewRoomButTheMatchPlaysOn) {
    pf::log::setConsoleEnabled(false);
    rooms::RoomServer server(withGrace(3000), quietLog());
    server.start();
    Player ana(server.udpPort(), "Ana"), bruno(server.udpPort(), "Bruno"), carla(server.udpPort(), "Carla");
    ASSERT_NO_FATAL_FAILURE(meet(ana, bruno));
    ASSERT_TRUE(carla.client.connect("1"));
    ASSERT_TRUE(pumpUntil({&carla.client}, [&] { return carla.client.isConnected(); }));
    EXPECT_EQ(server.runningMatches(), 1u);

    server.beginDrain();
    ASSERT_TRUE(carla.client.createRoom());
    ASSERT_TRUE(pumpUntil({&carla.client}, [&] { return carla.heard.heard("create failed"); }));
    EXPECT_EQ(carla.heard.failure, "the room service is stopping");
    ASSERT_TRUE(carla.client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil({&carla.client}, [&] { return carla.heard.heard("join random failed"); }));
    EXPECT_TRUE(eventArrives(ana, bruno, 4));
    ana.client.leaveRoom();
    bruno.client.leaveRoom();
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return server.runningMatches() == 0; }));
}

}  // namespace
}  // namespace room_test
