// The service as a process under SIGTERM: a drain keeps the running match going and makes no
// new room, and ends with every member told when the drain timeout passes.
#include <signal.h>

#include <regex>

#include "tests/common/child_process.h"
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

TEST(RoomsDrain, ADrainServesTheRunningMatchRefusesNewRoomsAndStopsAtItsTimeout) {
    pf::log::setConsoleEnabled(false);
    const auto out = std::filesystem::temp_directory_path() / ("pf-rooms-drain-" + std::to_string(::getpid()) + ".out");
    e2e::Child rooms({PITCHFLICK_ROOMS_BINARY, "--port", "0", "--http-port", "-1", "--drain-timeout-ms", "3000",
                      "--rejoin-grace-ms", "0"},
                     out);
    auto port = rooms.awaitOutput(std::regex("udp port ([0-9]+)"), 10);
    ASSERT_TRUE(port) << rooms.output();
    const auto udp = static_cast<uint16_t>(std::stoi(*port));
    TestClient ana(udp, "Ana"), bruno(udp, "Bruno"), carla(udp, "Carla");
    for (TestClient* c : {&ana, &bruno, &carla}) {
        ASSERT_TRUE(c->client.connect("1"));
        ASSERT_TRUE(pumpUntil({&c->client}, [&] { return c->client.isConnected(); }));
    }
    ASSERT_TRUE(ana.client.createRoom());
    ASSERT_TRUE(pumpUntil({&ana.client}, [&] { return ana.client.inRoom(); }));
    ASSERT_TRUE(bruno.client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return ana.heard.heard("entered Bruno"); }));

    rooms.signal(SIGTERM);
    ASSERT_TRUE(rooms.awaitOutput(std::regex("event=draining"), 5)) << rooms.output();
    ASSERT_TRUE(carla.client.createRoom());
    ASSERT_TRUE(pumpUntil({&carla.client}, [&] { return carla.heard.heard("create failed"); }));
    EXPECT_EQ(carla.heard.failure, "the room service is stopping");
    for (int i = 0; i < 10; ++i) ana.client.raiseEvent(4, RoomValue(i));
    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client}, [&] { return bruno.heard.events.size() == 10; }));
    EXPECT_TRUE(ana.client.inRoom() && bruno.client.inRoom());

    ASSERT_TRUE(pumpUntil({&ana.client, &bruno.client, &carla.client},
                          [&] { return ana.heard.heard("disconnected") && bruno.heard.heard("disconnected"); }, 8));
    EXPECT_EQ(ana.heard.disconnectReason, "the room service is stopping");
    EXPECT_EQ(bruno.heard.disconnectReason, "the room service is stopping");
    EXPECT_EQ(rooms.wait(5), 0) << rooms.output();
    std::filesystem::remove(out);
}

}  // namespace
}  // namespace room_test
