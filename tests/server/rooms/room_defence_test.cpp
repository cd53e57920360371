// The service trusts no client: bad bytes, floods, forgeries and silent deaths are dealt with,
// and a match running meanwhile never notices.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>

#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

using rooms::DisconnectReason;
using rooms::Request;

// Sets up a two-player room, lets another peer misbehave against the same service, and then checks
// that the room still works. RawPeer sends bytes of the test's choosing, which the regular client
// would not produce. While it does so, the pair keeps being serviced, since clients left
// unserviced could time out and look like damage done by the offender. Tests finish with
// expectRoomUndisturbed(), which needs both members still inside and able to relay events.
class RoomDefenceTest : public RoomServiceTest {
protected:
    void SetUp() override {
        RoomServiceTest::SetUp();
        std::tie(a_, b_) = pair();
    }
    // The running room still relays, both ways, and nobody left it.
    void expectRoomUndisturbed() {
        // b_ keeps its events from earlier rounds, so a new one shows only as growth over this
        // count.
        std::size_t before = b_->heard.events.size();
        ASSERT_TRUE(a_->client.raiseEvent(4, RoomValue(RoomValue::Array{1.0f, 2.0f})));
        ASSERT_TRUE(b_->client.raiseEvent(7, RoomValue(true)));
        EXPECT_TRUE(pumpUntil({&a_->client, &b_->client},
                              [&] { return b_->heard.events.size() > before && !a_->heard.events.empty(); }));
        EXPECT_TRUE(a_->client.inRoom());
        EXPECT_TRUE(b_->client.inRoom());
        EXPECT_EQ(a_->client.room()->players.size(), 2u);
        EXPECT_FALSE(a_->heard.heard("disconnected"));
    }
    std::unique_ptr<TestClient> a_, b_;
};

// Builds one msgpack message by hand, so a test can send shapes that sendArray would not make. The
// result carries its length, so zero bytes inside survive.
std::string packed(const std::function<void(rooms::Packer&)>& fill) {
    msgpack::sbuffer b;
    rooms::Packer p(b);
    fill(p);
    return {b.data(), b.size()};
}

TEST_F(RoomDefenceTest, BadClientsAreDisconnectedWithTheReason) {
    const int raise = static_cast<int>(Request::RaiseEvent);
    struct Case {
        const char* name;
        bool sayHello;
        bool ownRoom;  // the offender first makes a room of its own (it is actor 1 there)
        std::function<void(RawPeer&)> offend;
        DisconnectReason reason;
    };
    const Case cases[] = {
        {"not msgpack", true, false, [](RawPeer& p) { p.sendBytes("\xc1\xc1\xc1"); }, DisconnectReason::MalformedMessage},
        {"not an array", true, false, [](RawPeer& p) { p.sendBytes(packed([](auto& k) { k.pack(8); })); },
         DisconnectReason::MalformedMessage},
        {"trailing bytes", true, false,
         [](RawPeer& p) {
             p.sendBytes(packed([](auto& k) {
                 k.pack_array(1);
                 k.pack(static_cast<int>(Request::JoinRandom));
                 k.pack_nil();
             }));
         },
         DisconnectReason::MalformedMessage},
        {"wrong field type", true, true, [&](RawPeer& p) { p.sendArray(raise, "four", 0, 1); },
         DisconnectReason::MalformedMessage},
        {"unknown receiver group", true, true, [&](RawPeer& p) { p.sendArray(raise, 4, 9, 1); },
         DisconnectReason::MalformedMessage},
        {"map inside a payload", true, true,
         [&](RawPeer& p) {
             p.sendBytes(packed([&](auto& k) {
                 k.pack_array(4);
                 k.pack(raise);
                 k.pack(4);
                 k.pack(0);
                 k.pack_map(1);
                 k.pack("x");
                 k.pack(1);
             }));
         },
         DisconnectReason::MalformedMessage},
        {"hostile length prefix", true, false, [](RawPeer& p) { p.sendBytes(std::string("\xdd\xff\xff\xff\xff", 5)); },
         DisconnectReason::MalformedMessage},
        {"request before hello", false, false, [](RawPeer& p) { p.sendArray(static_cast<int>(Request::JoinRandom)); },
         DisconnectReason::MalformedMessage},
        {"unknown request", true, false, [](RawPeer& p) { p.sendArray(77); }, DisconnectReason::MalformedMessage},
        {"oversized", true, true,
         [&](RawPeer& p) { p.sendArray(raise, 4, 0, std::string(8000, 'x')); },
         DisconnectReason::OversizedMessage},
        {"a sender of its own on an event", true, true, [&](RawPeer& p) { p.sendArray(raise, 4, 0, 1, 2); },
         DisconnectReason::MalformedMessage},
        {"another actor's properties", true, true,
         [](RawPeer& p) {
             p.sendBytes(packed([](auto& k) {
                 k.pack_array(3);
                 k.pack(static_cast<int>(Request::SetPlayerProps));
                 k.pack(2);  // it is actor 1
                 k.pack_map(1);
                 k.pack("Flag");
                 k.pack(3);
             }));
         },
         DisconnectReason::Forged},
        {"flooding events", true, true,
         [&](RawPeer& p) {
             for (int i = 0; i < 1300; ++i) p.sendArray(raise, 5, 0, i);
         },
         DisconnectReason::Flooding},
        {"flooding property writes", true, true,
         [](RawPeer& p) {
             for (int i = 0; i < 200; ++i)
                 p.sendBytes(packed([&](auto& k) {
                     k.pack_array(2);
                     k.pack(static_cast<int>(Request::SetRoomProps));
                     k.pack_map(1);
                     k.pack("n");
                     k.pack(i);
                 }));
         },
         DisconnectReason::Flooding},
        {"a nickname that is not UTF-8", false, false,
         [](RawPeer& p) { p.sendArray(static_cast<int>(Request::Hello), rooms::kProtocolVersion, "1", "Ana\xc3("); },
         DisconnectReason::MalformedMessage},
        {"a new nickname that is not UTF-8", true, false,
         [](RawPeer& p) { p.sendArray(static_cast<int>(Request::SetNickname), "\xed\xa0\x80"); },  // a surrogate
         DisconnectReason::MalformedMessage},
        {"a player name property that is not UTF-8", true, false,
         [](RawPeer& p) {
             p.sendBytes(packed([](auto& k) {
                 k.pack_array(3);
                 k.pack(static_cast<int>(Request::SetPlayerProps));
                 k.pack(0);
                 k.pack_map(1);
                 k.pack("PlayerName");
                 k.pack("\xff\xfe");
             }));
         },
         DisconnectReason::MalformedMessage},
        {"NaN in an event", true, true,
         [&](RawPeer& p) {
             p.sendBytes(packed([&](auto& k) {
                 k.pack_array(4);
                 k.pack(raise);
                 k.pack(4);
                 k.pack(0);
                 k.pack_array(3);
                 k.float32(1.0f);
                 k.float32(std::nanf(""));
                 k.float32(0.0f);
             }));
         },
         DisconnectReason::MalformedMessage},
        {"an infinite room property", true, true,
         [](RawPeer& p) {
             p.sendBytes(packed([](auto& k) {
                 k.pack_array(2);
                 k.pack(static_cast<int>(Request::SetRoomProps));
                 k.pack_map(1);
                 k.pack("storeTime");
                 k.float64(HUGE_VAL);
             }));
         },
         DisconnectReason::MalformedMessage},
        {"other protocol", false, false,
         [](RawPeer& p) { p.sendArray(static_cast<int>(Request::Hello), 99, "1", "x"); },
         DisconnectReason::ProtocolMismatch},
        {"never says hello", false, false, [](RawPeer&) {}, DisconnectReason::HelloTimeout},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RawPeer bad(port_);
        // The match goes on meanwhile: its clients are serviced as every frame would.
        auto badUntil = [&](const std::function<bool()>& done) {
            return pumpUntil({&a_->client, &b_->client}, done, 3, [&] { bad.service(); });
        };
        ASSERT_TRUE(badUntil([&] { return bad.connected(); }));
        if (k.sayHello) bad.hello();
        if (k.ownRoom) {
            bad.sendArray(static_cast<int>(Request::CreateRoom), false);
            ASSERT_TRUE(badUntil([&] { return bad.received().size() >= 2; }));  // welcome, joined
        }
        k.offend(bad);
        ASSERT_TRUE(badUntil([&] { return bad.disconnected(); }));
        EXPECT_EQ(bad.disconnectData(), static_cast<uint32_t>(k.reason));
        expectRoomUndisturbed();
    }
}

TEST_F(RoomDefenceTest, StrayDatagramsAreIgnored) {
    // A plain UDP socket skips the room protocol altogether, so these datagrams belong to no
    // connected peer.
    int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // From an empty datagram up to 9000 bytes. The zero bytes are built by count, since a literal
    // would end at the first one.
    const std::string junk[] = {"", "x", std::string(4, '\0'), std::string(1400, '\xff'), std::string(9000, 'A')};
    for (const auto& d : junk)
        ::sendto(sock, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(sock);
    // Nothing comes back for stray datagrams, so the running room is the only evidence to look at.
    expectRoomUndisturbed();
}

TEST_F(RoomDefenceTest, AClientKilledWithoutGoodbyeIsNoticedByItsPartner) {
    // A second room beside the pair's, so that the loss of a member can be watched from inside it.
    auto c = host("Carla", /*isPrivate*/ true);
    RawPeer doomed(port_);
    ASSERT_TRUE(pumpUntil({&c->client, &a_->client, &b_->client}, [&] { return doomed.connected(); }, 3,
                          [&] { doomed.service(); }));
    doomed.hello("1", "Doomed");
    doomed.sendArray(static_cast<int>(Request::JoinByCode), c->client.room()->name);
    ASSERT_TRUE(pumpUntil({&c->client, &a_->client, &b_->client}, [&] { return c->heard.heard("entered Doomed"); }, 3, [&] { doomed.service(); }));
    // The peer goes without a disconnect message, so the service can only notice its silence. The
    // partner therefore logs "lost", where an orderly exit logs "left".
    doomed.vanish();
    ASSERT_TRUE(pumpUntil({&c->client, &a_->client, &b_->client}, [&] { return c->heard.heard("lost Doomed"); }, 4));
    // The room outlives its lost member and the host keeps her role.
    EXPECT_TRUE(c->client.isMasterClient());
    expectRoomUndisturbed();
}

TEST_F(RoomDefenceTest, AFloodingRoomClientIsToldWhy) {
    auto c = host("Carla");
    // The events are raised without pumping in between, so they go out as one burst.
    for (int i = 0; i < 1200; ++i) c->client.raiseEvent(5, RoomValue(i));
    ASSERT_TRUE(pumpUntil({&c->client, &a_->client, &b_->client}, [&] { return c->heard.heard("disconnected"); }));
    // The regular client turns the numeric reason into text that a player can be shown.
    EXPECT_EQ(c->heard.disconnectReason, "too many messages");
    // Unlike a failed join, which leaves the client connected, flooding ends the connection.
    EXPECT_EQ(c->client.state(), RoomClientState::Disconnected);
    expectRoomUndisturbed();
}

}  // namespace
}  // namespace room_test
