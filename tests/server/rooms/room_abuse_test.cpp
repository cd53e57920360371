// What one address can do to the service: hold connections, sit silent, guess codes, take the
// port, flood the log. Each is bounded, and the players who do nothing wrong are left alone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include <spdlog/sinks/ostream_sink.h>

#include "server/rooms/log_throttle.h"
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

using rooms::DisconnectReason;
using rooms::Request;

// A fixture whose server takes the limits a test sets.
class RoomAbuseTest : public RoomServiceTest {
protected:
    void SetUp() override {}  // each test starts its server with its own limits
    void serve(const std::function<void(rooms::RoomServerOptions&)>& set) {
        limits_ = testOptions();
        set(limits_);
        RoomServiceTest::SetUp();
    }
    rooms::RoomServerOptions options() override { return limits_; }
    rooms::RoomServerOptions limits_;
};

TEST_F(RoomAbuseTest, OneAddressHoldsOnlyItsShareOfConnections) {
    serve([](auto& o) { o.maxPerAddress = 3; });
    std::vector<std::unique_ptr<TestClient>> held;
    for (int i = 0; i < 3; ++i) held.push_back(connected("P" + std::to_string(i)));
    for (auto& c : held) ASSERT_TRUE(c->client.isConnected());

    TestClient extra(port_, "Extra");
    ASSERT_TRUE(extra.client.connect("1"));
    ASSERT_TRUE(pumpUntil({&extra.client}, [&] { return extra.heard.heard("disconnected"); }));
    EXPECT_EQ(extra.heard.disconnectReason, "too many connections from this address");

    // A slot given back is a slot another connection from the address can take.
    held[0]->client.disconnect();
    ASSERT_TRUE(pumpUntil({&held[0]->client}, [&] { return held[0]->heard.heard("disconnected"); }));
    auto again = connected("Again");
    EXPECT_TRUE(again->client.isConnected());
    for (std::size_t i = 1; i < held.size(); ++i) EXPECT_FALSE(held[i]->heard.heard("disconnected"));
}

TEST_F(RoomAbuseTest, SilentClientsAreDroppedButNeverPlayersWhoMet) {
    // Just past the game's two seconds between clock samples.
    serve([](auto& o) { o.idleTimeoutMs = 2200; });
    const int create = static_cast<int>(Request::CreateRoom);
    RawPeer silent(port_), lonely(port_), metA(port_), metB(port_);
    std::vector<RawPeer*> raws = {&silent, &lonely, &metA, &metB};
    auto serviceRaws = [&] {
        for (auto* r : raws) r->service();
    };
    ASSERT_TRUE(pumpUntil({}, [&] {
        for (auto* r : raws)
            if (!r->connected()) return false;
        return true;
    }, 3, serviceRaws));
    for (auto* r : raws) r->hello();
    lonely.sendArray(create, true);
    metA.sendArray(create, false);
    ASSERT_TRUE(pumpUntil({}, [&] { return metA.received().size() >= 2; }, 3, serviceRaws));
    metB.sendArray(static_cast<int>(Request::JoinRandom));
    ASSERT_TRUE(pumpUntil({}, [&] { return metB.received().size() >= 2 && metA.received().size() >= 3; }, 3,
                          serviceRaws));  // welcome, joined; and the entry seen by the other
    // A player waiting alone in a room who keeps its clock in step is not idle.
    auto waiting = host("Waiting");

    ASSERT_TRUE(pumpUntil({&waiting->client}, [&] { return silent.disconnected() && lonely.disconnected(); }, 4,
                          serviceRaws));
    EXPECT_EQ(silent.disconnectData(), static_cast<uint32_t>(DisconnectReason::Idle));
    EXPECT_EQ(lonely.disconnectData(), static_cast<uint32_t>(DisconnectReason::Idle));
    pumpUntil({&waiting->client}, [] { return false; }, 1.0, serviceRaws);
    EXPECT_FALSE(metA.disconnected());
    EXPECT_FALSE(metB.disconnected());
    EXPECT_TRUE(waiting->client.inRoom());
}

TEST_F(RoomAbuseTest, CodeGuessersAreDisconnectedAndTheRightCodeStillWorks) {
    serve([](auto& o) {
        o.maxCodeFailures = 3;
        o.codeFailuresPerMinute = 5;
    });
    auto owner = host("Owner", /*isPrivate*/ true);
    const std::string code = owner->client.room()->name;

    // Tries wrong codes until the service answers otherwise; returns how many were answered.
    auto guess = [&](TestClient& c, int tries) {
        int answered = 0;
        for (int i = 0; i < tries; ++i) {
            c.heard.log.clear();
            EXPECT_TRUE(c.client.joinRoom("ZZZZZ" + std::to_string(i)));
            EXPECT_TRUE(pumpUntil({&c.client, &owner->client},
                                  [&] { return c.heard.heard("join failed") || c.heard.heard("disconnected"); }));
            if (c.heard.heard("disconnected")) break;
            EXPECT_EQ(c.heard.failure, "no room with this code");
            ++answered;
        }
        return answered;
    };
    auto first = connected("Guesser");
    EXPECT_EQ(guess(*first, 10), 2);  // the third wrong code disconnects
    EXPECT_EQ(first->heard.disconnectReason, "too many wrong room codes");

    // A fresh connection from the same address draws on what the address has left (2 of 5).
    auto second = connected("Guesser2");
    EXPECT_EQ(guess(*second, 10), 2);
    auto third = connected("Guesser3");
    EXPECT_EQ(guess(*third, 10), 0);
    EXPECT_EQ(third->heard.disconnectReason, "too many wrong room codes");

    // A friend behind the same address who has the code gets in.
    auto shareAddress = connected("Friend");
    ASSERT_TRUE(shareAddress->client.joinRoom(code));
    ASSERT_TRUE(pumpUntil({&shareAddress->client, &owner->client}, [&] { return shareAddress->client.inRoom(); }));
    EXPECT_TRUE(owner->heard.heard("entered Friend"));
}

TEST_F(RoomAbuseTest, APortInUseIsRefusedWithTheReason) {
    serve([](auto& o) {
        o.threads = 2;  // the loops share their port: the case that let a second service in
        o.httpPort = 0;
    });
    int foreign = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(foreign, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(foreign, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(foreign, reinterpret_cast<sockaddr*>(&a), &len);
    const uint16_t foreignPort = ntohs(a.sin_port);

    struct Case {
        const char* name;
        uint16_t udp;
        int http;
        const char* says;
    };
    const Case cases[] = {
        {"our UDP port", port_, -1, "another pitchflick-rooms is serving it"},
        {"another program's UDP port", foreignPort, -1, "another program is using it"},
        {"our HTTP port", 0, server_->httpPort(), "cannot listen on HTTP"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto o = testOptions();
        o.threads = 2;
        o.port = k.udp;
        o.httpPort = k.http;
        rooms::RoomServer second(o, quietLog());
        try {
            second.start();
            ADD_FAILURE() << "started beside the first";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
        }
    }
    ::close(foreign);
    // The first still serves, and once it stops its port is free for the next one.
    auto c = connected("Still");
    EXPECT_TRUE(c->client.isConnected());
    c.reset();
    uint16_t port = port_;
    server_.reset();
    auto o = testOptions();
    o.port = port;
    rooms::RoomServer next(o, quietLog());
    EXPECT_NO_THROW(next.start());
}

TEST_F(RoomAbuseTest, ANameTooLongIsCutBeforeACharacterNotThroughOne) {
    serve([](auto&) {});
    std::string name = "a";
    for (int i = 0; i < 33; ++i) name += "\xd8\xb9";  // 67 bytes: a cut at 64 would split a letter
    auto c = connected(name);
    ASSERT_TRUE(c->client.isConnected()) << c->heard.disconnectReason;
    auto other = host("Other", /*isPrivate*/ true);
    ASSERT_TRUE(c->client.joinRoom(other->client.room()->name));
    ASSERT_TRUE(pumpUntil({&c->client, &other->client}, [&] { return c->client.inRoom() && other->heard.log.size() > 2; }));
    EXPECT_TRUE(other->heard.heard("entered " + name.substr(0, 63)));
}

TEST(RoomLogThrottle, AFloodOfOneKindIsCountedAndEverythingElsePasses) {
    std::ostringstream out;
    auto target = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    target->set_pattern("%l %v");
    auto sink = std::make_shared<rooms::LogThrottleSink>(target, 3);
    auto t0 = spdlog::log_clock::now();
    auto line = [&](double at, spdlog::level::level_enum level, const std::string& text) {
        spdlog::details::log_msg m(std::chrono::time_point_cast<spdlog::log_clock::duration>(
                                       t0 + std::chrono::duration<double>(at)),
                                   {}, "rooms", level, text);
        sink->log(m);
    };
    for (int i = 0; i < 10; ++i) line(i * 0.1, spdlog::level::info, "event=hello session=" + std::to_string(i));
    line(1.5, spdlog::level::warn, "event=peer_kicked session=1 reason=flooding");
    line(1.6, spdlog::level::warn, "event=peer_kicked session=2 reason=idle");
    for (int i = 0; i < 5; ++i) line(2, spdlog::level::err, "event=handler_error n=" + std::to_string(i));
    line(3, spdlog::level::info, "event=hello session=99 nick=\"a\nlevel=error event=forged\"");
    line(11, spdlog::level::info, "event=hello session=100");
    sink->flush();

    const std::string expected =
        "info event=hello session=0\n"
        "info event=hello session=1\n"
        "info event=hello session=2\n"
        "warning event=peer_kicked session=1 reason=flooding\n"
        "warning event=peer_kicked session=2 reason=idle\n"
        "error event=handler_error n=0\n"
        "error event=handler_error n=1\n"
        "error event=handler_error n=2\n"
        "error event=handler_error n=3\n"
        "error event=handler_error n=4\n"
        "info event=log_suppressed kind=hello lines=8 seconds=10\n"
        "info event=hello session=100\n";
    EXPECT_EQ(out.str(), expected);

    // Below the burst a line with a control character in it still leaves as one line.
    std::ostringstream single;
    auto plain = std::make_shared<spdlog::sinks::ostream_sink_mt>(single);
    plain->set_pattern("%v");
    rooms::LogThrottleSink(plain, 0).log(
        spdlog::details::log_msg("rooms", spdlog::level::info, "event=hello nick=\"a\nlevel=error\""));
    EXPECT_EQ(single.str(), "event=hello nick=\"a\\x0alevel=error\"\n");
}

}  // namespace
}  // namespace room_test
