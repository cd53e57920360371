#pragma once
// A bare TCP connection to the service from a chosen loopback address, for requests no HTTP
// client would send and for callers that send slowly or not at all.
#include <string>

namespace cloudtest {

class RawConnection {
public:
    RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // The status code of the next answer head that arrives within the time; 0 when the service
    // closed the connection without answering, -1 when nothing came.
    int answer(int timeoutMs = 5000);
    // True when the service closed the connection within the time.
    bool closedWithin(int timeoutMs);

private:
    int fd_ = -1;
    std::string received_;
};

}  // namespace cloudtest
