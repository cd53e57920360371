// Where the game connects, and the local default: the first copy runs the service, a second
// copy finds it, and the engine services the client every frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "online/embedded_rooms.h"
#include "online/room_service.h"
#include "platform/automation/state_registry.h"
#include "platform/core/engine.h"
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

// A port number free for both UDP and TCP right now; never the default port.
uint16_t freePort() {
    // Tries up to 50 times and returns 0 if no number suits, which callers must check.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int u = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(u, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(u, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(u);
        int t = ::socket(AF_INET, SOCK_STREAM, 0);
        // getsockname has put the port chosen for UDP into `a`, so this bind asks whether the same
        // number is free for TCP.
        bool free = ::bind(t, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(t);
        uint16_t port = ntohs(a.sin_port);
        if (free && port != rooms::kDefaultPort && port != rooms::kDefaultHttpPort) return port;
    }
    return 0;
}

// The option beats the environment, and an empty variable counts as unset. Only the local default
// is marked embedded.
TEST(RoomServiceAddress, OptionThenEnvironmentThenTheLocalDefault) {
    struct Case {
        const char* option;
        const char* env;
        const char* host;
        uint16_t port;
        bool embedded;
    };
    const Case cases[] = {
        {"", nullptr, "127.0.0.1", 17760, true},
        {"", "", "127.0.0.1", 17760, true},
        {"", "rooms.example:4000", "rooms.example", 4000, false},
        {"10.0.0.2:5000", "rooms.example:4000", "10.0.0.2", 5000, false},
        {"[::1]:6000", nullptr, "::1", 6000, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.option) + " / " + (k.env ? k.env : "unset"));
        auto a = chooseRoomServiceAddress(k.option, k.env);
        EXPECT_EQ(a.host, k.host);
        EXPECT_EQ(a.port, k.port);
        EXPECT_EQ(a.embedded, k.embedded);
    }
    // Covers a missing host or port, 0, a number above 65535 (70000), trailing letters, and a
    // bracketed host without its colon.
    for (const char* bad : {"nohost", ":5000", "host:", "host:0", "host:70000", "host:12x", "[::1]6000"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseRoomServiceAddress(bad), std::invalid_argument);
    }
}

// Both copies get the same two ports, so whichever connects first has to run the service and the
// other has to find it in place.
TEST(EmbeddedRooms, TheFirstCopyServesAndASecondCopyJoinsIt) {
    pf::log::setConsoleEnabled(false);
    uint16_t udp = freePort(), http = freePort();
    ASSERT_NE(udp, 0);
    ASSERT_NE(http, 0);
    EmbeddedRooms first(udp, http, ""), second(udp, http, "");
    auto clientOf = [&](EmbeddedRooms& copy) {
        RoomClientSettings s = TestClient::settingsFor(udp);
        // The hook holds a reference, so each EmbeddedRooms must outlive its client. It runs
        // inside connect(), which is why runsHere() can be checked straight after, without
        // pumping.
        s.beforeConnect = [&copy] { return copy.ensureAvailable(); };
        return std::make_unique<RoomClient>(s);
    };
    auto a = clientOf(first);
    ASSERT_TRUE(a->connect("1"));
    EXPECT_TRUE(first.runsHere());
    auto b = clientOf(second);
    ASSERT_TRUE(b->connect("1"));
    EXPECT_FALSE(second.runsHere());
    ASSERT_TRUE(pumpUntil({a.get(), b.get()}, [&] { return a->isConnected() && b->isConnected(); }));
    ASSERT_TRUE(a->createRoom());
    ASSERT_TRUE(pumpUntil({a.get()}, [&] { return a->inRoom(); }));
    ASSERT_TRUE(b->joinRandomRoom());
    // Waits for both views: the guest is in, and the host's client has heard of the second player.
    ASSERT_TRUE(pumpUntil({a.get(), b.get()}, [&] { return b->inRoom() && a->room()->players.size() == 2; }));
    b.reset();
    a.reset();
}

// Nothing here services the client directly; if runFrame did not, the loop would end with `up`
// still false.
TEST(RoomService, TheEngineServicesTheGamesClientEveryFrame) {
    pf::log::setConsoleEnabled(false);
    // The engine is one shared instance, so it is reset before and after to keep state from
    // crossing between tests.
    pf::Engine::get().reset();
    RoomServiceAddress address;
    address.port = freePort();
    address.httpPort = freePort();
    ASSERT_NE(address.port, 0);
    startRoomService(address, "");
    ASSERT_TRUE(roomClient().connect("1"));
    bool up = false;
    for (int frame = 0; frame < 2000 && !up; ++frame) {
        pf::Engine::get().runFrame(1.0f / 60);
        up = roomClient().isConnected();
        // The 1/60 passed to runFrame is game time only; the sleep gives the network real time, at
        // least 2 s over 2000 frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(up);
    auto state = pf::StateRegistry::Take("rooms");
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["state"], "ConnectedToMaster");
    EXPECT_EQ((*state)["server"], "127.0.0.1:" + std::to_string(address.port));
    // Stopping must also withdraw the "rooms" state, so the next Take finds nothing.
    stopRoomService();
    EXPECT_FALSE(pf::StateRegistry::Take("rooms"));
    pf::Engine::get().reset();
}

}  // namespace
}  // namespace room_test
