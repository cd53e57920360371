// An attacker on loopback against a running room service, and the honest players beside it:
//   squat  one address (127.0.0.2) opens N connections that say hello and then only answer
//          ENet's pings; then 10 honest players (127.0.0.1) try to get into a room
//   guess  one address tries wrong private codes as fast as the service answers, reconnecting
//          whenever it is disconnected; prints the wrong codes answered per second
//   churn  one address connects, says hello and goes, over and over (the service's log lines
//          are counted by the script that started it)
// Every run is bounded in time. See bench/server/rooms/run-abuse for the before/after sweep.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>
#include <httplib.h>

#include "online/room_client.h"
#include "platform/log/log.h"
#include "server/rooms/protocol/enet_init.h"
#include "server/rooms/protocol/wire.h"

namespace {

using namespace pitchflick;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Options {
    std::string mode = "squat";
    uint16_t port = 0;
    int silent = 5595;
    int honest = 10;
    double seconds = 10;         // guess and churn: how long
    double waitBefore = 12;      // squat: the connect storm's own losses are retaken meanwhile
    std::string attacker = "127.0.0.2";
    int httpPort = -1;           // the service's side port: its own count of clients
};

// The service's own count of its clients (-1 without a side port).
long servicePeers(const Options& o) {
    if (o.httpPort <= 0) return -1;
    httplib::Client side("127.0.0.1", o.httpPort);
    auto r = side.Get("/metrics");
    if (!r) return -1;
    const std::string key = "\npitchflick_rooms_peers ";
    auto at = r->body.find(key);
    return at == std::string::npos ? -1 : std::stol(r->body.substr(at + key.size()));
}

std::string packed(const std::function<void(rooms::Packer&)>& fill) {
    msgpack::sbuffer b;
    rooms::Packer p(b);
    fill(p);
    return {b.data(), b.size()};
}

const std::string& helloBytes() {
    static const std::string bytes = packed([](auto& p) {
        p.pack_array(4);
        p.pack(static_cast<int>(rooms::Request::Hello));
        p.pack(rooms::kProtocolVersion);
        p.pack("1");
        p.pack("squat");
    });
    return bytes;
}

void send(ENetPeer* peer, const std::string& bytes) {
    enet_peer_send(peer, rooms::kReliableChannel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

// Many ENet hosts bound to the attacker's address, many peers each: distinct source ports, so
// the kernel spreads them over the service's loops as it would real clients. Its own threads
// answer the pings, so the service never sees it fall behind.
class Swarm {
public:
    Swarm(const std::string& from, uint16_t port, int connections, int threads = 4, int perHost = 64) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from.c_str());
        enet_address_set_host_ip(&to_, "127.0.0.1");
        to_.port = port;
        for (int left = connections; left > 0; left -= perHost) {
            int n = std::min(left, perHost);
            ENetHost* h = enet_host_create(&local, n, rooms::kChannelCount, 0, 0);
            if (!h) throw std::runtime_error("cannot bind an attacker socket on " + from);
            // Room for the service's answers to a whole host's connects at once.
            enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
            for (int i = 0; i < n; ++i) enet_host_connect(h, &to_, rooms::kChannelCount, 0);
            hosts_.push_back(h);
        }
        for (int t = 0; t < threads; ++t)
            threads_.emplace_back([this, t, threads] {
                while (!stop_) {
                    for (std::size_t i = t; i < hosts_.size(); i += threads) service(hosts_[i]);
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            });
    }
    ~Swarm() {
        stop_ = true;
        for (auto& t : threads_) t.join();
        for (auto* h : hosts_) enet_host_destroy(h);
    }
    int held() const { return held_; }
    int lost() const { return lost_; }

private:
    // Says hello on every new connection and tries again for every slot it loses, so the
    // pressure stays at the number asked for.
    void service(ENetHost* h) {
        ENetEvent ev;
        while (enet_host_service(h, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                // Notices a lost slot as soon as the service gives it up, and takes it again.
                enet_peer_timeout(ev.peer, 0, 5000, 5000);
                ev.peer->data = this;
                ++held_;
                send(ev.peer, helloBytes());
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                if (ev.peer->data) {
                    --held_;
                    ++lost_;
                }
                ev.peer->data = nullptr;
                enet_host_connect(h, &to_, rooms::kChannelCount, 0);
            }
        }
    }

    std::vector<ENetHost*> hosts_;
    ENetAddress to_{};
    std::atomic<int> held_{0}, lost_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

int squat(const Options& o) {
    auto start = Clock::now();
    Swarm swarm(o.attacker, o.port, o.silent);
    // Until the attempts have settled: every connection either in or given up by ENet.
    int last = -1;
    auto settled = Clock::now();
    while (since(start) < 30) {
        int held = swarm.held();
        if (held != last) {
            last = held;
            settled = Clock::now();
        } else if (since(settled) > 2 && since(start) > 6) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int heldAtStart = swarm.held();
    for (auto waited = Clock::now(); since(waited) < o.waitBefore;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int heldBeforeHonest = swarm.held();
    long serviceHeld = servicePeers(o);

    // The honest players: half make rooms, the other half join at random.
    std::vector<std::unique_ptr<online::RoomClient>> players;
    for (int i = 0; i < o.honest; ++i) {
        online::RoomClientSettings s;
        s.port = o.port;
        players.push_back(std::make_unique<online::RoomClient>(s));
        players.back()->setNickName("Honest" + std::to_string(i));
        players.back()->connect("1");
    }
    std::vector<bool> asked(players.size(), false);
    auto honestStart = Clock::now();
    while (since(honestStart) < 8) {
        bool allDone = true;
        for (std::size_t i = 0; i < players.size(); ++i) {
            auto& p = *players[i];
            p.service();
            if (p.isConnected() && !asked[i]) {
                asked[i] = true;
                if (i % 2 == 0) p.createRoom();
                else p.joinRandomRoom();
            }
            // A joiner who found no room yet makes one: it got in all the same.
            if (p.state() == online::RoomClientState::ConnectedToMaster && asked[i]) p.createRoom();
            if (!p.inRoom() && p.state() != online::RoomClientState::Disconnected) allDone = false;
        }
        if (allDone) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int inRoom = 0;
    for (auto& p : players) inRoom += p->inRoom() ? 1 : 0;
    std::printf("squat silent=%d held_after_connect=%d held_when_players_came=%d (service counts %ld) "
                "attempts_lost=%d honest_in_room=%d/%d honest_seconds=%.1f\n",
                o.silent, heldAtStart, heldBeforeHonest, serviceHeld, swarm.lost(), inRoom, o.honest,
                since(honestStart));
    return 0;
}

int guess(const Options& o) {
    // Sixteen connections, each guessing one code at a time and reconnecting when dropped.
    constexpr int kConnections = 16;
    std::vector<std::unique_ptr<online::RoomClient>> clients;
    online::RoomClientSettings s;
    s.port = o.port;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<online::RoomClient>(s));
        clients.back()->connect("1");
    }
    uint64_t answered = 0, disconnects = 0, n = 0;
    std::vector<online::RoomClientState> previous(kConnections, online::RoomClientState::Disconnected);
    auto start = Clock::now();
    while (since(start) < o.seconds) {
        for (int i = 0; i < kConnections; ++i) {
            auto& c = *clients[i];
            c.service();
            auto st = c.state();
            if (previous[i] == online::RoomClientState::Joining && st == online::RoomClientState::ConnectedToMaster)
                ++answered;
            if (previous[i] != online::RoomClientState::Disconnected && st == online::RoomClientState::Disconnected)
                ++disconnects;
            if (st == online::RoomClientState::ConnectedToMaster) {
                char code[8];
                std::snprintf(code, sizeof code, "%06llu", static_cast<unsigned long long>(n++ % 1000000));
                c.joinRoom(code);  // digits 0 and 1 are never in a code: always wrong
            } else if (st == online::RoomClientState::Disconnected) {
                c.connect("1");
            }
            previous[i] = c.state();
        }
    }
    double t = since(start);
    std::printf("guess seconds=%.1f wrong_codes_answered=%llu per_second=%.1f disconnects=%llu\n", t,
                static_cast<unsigned long long>(answered), answered / t, static_cast<unsigned long long>(disconnects));
    return 0;
}

int churn(const Options& o) {
    ENetAddress local{};
    enet_address_set_host_ip(&local, o.attacker.c_str());
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = o.port;
    ENetHost* h = enet_host_create(&local, 256, rooms::kChannelCount, 0, 0);
    if (!h) throw std::runtime_error("cannot bind an attacker socket");
    uint64_t cycles = 0;
    auto start = Clock::now();
    auto nextConnect = Clock::now();
    while (since(start) < o.seconds) {
        // A steady stream of a few hundred connections a second.
        if (Clock::now() >= nextConnect) {
            enet_host_connect(h, &to, rooms::kChannelCount, 0);
            nextConnect += std::chrono::microseconds(2000);
        }
        ENetEvent ev;
        while (enet_host_service(h, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                send(ev.peer, helloBytes());
                enet_host_flush(h);
                enet_peer_disconnect_later(ev.peer, 0);
                ++cycles;
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(ev.packet);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    enet_host_destroy(h);
    std::printf("churn seconds=%.1f connections=%llu per_second=%.0f\n", since(start),
                static_cast<unsigned long long>(cycles), cycles / since(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    pf::log::setConsoleEnabled(false);
    rooms::ensureEnetInitialised();
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--mode") o.mode = v;
        else if (a == "--port") o.port = static_cast<uint16_t>(std::stoi(v));
        else if (a == "--silent") o.silent = std::stoi(v);
        else if (a == "--honest") o.honest = std::stoi(v);
        else if (a == "--seconds") o.seconds = std::stod(v);
        else if (a == "--wait") o.waitBefore = std::stod(v);
        else if (a == "--attacker") o.attacker = v;
        else if (a == "--http-port") o.httpPort = std::stoi(v);
        else {
            std::cerr << "rooms_abuse: unknown option " << a << "\n";
            return 2;
        }
    }
    if (o.port == 0) {
        std::cerr << "usage: rooms_abuse --port N [--mode squat|guess|churn] [--silent N] [--honest N] "
                     "[--seconds S] [--wait S] [--attacker 127.0.0.X]\n";
        return 2;
    }
    if (o.attacker.rfind("127.", 0) != 0) {
        std::cerr << "rooms_abuse: the attacker stays on loopback (127.0.0.X)\n";
        return 2;
    }
    o.seconds = std::min(o.seconds, 60.0);
    o.waitBefore = std::min(o.waitBefore, 60.0);
    try {
        if (o.mode == "squat") return squat(o);
        if (o.mode == "guess") return guess(o);
        if (o.mode == "churn") return churn(o);
    } catch (const std::exception& e) {
        std::cerr << "rooms_abuse: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "rooms_abuse: unknown mode " << o.mode << "\n";
    return 2;
}
