/*
 * Gathers the traffic counts of all loops and turns them, about once a second, into a snapshot of
 * rates, latency quantiles and totals. The recording calls and maybePublish() share recordMutex_,
 * while the finished snapshot sits behind mutex_, so a reader of /metrics never holds up a loop
 * that is counting. prometheusText() formats that snapshot and touches no live counter; until the
 * first publish it shows zeros.
 */
#include "server/rooms/server_metrics.h"

#include <algorithm>

#include <fmt/format.h>

namespace pitchflick::rooms {

namespace {
// Enough samples for a steady p99 without letting a flood of relays grow the window unbounded.
constexpr std::size_t kMaxLatencySamples = 1 << 19;
}

void ServerMetrics::relayLatency(double seconds) {
    std::lock_guard lock(recordMutex_);
    // Counts samples past the cap too, since it picks the slot to overwrite: sample 524289 lands
    // in slot 1, the next in slot 2, and so on round the buffer.
    ++latencySeen_;
    if (latencies_.size() < kMaxLatencySamples) {
        latencies_.push_back(static_cast<float>(seconds));
    } else {
        // Past the cap, replace a sample at a stride so the window stays representative.
        latencies_[latencySeen_ % kMaxLatencySamples] = static_cast<float>(seconds);
    }
}

void ServerMetrics::disconnected(DisconnectReason r) {
    std::lock_guard lock(recordMutex_);
    auto i = static_cast<std::size_t>(r);
    // A reason beyond the eight slots is dropped instead of writing past the array.
    if (i < disconnects_.size()) ++disconnects_[i];
}

void ServerMetrics::maybePublish(double now, std::size_t rooms, std::size_t peers) {
    std::lock_guard record(recordMutex_);
    // A negative start means no window is open yet: the first call opens one, finds a span of 0
    // and publishes nothing.
    if (windowStart_ < 0) windowStart_ = now;
    double span = now - windowStart_;
    if (span < 1.0) return;
    MetricsSnapshot s;
    s.rooms = rooms;
    s.peers = peers;
    // Divides by the real span, not by one second, as calls may come late: 150 messages in 1.5 s
    // give 100 per second.
    s.messagesInPerSecond = (inCount_ - windowIn_) / span;
    s.messagesOutPerSecond = (outCount_ - windowOut_) / span;
    s.bytesInPerSecond = (inBytes_ - windowInBytes_) / span;
    s.bytesOutPerSecond = (outBytes_ - windowOutBytes_) / span;
    if (!latencies_.empty()) {
        auto quantile = [&](double q) {
            // The rank is rounded down: with 200 samples, 0.5 gives index 99 and 0.99 gives index
            // 197. The vector must not be empty, or size() - 1 would wrap round; the check above
            // sees to that. nth_element reorders the samples, which does no harm as they are
            // cleared below.
            auto k = static_cast<std::size_t>(q * (latencies_.size() - 1));
            std::nth_element(latencies_.begin(), latencies_.begin() + k, latencies_.end());
            return static_cast<double>(latencies_[k]);
        };
        s.relayLatencyP50Seconds = quantile(0.5);
        s.relayLatencyP99Seconds = quantile(0.99);
        s.relayLatencyMaxSeconds = *std::max_element(latencies_.begin(), latencies_.end());
    }
    s.messagesInTotal = inCount_;
    s.messagesOutTotal = outCount_;
    s.roomsCreatedTotal = roomsCreated_;
    s.connectionsTotal = connections_;
    s.disconnectsByReason = disconnects_;
    // Taken over as it is, so the caller's clock must read zero at service start.
    s.uptimeSeconds = now;

    // The totals run on; these marks are what the next window's rates are measured from.
    windowIn_ = inCount_;
    windowOut_ = outCount_;
    windowInBytes_ = inBytes_;
    windowOutBytes_ = outBytes_;
    windowStart_ = now;
    latencies_.clear();
    latencySeen_ = 0;

    // Taken while recordMutex_ is still held. snapshot() takes this lock alone, so the two cannot
    // deadlock; keep that order in new code.
    std::lock_guard lock(mutex_);
    published_ = s;
}

MetricsSnapshot ServerMetrics::snapshot() const {
    std::lock_guard lock(mutex_);
    return published_;
}

std::string ServerMetrics::prometheusText() const {
    // One copy serves the whole page, so its figures all belong to the same window.
    MetricsSnapshot s = snapshot();
    std::string out;
    auto gauge = [&](const char* name, const char* help, double v) {
        out += fmt::format("# HELP {0} {1}\n# TYPE {0} gauge\n{0} {2}\n", name, help, v);
    };
    auto counter = [&](const char* name, const char* help, uint64_t v) {
        out += fmt::format("# HELP {0} {1}\n# TYPE {0} counter\n{0} {2}\n", name, help, v);
    };
    gauge("pitchflick_rooms_rooms", "Open rooms.", static_cast<double>(s.rooms));
    gauge("pitchflick_rooms_peers", "Connected clients.", static_cast<double>(s.peers));
    gauge("pitchflick_rooms_messages_in_per_second", "Messages received, last second.", s.messagesInPerSecond);
    gauge("pitchflick_rooms_messages_out_per_second", "Messages sent, last second.", s.messagesOutPerSecond);
    gauge("pitchflick_rooms_bytes_in_per_second", "Payload bytes received, last second.", s.bytesInPerSecond);
    gauge("pitchflick_rooms_bytes_out_per_second", "Payload bytes sent, last second.", s.bytesOutPerSecond);
    out += "# HELP pitchflick_rooms_relay_latency_seconds Time an event spends in the server, last second.\n"
           "# TYPE pitchflick_rooms_relay_latency_seconds summary\n";
    out += fmt::format("pitchflick_rooms_relay_latency_seconds{{quantile=\"0.5\"}} {}\n", s.relayLatencyP50Seconds);
    out += fmt::format("pitchflick_rooms_relay_latency_seconds{{quantile=\"0.99\"}} {}\n", s.relayLatencyP99Seconds);
    out += fmt::format("pitchflick_rooms_relay_latency_seconds{{quantile=\"1\"}} {}\n", s.relayLatencyMaxSeconds);
    counter("pitchflick_rooms_messages_in_total", "Messages received.", s.messagesInTotal);
    counter("pitchflick_rooms_messages_out_total", "Messages sent.", s.messagesOutTotal);
    counter("pitchflick_rooms_rooms_created_total", "Rooms created.", s.roomsCreatedTotal);
    counter("pitchflick_rooms_connections_total", "Clients connected.", s.connectionsTotal);
    out += "# HELP pitchflick_rooms_disconnects_total Clients disconnected by the server, by reason.\n"
           "# TYPE pitchflick_rooms_disconnects_total counter\n";
    // Slot 0 is left out of the page, though disconnected() does count it.
    for (std::size_t i = 1; i < s.disconnectsByReason.size(); ++i)
        out += fmt::format("pitchflick_rooms_disconnects_total{{reason=\"{}\"}} {}\n",
                           label(static_cast<DisconnectReason>(i)), s.disconnectsByReason[i]);
    gauge("pitchflick_rooms_uptime_seconds", "Seconds since start.", s.uptimeSeconds);
    return out;
}

}  // namespace pitchflick::rooms
