#pragma once
// A loopback UDP relay for testing games against a bad network: every datagram between the
// clients and the service waits a random delay (so datagrams overtake each other), a share of
// them is dropped, and the link can be cut both ways for a while. Loopback only, bounded in time.
#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace relay_test {

struct RelaySettings {
    uint16_t upstreamPort = 0;     // the service, on 127.0.0.1
    uint16_t listenPort = 0;       // 0 picks a free one
    double minDelayMs = 0, maxDelayMs = 0;  // each way, uniform
    double loss = 0;               // share of datagrams dropped, 0..1
    // Lengths of the cuts asked for with cut(), in order; the last one repeats.
    std::vector<double> cutSeconds{5};
    double maxSeconds = 600;       // the relay stops by itself after this
    uint64_t seed = 1;
};

struct RelayStats {
    uint64_t datagramsUp = 0, bytesUp = 0, datagramsDown = 0, bytesDown = 0;  // delivered
    uint64_t dropped = 0, cutDropped = 0;
    int cuts = 0;
    std::vector<double> lateness;  // seconds each delivery came after its intended time
    double p99LatenessMs() const;
};

class UdpRelay {
public:
    explicit UdpRelay(RelaySettings settings);  // throws std::runtime_error
    ~UdpRelay();
    uint16_t port() const { return port_; }
    // Runs until stop() or max seconds; `onCutEnded` hears the monotonic time the link came back.
    void runOnce(double maxWaitSeconds);
    // Cuts the link both ways from `now`; returns the cut's length in seconds.
    double cut(double now);
    bool cutActive(double now) const { return now < cutUntil_; }
    const RelayStats& stats() const { return stats_; }
    static double now();

private:
    struct Pending {
        double at;
        int fd;
        sockaddr_in to;
        std::string bytes;
        bool up;
        bool operator>(const Pending& o) const { return at > o.at; }
    };
    int upstreamFor(const sockaddr_in& client);
    void receive(int fd, bool fromClient, const sockaddr_in* client);
    void deliverDue(double now);

    RelaySettings settings_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    sockaddr_in upstream_{};
    std::map<uint64_t, int> upstreamByClient_;  // client address -> its own socket to the service
    std::map<int, sockaddr_in> clientByUpstream_;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending_;
    std::mt19937_64 random_;
    double cutUntil_ = 0;
    bool inCut_ = false;
    RelayStats stats_;

public:
    double lastLinkBack = 0;  // monotonic seconds of the end of the last cut
};

}  // namespace relay_test
