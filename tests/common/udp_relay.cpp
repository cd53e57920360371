#include "tests/common/udp_relay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace relay_test {

namespace {
int loopbackSocket(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot open a UDP socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback UDP socket");
    }
    return fd;
}
uint64_t key(const sockaddr_in& a) { return (static_cast<uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port; }
}  // namespace

double RelayStats::p99LatenessMs() const {
    if (lateness.empty()) return 0;
    std::vector<double> v = lateness;
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(v.size() * 0.99)) - 1);
    std::nth_element(v.begin(), v.begin() + i, v.end());
    return v[i] * 1000.0;
}

double UdpRelay::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

UdpRelay::UdpRelay(RelaySettings settings) : settings_(settings), random_(settings.seed) {
    if (settings_.upstreamPort == 0) throw std::runtime_error("the relay needs the service's port");
    listenFd_ = loopbackSocket(settings_.listenPort);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.sin_port);
    upstream_.sin_family = AF_INET;
    upstream_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, whatever was asked
    upstream_.sin_port = htons(settings_.upstreamPort);
}

UdpRelay::~UdpRelay() {
    if (listenFd_ >= 0) ::close(listenFd_);
    for (auto& [fd, client] : clientByUpstream_) ::close(fd);
}

double UdpRelay::cut(double t) {
    const auto& lengths = settings_.cutSeconds;
    const double length =
        lengths.empty() ? 0 : lengths[std::min<std::size_t>(static_cast<std::size_t>(stats_.cuts), lengths.size() - 1)];
    cutUntil_ = t + length;
    inCut_ = true;
    ++stats_.cuts;
    return length;
}

int UdpRelay::upstreamFor(const sockaddr_in& client) {
    auto it = upstreamByClient_.find(key(client));
    if (it != upstreamByClient_.end()) return it->second;
    // Each client keeps its own port towards the service, as it would through a NAT.
    int fd = loopbackSocket(0);
    upstreamByClient_[key(client)] = fd;
    clientByUpstream_[fd] = client;
    return fd;
}

void UdpRelay::receive(int fd, bool fromClient, const sockaddr_in* client) {
    char buffer[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        const double t = now();
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
        if (cutActive(t)) {
            ++stats_.cutDropped;
            continue;
        }
        if (std::uniform_real_distribution<double>(0, 1)(random_) < settings_.loss) {
            ++stats_.dropped;
            continue;
        }
        const double delay =
            std::uniform_real_distribution<double>(settings_.minDelayMs, std::max(settings_.minDelayMs, settings_.maxDelayMs))(
                random_) / 1000.0;
        Pending p;
        p.at = t + delay;
        p.bytes.assign(buffer, static_cast<std::size_t>(n));
        p.up = fromClient;
        if (fromClient) {
            p.fd = upstreamFor(from);
            p.to = upstream_;
        } else {
            p.fd = listenFd_;
            p.to = *client;
        }
        pending_.push(std::move(p));
    }
}

void UdpRelay::deliverDue(double t) {
    while (!pending_.empty() && pending_.top().at <= t) {
        const Pending& p = pending_.top();
        if (cutActive(t)) {
            ++stats_.cutDropped;  // in flight when the link went
        } else {
            ::sendto(p.fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
            stats_.lateness.push_back(t - p.at);
            (p.up ? stats_.datagramsUp : stats_.datagramsDown)++;
            (p.up ? stats_.bytesUp : stats_.bytesDown) += p.bytes.size();
        }
        pending_.pop();
    }
}

void UdpRelay::runOnce(double maxWaitSeconds) {
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
    for (auto& [fd, client] : clientByUpstream_) fds.push_back({fd, POLLIN, 0});
    double t = now();
    double wait = maxWaitSeconds;
    if (!pending_.empty()) wait = std::min(wait, std::max(0.0, pending_.top().at - t));
    if (inCut_) wait = std::min(wait, std::max(0.0, cutUntil_ - t));
    ::poll(fds.data(), fds.size(), static_cast<int>(std::ceil(wait * 1000)));
    for (const auto& f : fds) {
        if (!(f.revents & POLLIN)) continue;
        if (f.fd == listenFd_) receive(f.fd, true, nullptr);
        else receive(f.fd, false, &clientByUpstream_.at(f.fd));
    }
    t = now();
    if (inCut_ && !cutActive(t)) {
        inCut_ = false;
        lastLinkBack = t;
    }
    deliverDue(t);
}

}  // namespace relay_test
