#pragma once
// Figures the room loop counts and the HTTP side port reads. The loop owns the counters; once a
// second it publishes a snapshot under a lock, so readers never slow the loop down.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/rooms/protocol/messages.h"

namespace pitchflick::rooms {

struct MetricsSnapshot {
    std::size_t rooms = 0;
    std::size_t peers = 0;
    double messagesInPerSecond = 0;
    double messagesOutPerSecond = 0;
    double bytesInPerSecond = 0;
    double bytesOutPerSecond = 0;
    // Time a relayed event spent inside the server, from its arrival to its send, over the
    // last second; zero when nothing was relayed.
    double relayLatencyP50Seconds = 0;
    double relayLatencyP99Seconds = 0;
    double relayLatencyMaxSeconds = 0;
    uint64_t messagesInTotal = 0;
    uint64_t messagesOutTotal = 0;
    uint64_t roomsCreatedTotal = 0;
    uint64_t connectionsTotal = 0;
    std::array<uint64_t, kDisconnectReasonCount> disconnectsByReason{};  // indexed by DisconnectReason
    double uptimeSeconds = 0;
};

class ServerMetrics {
public:
    // The loop threads.
    void messageIn(std::size_t bytes) {
        std::lock_guard lock(recordMutex_);
        ++inCount_;
        inBytes_ += bytes;
    }
    void messageOut(std::size_t bytes) {
        std::lock_guard lock(recordMutex_);
        ++outCount_;
        outBytes_ += bytes;
    }
    void relayLatency(double seconds);
    void roomCreated() {
        std::lock_guard lock(recordMutex_);
        ++roomsCreated_;
    }
    void connected() {
        std::lock_guard lock(recordMutex_);
        ++connections_;
    }
    void disconnected(DisconnectReason r);
    // Publishes when a second has passed since the last snapshot.
    void maybePublish(double now, std::size_t rooms, std::size_t peers);

    // Any thread.
    MetricsSnapshot snapshot() const;
    std::string prometheusText() const;

private:
    std::mutex recordMutex_;  // the counters below, written by every loop
    uint64_t inCount_ = 0, outCount_ = 0, inBytes_ = 0, outBytes_ = 0;
    uint64_t roomsCreated_ = 0, connections_ = 0;
    std::array<uint64_t, kDisconnectReasonCount> disconnects_{};
    uint64_t windowIn_ = 0, windowOut_ = 0, windowInBytes_ = 0, windowOutBytes_ = 0;
    double windowStart_ = -1;
    std::vector<float> latencies_;  // seconds, this window
    uint64_t latencySeen_ = 0;

    mutable std::mutex mutex_;  // the published snapshot
    MetricsSnapshot published_;
};

}  // namespace pitchflick::rooms
