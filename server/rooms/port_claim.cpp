#include "server/rooms/port_claim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace pitchflick::rooms {

namespace {

std::string where(const std::string& bindAddress, uint16_t port) {
    return "UDP " + bindAddress + ":" + std::to_string(port);
}

// A plain bind, without SO_REUSEPORT: it fails while any socket holds the port.
void probePort(const std::string& bindAddress, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, bindAddress.c_str(), &a.sin_addr) != 1)
        throw std::runtime_error("cannot use bind address " + bindAddress);
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot create a UDP socket");
    int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int err = errno;
    ::close(fd);
    if (rc != 0)
        throw std::runtime_error("cannot listen on " + where(bindAddress, port) + ": " +
                                 (err == EADDRINUSE ? "another program is using it" : std::strerror(err)));
}

}  // namespace

PortClaim::PortClaim(const std::string& bindAddress, uint16_t udpPort, bool probe) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot create the port lock for " + where(bindAddress, udpPort));
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string name = "pitchflick-rooms/udp/" + bindAddress + ":" + std::to_string(udpPort);
    // A leading zero byte puts the name in the abstract namespace: no file, nothing left behind.
    std::memcpy(a.sun_path + 1, name.data(), std::min(name.size(), sizeof a.sun_path - 1));
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0) {
        int err = errno;
        ::close(fd);
        throw std::runtime_error("cannot listen on " + where(bindAddress, udpPort) + ": " +
                                 (err == EADDRINUSE ? "another pitchflick-rooms is serving it" : std::strerror(err)));
    }
    lockFd_ = fd;
    if (probe) {
        try {
            probePort(bindAddress, udpPort);
        } catch (...) {
            ::close(lockFd_);
            lockFd_ = -1;
            throw;
        }
    }
}

PortClaim::~PortClaim() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

PortClaim::PortClaim(PortClaim&& o) noexcept : lockFd_(std::exchange(o.lockFd_, -1)) {}

PortClaim& PortClaim::operator=(PortClaim&& o) noexcept {
    if (this != &o) {
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = std::exchange(o.lockFd_, -1);
    }
    return *this;
}

}  // namespace pitchflick::rooms
