// The client's state machine: refusals, timeouts and reasons, against a silent or a half-made
// service.
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

using rooms::Notice;

// Accepts ENet connections and, when asked, welcomes; answers nothing else.
class MuteService {
public:
    // With `welcome` false a client gets its ENet connection but no reply to Hello, so only its
    // own timeout can end the attempt.
    explicit MuteService(bool welcome) : welcome_(welcome) {
        rooms::ensureEnetInitialised();
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        // Port 0 lets the system pick a free port; the real number is read back from the bound
        // socket below.
        a.port = 0;
        host_ = enet_host_create(&a, 4, rooms::kChannelCount, 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
    }
    ~MuteService() { enet_host_destroy(host_); }
    uint16_t port() const { return port_; }
    // Never blocks: a timeout of 0 drains what has arrived and returns. The tests pass this as the
    // last argument of pumpUntil, so client and service take turns on one thread.
    void service() {
        ENetEvent ev;
        while (enet_host_service(host_, &ev, 0) > 0) {
            // Only a receive event carries a packet to decode and destroy; connects and
            // disconnects are skipped.
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            auto m = rooms::decodeMessage(reinterpret_cast<char*>(ev.packet->data), ev.packet->dataLength);
            if (welcome_ && m.type == static_cast<int>(rooms::Request::Hello)) {
                msgpack::sbuffer b;
                rooms::Packer p(b);
                p.pack_array(2);
                p.pack(static_cast<int>(Notice::Welcome));
                p.float64(1.0);
                // ENet copies the bytes into the packet here, so `b` may go out of scope, and a
                // queued packet belongs to ENet. The received one stays ours and is destroyed
                // below, answered or not.
                enet_peer_send(ev.peer, 0, enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            enet_packet_destroy(ev.packet);
        }
        // Sends the queued Welcome now instead of leaving it for the next service() call.
        enet_host_flush(host_);
    }

private:
    bool welcome_;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
};

// Both limits stay well under the 2 that the tests give pumpUntil, so the client's own timeout
// fires before the test gives up.
RoomClientSettings quick(uint16_t port) {
    RoomClientSettings s = TestClient::settingsFor(port);
    s.connectTimeoutSeconds = 0.4;
    s.requestTimeoutSeconds = 0.4;
    return s;
}

// connect() returns true in both cases, even when the hook refuses; the failure arrives later
// through the disconnected callback, and lastError() holds the same text.
TEST(RoomClient, ConnectFailuresComeBackWithAReason) {
    pf::log::setConsoleEnabled(false);
    MuteService silent(/*welcome*/ false);
    struct Case {
        const char* name;
        RoomClientSettings settings;
        const char* reasonStart;
    };
    // Uses the same silent port as the other case, so a reason starting with the hook's text shows
    // that the hook, not the timeout, ended the attempt.
    RoomClientSettings refused = quick(silent.port());
    refused.beforeConnect = [] { return std::string("cannot start the local room service: port taken"); };
    const Case cases[] = {
        {"service never welcomes", quick(silent.port()), "timed out connecting to the room service at 127.0.0.1:"},
        {"start-up hook refuses", refused, "cannot start the local room service"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RoomClient client(k.settings);
        Recorder heard;
        client.addListener(&heard);
        ASSERT_TRUE(client.connect("1"));
        ASSERT_TRUE(pumpUntil({&client}, [&] { return heard.heard("disconnected"); }, 2, [&] { silent.service(); }));
        // rfind(text, 0) == 0 tests for a prefix. The timeout reason goes on with a port that
        // differs from run to run, so only its start is compared.
        EXPECT_EQ(heard.disconnectReason.rfind(k.reasonStart, 0), 0u) << heard.disconnectReason;
        EXPECT_EQ(client.lastError(), heard.disconnectReason);
        EXPECT_EQ(client.state(), RoomClientState::Disconnected);
        EXPECT_FALSE(heard.heard("connected"));
        // `heard` is declared after `client` and so destroyed first; it must unregister while it
        // still exists.
        client.removeListener(&heard);
    }
}

// The service welcomes but ignores the join, so the request expires after 0.4 s. Only the request
// fails: the client falls back from Joining to ConnectedToMaster and is not disconnected.
TEST(RoomClient, UnansweredRequestsTimeOutBackToTheMasterServer) {
    pf::log::setConsoleEnabled(false);
    MuteService service(/*welcome*/ true);
    RoomClient client(quick(service.port()));
    Recorder heard;
    client.addListener(&heard);
    ASSERT_TRUE(client.connect("1"));
    ASSERT_TRUE(pumpUntil({&client}, [&] { return client.isConnected(); }, 2, [&] { service.service(); }));
    EXPECT_GT(client.networkTime(), 0.0);

    ASSERT_TRUE(client.joinRandomRoom());
    // The state changes inside the call, before anything is pumped.
    EXPECT_EQ(client.state(), RoomClientState::Joining);
    ASSERT_TRUE(pumpUntil({&client}, [&] { return heard.heard("join random failed"); }, 2, [&] { service.service(); }));
    EXPECT_EQ(heard.failure, "the room service did not answer in time");
    EXPECT_EQ(client.state(), RoomClientState::ConnectedToMaster);
    client.removeListener(&heard);
}

TEST(RoomClient, OperationsOutOfTurnAreRefusedWithTheReason) {
    // No service is needed at this port: each call below is refused before the client tries to
    // reach it.
    RoomClient client(quick(1));
    struct Case {
        const char* name;
        std::function<bool()> call;
        const char* error;
    };
    const Case cases[] = {
        {"join before connecting", [&] { return client.joinRandomRoom(); }, "joinRandomRoom: not possible while Disconnected"},
        {"create before connecting", [&] { return client.createRoom(); }, "createRoom: not possible while Disconnected"},
        {"event outside a room", [&] { return client.raiseEvent(1, RoomValue()); }, "raiseEvent: not in a room"},
        {"room property outside a room", [&] { return client.setRoomProperties({{"a", 1}}); },
         "setRoomProperties: not in a room"},
        {"scene load outside a room", [&] { return client.loadLevel("Game-v3-sc"); }, "loadLevel: not in a room"},
        {"leave outside a room", [&] { return client.leaveRoom(); }, "leaveRoom: not in a room"},
        {"empty game version", [&] { return client.connect(""); }, "connect: the game version must have 1 to 32 bytes"},
    };
    // The cases share one client, so each also relies on the earlier refusals having left it
    // Disconnected.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(k.call());
        EXPECT_EQ(client.lastError(), k.error);
    }
    // Player properties wait for the connection instead of failing.
    client.setPlayerProperties({{"Flag", 4}});
    EXPECT_EQ(client.playerProperties().at("Flag").asInt32(), 4);
}

TEST(RoomClient, AListenerMayLeaveDuringACallback) {
    // Components unregister when a scene load destroys them, which can happen inside a callback.
    pf::log::setConsoleEnabled(false);
    // Declared before the client, so the server outlives it when the test ends.
    auto server = std::make_unique<rooms::RoomServer>(testOptions(), quietLog());
    server->start();
    RoomClient client(TestClient::settingsFor(server->udpPort()));
    // Records the event first, then removes itself while the client is still notifying its
    // listeners.
    struct Leaver : Recorder {
        RoomClient* client = nullptr;
        void onConnectedToMaster() override {
            Recorder::onConnectedToMaster();
            client->removeListener(this);
        }
    } first;
    Recorder second;
    first.client = &client;
    // The leaver registers first, so its removal happens before `second` has been told; `second`
    // must still hear the same event.
    client.addListener(&first);
    client.addListener(&second);
    ASSERT_TRUE(client.connect("1"));
    ASSERT_TRUE(pumpUntil({&client}, [&] { return second.heard("connected"); }));
    EXPECT_TRUE(first.heard("connected"));
    client.disconnect();
    ASSERT_TRUE(pumpUntil({&client}, [&] { return second.heard("disconnected"); }));
    // The leaver heard the connection but nothing after its removal.
    EXPECT_FALSE(first.heard("disconnected"));
    EXPECT_EQ(second.disconnectReason, "disconnected");
    client.removeListener(&second);
}

}  // namespace
}  // namespace room_test
