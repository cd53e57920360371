#pragma once
// A room service on a free loopback port of its own, clients that record what they hear, and a
// raw peer that sends whatever bytes a test wants.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>
#include <spdlog/sinks/null_sink.h>

#include "online/room_client.h"
#include "platform/log/log.h"
#include "server/rooms/protocol/enet_init.h"
#include "server/rooms/protocol/wire.h"
#include "server/rooms/room_server.h"

namespace room_test {

using namespace pitchflick;
using namespace pitchflick::online;

// Built directly and not through spdlog's registry, so every test can create a logger of the same
// name without a clash.
inline std::shared_ptr<spdlog::logger> quietLog() {
    return std::make_shared<spdlog::logger>("rooms-test", std::make_shared<spdlog::sinks::null_sink_mt>());
}

inline rooms::RoomServerOptions testOptions() {
    rooms::RoomServerOptions o;
    o.port = 0;  // never the default port: a running game may hold it
    o.httpPort = -1;
    o.peerTimeoutMs = 1000;
    o.helloTimeoutMs = 500;
    o.maxPerAddress = 0;  // every test client comes from 127.0.0.1
    o.rejoinGraceMs = 500;  // a lost player's seat is given up soon after it is noticed
    return o;
}

// Everything a client heard, in order, as short lines ("joined", "event 4 from 1", ...).
struct Recorder : RoomListener {
    // Events, scenes and property changes go to their own lists and add no line here, so the log
    // does not show their order relative to joins and leaves.
    std::vector<std::string> log;
    std::vector<RoomProperties> roomChanges;
    std::vector<std::pair<int, RoomProperties>> playerChanges;
    struct Event {
        uint8_t code;
        RoomValue payload;
        int sender;
    };
    std::vector<Event> events;
    std::vector<std::string> scenes;
    std::string disconnectReason;
    // Holds the latest reason only; the line added to `log` beside it tells which request failed.
    std::string failure;

    // Matches a whole line anywhere in the log. Nothing here clears the log, so an earlier
    // occurrence also satisfies a later wait.
    bool heard(const std::string& line) const {
        for (auto& l : log)
            if (l == line) return true;
        return false;
    }
    void onConnectedToMaster() override { log.push_back("connected"); }
    void onDisconnected(const std::string& r) override {
        log.push_back("disconnected");
        disconnectReason = r;
    }
    void onJoinedRoom() override { log.push_back("joined"); }
    void onJoinRandomFailed(const std::string& r) override {
        log.push_back("join random failed");
        failure = r;
    }
    void onCreateRoomFailed(const std::string& r) override {
        log.push_back("create failed");
        failure = r;
    }
    void onJoinRoomFailed(const std::string& r) override {
        log.push_back("join failed");
        failure = r;
    }
    void onLeftRoom() override { log.push_back("left"); }
    void onOperationFailed(const std::string& op, const std::string& r) override {
        log.push_back(op + " failed");
        failure = r;
    }
    void onPlayerEnteredRoom(const RoomPlayer& p) override { log.push_back("entered " + p.nickName); }
    void onPlayerLeftRoom(const RoomPlayer& p, bool disconnected) override {
        // "lost Bruno" is a dropped connection and "left Bruno" a departure; the client's own
        // leaving is logged as plain "left".
        log.push_back((disconnected ? "lost " : "left ") + p.nickName);
    }
    void onMasterClientSwitched(const RoomPlayer& p) override { log.push_back("master " + p.nickName); }
    void onRoomPropertiesChanged(const RoomProperties& c) override { roomChanges.push_back(c); }
    void onPlayerPropertiesChanged(const RoomPlayer& p, const RoomProperties& c) override {
        playerChanges.emplace_back(p.actorNumber, c);
    }
    void onEvent(uint8_t code, const RoomValue& payload, int sender) override {
        events.push_back({code, payload, sender});
    }
    void onLoadScene(const std::string& s) override { scenes.push_back(s); }
};

// A client and its recorder, on the fixture's server.
struct TestClient {
    RoomClient client;
    Recorder heard;
    TestClient(uint16_t port, const std::string& nick) : client(settingsFor(port)) {
        // The client is given the address of `heard`, so a TestClient has to stay where it was
        // built; the fixture passes them around by unique_ptr.
        client.addListener(&heard);
        client.setNickName(nick);
    }
    // Members are destroyed in reverse order, so `heard` goes before `client`. Removing the
    // listener first leaves the client no pointer to a dead recorder.
    ~TestClient() { client.removeListener(&heard); }
    static RoomClientSettings settingsFor(uint16_t port) {
        RoomClientSettings s;
        s.port = port;
        // Shorter than pumpUntil's default 3 seconds, so a failed connection can report its reason
        // before the wait gives up.
        s.connectTimeoutSeconds = 2;
        s.requestTimeoutSeconds = 2;
        s.peerTimeoutMs = 1000;
        return s;
    }
};

// Services every client (and the raw peers' hosts through `extra`) until `done` or the deadline.
inline bool pumpUntil(const std::vector<RoomClient*>& clients, const std::function<bool()>& done,
                      double seconds = 3.0, const std::function<void()>& extra = {}) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Clients are serviced before `done` is asked, so the condition sees fresh state. With zero or
    // negative `seconds` the loop does not run and the result is false, even if `done` would hold.
    while (std::chrono::steady_clock::now() < end) {
        for (auto* c : clients) c->service();
        if (extra) extra();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline void pumpFor(const std::vector<RoomClient*>& clients, double seconds) {
    // The condition is never true, so this runs for the full time. It suits checks that something
    // does not happen.
    pumpUntil(clients, [] { return false; }, seconds);
}

// An ENet peer with no manners: it sends exactly the bytes it is given.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) {
        rooms::ensureEnetInitialised();
        host_ = enet_host_create(nullptr, 1, rooms::kChannelCount, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        // This only starts the handshake; service() has to run until connected() turns true.
        peer_ = enet_host_connect(host_, &a, rooms::kChannelCount, 0);
    }
    ~RawPeer() {
        if (host_) enet_host_destroy(host_);
    }
    // Destroys the host without a goodbye, as a killed process would.
    void vanish() {
        // Destroying the host frees its peers as well, so both pointers are cleared. The
        // destructor and service() check for the null host, but sendBytes() does not and must not
        // be called afterwards.
        enet_host_destroy(host_);
        host_ = nullptr;
        peer_ = nullptr;
    }
    void sendBytes(const std::string& bytes, bool reliable = true) {
        // ENet copies the bytes here, so the string need not outlive the call.
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, reliable ? rooms::kReliableChannel : rooms::kUnreliableChannel, p);
        // Sends the queued packet now, without waiting for the next service().
        enet_host_flush(host_);
    }
    template <class... T>
    void sendArray(const T&... items) {
        msgpack::sbuffer b;
        rooms::Packer p(b);
        // The announced length must equal the number of items packed after it; sendArray(1, "a")
        // sends one MessagePack array of two elements.
        p.pack_array(sizeof...(T));
        (p.pack(items), ...);
        sendBytes(std::string(b.data(), b.size()));
    }
    void hello(const std::string& version = "1", const std::string& nick = "raw") {
        sendArray(static_cast<int>(rooms::Request::Hello), rooms::kProtocolVersion, version, nick);
    }
    void service() {
        if (!host_) return;
        ENetEvent ev;
        // A timeout of 0 drains what has already arrived and returns without blocking.
        while (enet_host_service(host_, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected_ = true;
                // The number the other side passed when disconnecting, or 0 when the connection
                // timed out.
                disconnectData_ = ev.data;
            }
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // Copied by length, so zero bytes survive, and before the packet is destroyed,
                // which is the receiver's duty in ENet.
                received_.emplace_back(reinterpret_cast<char*>(ev.packet->data), ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
            }
        }
    }
    bool connected() const { return connected_; }
    bool disconnected() const { return disconnected_; }
    uint32_t disconnectData() const { return disconnectData_; }
    const std::vector<std::string>& received() const { return received_; }
    ENetHost* host() { return host_; }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnected_ = false;
    uint32_t disconnectData_ = 0;
    std::vector<std::string> received_;
};

class RoomServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::log::setConsoleEnabled(false);
        // options() is called from SetUp and not from a constructor, so a derived fixture's
        // override takes effect.
        server_ = std::make_unique<rooms::RoomServer>(options(), quietLog());
        server_->start();
        // Read after start(), since the options ask for port 0 and the real number is known only
        // once the socket is bound.
        port_ = server_->udpPort();
    }
    void TearDown() override { server_.reset(); }
    virtual rooms::RoomServerOptions options() { return testOptions(); }

    std::unique_ptr<TestClient> connected(const std::string& nick, const std::string& version = "1") {
        auto c = std::make_unique<TestClient>(port_, nick);
        EXPECT_TRUE(c->client.connect(version));
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. On failure
        // the client is still returned, unconnected.
        EXPECT_TRUE(pumpUntil({&c->client}, [&] { return c->client.isConnected(); })) << c->heard.disconnectReason;
        return c;
    }
    // Creates a room (private or not) and waits for it.
    std::unique_ptr<TestClient> host(const std::string& nick, bool isPrivate = false) {
        auto c = connected(nick);
        EXPECT_TRUE(c->client.createRoom({isPrivate}));
        EXPECT_TRUE(pumpUntil({&c->client}, [&] { return c->client.inRoom(); }));
        return c;
    }
    // A host and a guest who met by random join.
    std::pair<std::unique_ptr<TestClient>, std::unique_ptr<TestClient>> pair() {
        // Ana's room must exist before Bruno asks for a random one.
        auto a = host("Ana");
        auto b = connected("Bruno");
        EXPECT_TRUE(b->client.joinRandomRoom());
        // Both sides are awaited: Bruno may be in the room before Ana has heard of it, and a test
        // that went on then would see her half-updated.
        EXPECT_TRUE(pumpUntil({&a->client, &b->client},
                              [&] { return b->client.inRoom() && a->heard.heard("entered Bruno"); }));
        return {std::move(a), std::move(b)};
    }

    std::unique_ptr<rooms::RoomServer> server_;
    uint16_t port_ = 0;
};

}  // namespace room_test
