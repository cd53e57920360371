// Meeting in rooms: random join, private codes, versions, leaving and closing.
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

using MatchmakingTest = RoomServiceTest;

// Drives real room clients against the service and follows how they find each other. connected()
// gives a client that is in no room, and host() one that already has a room. A request only starts
// the work; its answer arrives while pumpUntil services the clients, and the recorder in heard
// logs it. So each step sends, pumps until the expected entry appears, and only then looks at
// rooms, players and roles.
TEST_F(MatchmakingTest, RandomJoinPairsTwoAndAThirdGetsARoomOfItsOwn) {
    auto a = connected("Ana");
    ASSERT_TRUE(a->client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil({&a->client}, [&] { return a->heard.heard("join random failed"); }));
    EXPECT_EQ(a->heard.failure, "no open room");
    ASSERT_TRUE(a->client.createRoom());
    ASSERT_TRUE(pumpUntil({&a->client}, [&] { return a->client.inRoom(); }));
    EXPECT_TRUE(a->client.isMasterClient());

    // Ana sets her flag inside the room and Bruno sets his before joining, so both ways of
    // reaching the other member are covered.
    a->client.setPlayerProperties({{"Flag", 7}});
    auto b = connected("Bruno");
    b->client.setPlayerProperties({{"Flag", 12}, {"PlayerName", "Bruno"}});
    ASSERT_TRUE(b->client.joinRandomRoom());
    // Properties set before joining may reach the host in a notice of their own, after the entry.
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] {
        return b->client.inRoom() && a->heard.heard("entered Bruno") && a->client.otherPlayer() &&
               a->client.otherPlayer()->customProperties.count("Flag") && b->client.masterClient() &&
               b->client.masterClient()->customProperties.count("Flag");
    }));
    EXPECT_EQ(b->client.room()->name, a->client.room()->name);
    EXPECT_FALSE(b->client.isMasterClient());
    ASSERT_NE(b->client.masterClient(), nullptr);
    EXPECT_EQ(b->client.masterClient()->nickName, "Ana");
    EXPECT_EQ(b->client.masterClient()->customProperties.at("Flag").asInt32(), 7);
    ASSERT_NE(a->client.otherPlayer(), nullptr);
    EXPECT_EQ(a->client.otherPlayer()->customProperties.at("Flag").asInt32(), 12);

    // The only room already holds two players, so the random join finds nothing.
    auto c = connected("Carla");
    ASSERT_TRUE(c->client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil({&c->client}, [&] { return c->heard.heard("join random failed"); }));
    ASSERT_TRUE(c->client.createRoom());
    ASSERT_TRUE(pumpUntil({&c->client}, [&] { return c->client.inRoom(); }));
    EXPECT_NE(c->client.room()->name, a->client.room()->name);
    EXPECT_EQ(c->client.room()->players.size(), 1u);
}

TEST_F(MatchmakingTest, OnlyEqualGameVersionsMeet) {
    auto a = host("Ana", /*isPrivate*/ false);
    auto coded = host("Dora", /*isPrivate*/ true);
    auto b = connected("Bruno", "2");
    // Ana's public room has a free place, so only the version "2" can make this fail.
    ASSERT_TRUE(b->client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return b->heard.heard("join random failed"); }));
    // Knowing the code does not help either: the version is checked on this path too, and the
    // failure names it.
    ASSERT_TRUE(b->client.joinRoom(coded->client.room()->name));
    ASSERT_TRUE(pumpUntil({&b->client}, [&] { return b->heard.heard("join failed"); }));
    EXPECT_EQ(b->heard.failure, "the room runs another game version");
    EXPECT_FALSE(a->heard.heard("entered Bruno"));
}

TEST_F(MatchmakingTest, PrivateRoomsAreReachedOnlyByTheirCode) {
    auto a = host("Ana", /*isPrivate*/ true);
    const std::string code = a->client.room()->name;
    EXPECT_EQ(code.size(), rooms::kRoomCodeLength);
    EXPECT_TRUE(a->client.room()->isPrivate);

    auto b = connected("Bruno");
    // Ana's private room is the only one and has a free place, yet random join must not offer it.
    ASSERT_TRUE(b->client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil({&b->client}, [&] { return b->heard.heard("join random failed"); }));

    std::string typed = code;
    // Codes are accepted in lower case. The cast matters because tolower is undefined for negative
    // char values.
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(b->client.joinRoom(typed));
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return b->client.inRoom() && a->heard.heard("entered Bruno"); }));

    struct Case {
        const char* code;
        const char* reason;
    };
    // Ana and Bruno fill the first room by now, so a right code and an unknown one fail for
    // different reasons.
    const Case cases[] = {{code.c_str(), "the room is full"}, {"ZZZZZZ", "no room with this code"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        // A new client for each case starts with an empty log, so an earlier "join failed" cannot
        // end the wait.
        auto c = connected("Carla");
        ASSERT_TRUE(c->client.joinRoom(k.code));
        ASSERT_TRUE(pumpUntil({&c->client}, [&] { return c->heard.heard("join failed"); }));
        EXPECT_EQ(c->heard.failure, k.reason);
        // A refused join does not cost the client its connection; it can try again.
        EXPECT_EQ(c->client.state(), RoomClientState::ConnectedToMaster);
    }
}

TEST_F(MatchmakingTest, MasterLeavingHandsTheRoleOverAndAnEmptyRoomCloses) {
    auto a = host("Ana", /*isPrivate*/ true);
    const std::string code = a->client.room()->name;
    auto b = connected("Bruno");
    ASSERT_TRUE(b->client.joinRoom(code));
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return b->client.inRoom(); }));

    ASSERT_TRUE(a->client.leaveRoom());
    // The leaver and the one who stays learn of it separately, so both entries are awaited.
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return a->heard.heard("left") && b->heard.heard("master Bruno"); }));
    EXPECT_TRUE(b->heard.heard("left Ana"));
    EXPECT_TRUE(b->client.isMasterClient());
    EXPECT_EQ(b->client.room()->players.size(), 1u);
    EXPECT_EQ(a->client.state(), RoomClientState::ConnectedToMaster);
    // The new master may now do what only the master does.
    ASSERT_TRUE(b->client.loadLevel("Game-v3-sc"));
    ASSERT_TRUE(pumpUntil({&b->client}, [&] { return !b->heard.scenes.empty(); }));

    // A room where two met takes nobody new, and closes once its last member goes.
    ASSERT_TRUE(a->client.joinRoom(code));
    ASSERT_TRUE(pumpUntil({&a->client}, [&] { return a->heard.heard("join failed"); }));
    EXPECT_EQ(a->heard.failure, "the room is full");
    ASSERT_TRUE(b->client.leaveRoom());
    ASSERT_TRUE(pumpUntil({&b->client}, [&] { return b->heard.heard("left"); }));
    // The log still holds "join failed" from the attempt above. Without clearing it the next wait
    // would end at once, with the old reason still in place.
    a->heard.log.clear();
    ASSERT_TRUE(a->client.joinRoom(code));
    ASSERT_TRUE(pumpUntil({&a->client}, [&] { return a->heard.heard("join failed"); }));
    // The changed reason shows that the room itself is gone, not just closed to newcomers.
    EXPECT_EQ(a->heard.failure, "no room with this code");
}

// Two who searched at once both found nothing and made a room each. Only the younger room's
// player moves, so they meet instead of swapping past each other.
TEST_F(MatchmakingTest, SearchersAloneInRandomRoomsMoveIntoTheOlderOne) {
    auto a = host("Ana");
    auto b = host("Bruno");
    const std::string older = a->client.room()->name;
    // The oldest room stays put; both ask at the same moment.
    ASSERT_TRUE(a->client.moveToOlderRoom());
    ASSERT_TRUE(b->client.moveToOlderRoom());
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] {
        return a->client.inRoom() && b->client.inRoom() && a->heard.heard("entered Bruno");
    }));
    EXPECT_EQ(a->client.room()->name, older);
    EXPECT_EQ(b->client.room()->name, older);
    EXPECT_TRUE(a->client.isMasterClient());
    EXPECT_EQ(b->client.room()->players.size(), 2u);

    // A private room waits for its friend; a full room has nobody to move.
    auto friendly = host("Dora", /*isPrivate*/ true);
    for (TestClient* c : {friendly.get(), a.get()}) {
        const std::string before = c->client.room()->name;
        ASSERT_TRUE(c->client.moveToOlderRoom());
        ASSERT_TRUE(pumpUntil({&c->client}, [&] { return c->client.inRoom(); }));
        EXPECT_EQ(c->client.room()->name, before);
    }

    // Left alone in a room where two met (nobody can join it), a player moves to any open room,
    // however young.
    auto c = host("Carla");
    ASSERT_TRUE(b->client.leaveRoom());
    ASSERT_TRUE(pumpUntil({&a->client, &b->client}, [&] { return a->heard.heard("left Bruno"); }));
    ASSERT_TRUE(a->client.moveToOlderRoom());
    ASSERT_TRUE(pumpUntil({&a->client, &c->client}, [&] { return c->heard.heard("entered Ana"); }));
    EXPECT_EQ(a->client.room()->name, c->client.room()->name);
}

}  // namespace
}  // namespace room_test
