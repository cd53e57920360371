#pragma once
// The loops of one service share their UDP port (SO_REUSEPORT), which would let a second
// service bind beside the first and take half its clients. Before binding, a service claims the
// port: it holds a lock named after the address and port for as long as it serves, and checks
// with a bind of its own, without port sharing, that no other program holds the port.
#include <cstdint>
#include <string>

namespace pitchflick::rooms {

class PortClaim {
public:
    PortClaim() = default;
    // Throws std::runtime_error naming the port when another service holds the lock or
    // another program the port. `probe` also checks the port itself (before the loops bind).
    PortClaim(const std::string& bindAddress, uint16_t udpPort, bool probe);
    ~PortClaim();
    PortClaim(PortClaim&& o) noexcept;
    PortClaim& operator=(PortClaim&& o) noexcept;
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

    bool held() const { return lockFd_ >= 0; }

private:
    int lockFd_ = -1;  // an abstract local socket: the kernel frees its name when the process ends
};

}  // namespace pitchflick::rooms
