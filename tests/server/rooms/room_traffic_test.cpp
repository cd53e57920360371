// What members send each other: properties, events, scene loads, and the shared clock.
#include <cmath>

#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

using RoomTrafficTest = RoomServiceTest;

// Puts two clients in one room and compares what each sends with what the other receives, in
// value, type and sender. State such as properties is read from each client's own copy of the
// room, while events and scene loads are read from its recorder. Both sides are pumped together
// until the traffic has arrived, because nothing is delivered between pumps. The last test
// compares the two clients' view of the shared clock.
TEST_F(RoomTrafficTest, PropertyChangesReachBothMembersWithTheirTypes) {
    auto [a, b] = pair();
    ASSERT_TRUE(a->client.setRoomProperties({{"gameTimer", 180.0f}, {"storeTime", 1234.5678901}, {"clientFlag", 12}}));
    ASSERT_TRUE(pumpUntil({&a->client, &b->client},
                          [&] { return !a->heard.roomChanges.empty() && !b->heard.roomChanges.empty(); }));
    for (auto* c : {&a->client, &b->client}) {
        const auto& props = c->room()->customProperties;
        EXPECT_EQ(props.at("gameTimer"), RoomValue(180.0f));  // a float stays a float
        // A double must stay a double: as a float, 1234.5678901 would lose its last digits.
        EXPECT_EQ(props.at("storeTime"), RoomValue(1234.5678901));
        EXPECT_EQ(props.at("clientFlag").asInt32(), 12);
    }
    // Setting a property to an empty value removes its key, instead of storing an empty value
    // under it.
    ASSERT_TRUE(b->client.setRoomProperties({{"clientFlag", RoomValue()}}));
    // Changes are counted per call, not per property: three at once made one entry, and the
    // removal makes the second.
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return a->heard.roomChanges.size() == 2; }));
    EXPECT_FALSE(a->client.room()->customProperties.count("clientFlag"));

    b->client.setPlayerProperties({{"Formation", 3}});
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return !a->heard.playerChanges.empty(); }));
    // The change is filed under the actor number of the player it belongs to.
    EXPECT_EQ(a->heard.playerChanges.back().first, b->client.localActorNumber());
    EXPECT_EQ(a->client.otherPlayer()->customProperties.at("Formation").asInt32(), 3);
}

TEST_F(RoomTrafficTest, EventsReachTheChosenReceiversStampedWithTheSender) {
    auto [a, b] = pair();  // a is the master
    // Nested arrays, floats, a string, an integer and a bool in one payload, so one comparison
    // covers all of them.
    const RoomValue aim(RoomValue::Array{RoomValue::Array{1.5f, -2.0f, -0.5f}, "PlayerUnit-3", 42, true});
    struct Case {
        const char* name;
        bool fromMaster;
        ReceiverGroup group;
        bool reliable;
        bool masterHears;
        bool guestHears;
    };
    // Others leaves out the sender, All includes it, and MasterClient reaches the master even when
    // the master is the sender.
    const Case cases[] = {
        {"others from master", true, ReceiverGroup::Others, true, false, true},
        {"others from guest", false, ReceiverGroup::Others, true, true, false},
        {"all from guest", false, ReceiverGroup::All, true, true, true},
        {"master from guest", false, ReceiverGroup::MasterClient, true, true, false},
        {"master from master", true, ReceiverGroup::MasterClient, true, true, false},
        {"others, unreliable", true, ReceiverGroup::Others, false, false, true},
    };
    uint8_t code = 10;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own code, 11 to 16 for the six rows, so none can be taken for another
        // or for the marker 199.
        ++code;
        a->heard.events.clear();
        b->heard.events.clear();
        TestClient& sender = k.fromMaster ? *a : *b;
        ASSERT_TRUE(sender.client.raiseEvent(code, aim, {k.group, k.reliable}));
        // A reliable marker behind the event: once it is in, the event had its chance.
        ASSERT_TRUE(sender.client.raiseEvent(199, RoomValue(), {ReceiverGroup::All, true}));
        // Both recorders were emptied and the marker was sent last, so a 199 at the end on both
        // sides means the round is over.
        ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] {
            auto marker = [](const Recorder& r) {
                return !r.events.empty() && r.events.back().code == 199;
            };
            return marker(a->heard) && marker(b->heard);
        }));
        // Reports whether the event arrived and, if so, checks sender and payload on the way. The
        // expected answer may be no, so absence is not an error here.
        auto got = [&](const Recorder& r) {
            for (auto& e : r.events)
                if (e.code == code) {
                    EXPECT_EQ(e.sender, sender.client.localActorNumber());
                    EXPECT_EQ(e.payload, aim);
                    return true;
                }
            return false;
        };
        EXPECT_EQ(got(a->heard), k.masterHears);
        EXPECT_EQ(got(b->heard), k.guestHears);
    }
}

TEST_F(RoomTrafficTest, SceneLoadAsksBothMembersAndReachesALateJoiner) {
    auto a = host("Ana", /*isPrivate*/ true);
    // The scene is loaded before Bruno exists, so he can know of it only if the service remembers
    // it for those who join later.
    ASSERT_TRUE(a->client.loadLevel("MatchMaking-sc"));
    ASSERT_TRUE(pumpUntil({&a->client}, [&] { return a->heard.scenes.size() == 1; }));
    auto b = connected("Bruno");
    ASSERT_TRUE(b->client.joinRoom(a->client.room()->name));
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return b->heard.scenes.size() == 1; }));
    EXPECT_EQ(b->heard.scenes[0], "MatchMaking-sc");

    // The guest's request is refused by its own client, at once and with the reason in lastError,
    // so no pumping is needed.
    EXPECT_FALSE(b->client.loadLevel("Game-v3-sc"));
    EXPECT_EQ(b->client.lastError(), "loadLevel: only the master client loads scenes");
    ASSERT_TRUE(a->client.loadLevel("Game-v3-sc"));
    // Exactly two scenes each: Ana did not get the first one again when Bruno joined.
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return a->heard.scenes.size() == 2 && b->heard.scenes.size() == 2; }));
    EXPECT_EQ(a->heard.scenes[1], "Game-v3-sc");
    EXPECT_EQ(b->heard.scenes[1], "Game-v3-sc");
}

TEST_F(RoomTrafficTest, NetworkTimeAgreesBetweenClientsWithinTheRoundTrip) {
    auto [a, b] = pair();
    pumpFor({&a->client, &b->client}, 1.2);  // a few time pings each
    double ta = a->client.networkTime(), tb = b->client.networkTime();
    // Round trips are in milliseconds and network time in seconds. With round trips of 4 and 6 the
    // allowed gap is 0.010 + 0.002 = 0.012 seconds.
    double tolerance = (a->client.roundTripTime() + b->client.roundTripTime()) / 1000.0 + 0.002;
    EXPECT_GT(ta, 0);
    EXPECT_LE(std::fabs(ta - tb), tolerance);
    EXPECT_GE(a->client.roundTripTime(), 0);
    EXPECT_LT(a->client.roundTripTime(), 200);
    // Nothing is pumped during this sleep, so the clock has to run on by itself between messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After a sleep of 50 ms, an advance between 0.02 and 0.08 seconds passes, which leaves room
    // for a late wake-up.
    EXPECT_NEAR(a->client.networkTime() - ta, 0.05, 0.03);
}

}  // namespace
}  // namespace room_test
