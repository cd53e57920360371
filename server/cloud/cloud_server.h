#pragma once
// The HTTP face of the service: its routes on the event-driven transport, plain or TLS.
#include <memory>
#include <string>
#include <thread>

#include "server/cloud/cloud_config.h"

namespace pitchflick::cloud {

class CloudServer {
public:
    // Opens the storage (running migrations) and indexes the image library; throws on failure.
    explicit CloudServer(CloudConfig config);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Binds and starts serving on a thread of its own; returns the bound port.
    int start();
    // Stops accepting, lets requests in flight finish, flushes pending mail. Idempotent.
    void stop();
    // Blocks until stop() (from another thread or a signal watcher).
    void wait();

    int port() const { return port_; }
    std::string baseUrl() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace pitchflick::cloud
