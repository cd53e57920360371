#include "server/rooms/room_server.h"
#include "server/rooms/secure_token.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include <httplib.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "server/rooms/log_throttle.h"
#include "server/rooms/room_host.h"

namespace pitchflick::rooms {

std::shared_ptr<spdlog::logger> makeServiceLogger(const std::string& name, const std::string& level,
                                                  const std::string& file, std::size_t burst) {
    spdlog::sink_ptr out;
    if (file.empty()) out = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    else out = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file);
    auto sink = std::make_shared<LogThrottleSink>(std::move(out), burst);
    auto log = std::make_shared<spdlog::logger>(name, sink);
    log->set_pattern("ts=%Y-%m-%dT%H:%M:%S.%fZ level=%l service=%n %v", spdlog::pattern_time_type::utc);
    log->set_level(spdlog::level::from_str(level));
    log->flush_on(spdlog::level::warn);
    return log;
}

RoomServer::RoomServer(RoomServerOptions options, std::shared_ptr<spdlog::logger> log)
    : options_(std::move(options)), log_(std::move(log)) {
    if (!log_) log_ = makeServiceLogger("pitchflick-rooms", options_.logLevel, options_.logFile, options_.logBurst);
}

RoomServer::~RoomServer() { stop(); }

void RoomServer::start() {
    if (!hosts_.empty()) throw std::logic_error("room server already started");
    auto shared = std::make_unique<SharedRooms>(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ std::random_device{}());
    shared->addresses = AddressGuard({options_.maxPerAddress, static_cast<double>(options_.codeFailuresPerMinute)});
    // Claimed before the loops bind, which share the port and so would not notice another
    // service on it; a free port picked by the kernel is claimed once it is known.
    PortClaim claim;
    if (options_.port != 0) claim = PortClaim(options_.bindAddress, options_.port, /*probe*/ true);
    shared->instance = secureToken();
    std::vector<std::unique_ptr<RoomHost>> hosts;
    // One socket per loop on the same port; the kernel keeps each client on one of them. A
    // single loop does not share its port, so a second service cannot bind beside it.
    bool share = options_.threads > 1;
    hosts.push_back(std::make_unique<RoomHost>(options_, *log_, metrics_, *shared, options_.port, share, true));
    for (int i = 1; i < options_.threads; ++i)
        hosts.push_back(
            std::make_unique<RoomHost>(options_, *log_, metrics_, *shared, hosts.front()->port(), share, false));
    if (!claim.held()) claim = PortClaim(options_.bindAddress, hosts.front()->port(), /*probe*/ false);
    if (options_.httpPort >= 0) {
        auto http = std::make_unique<httplib::Server>();
        // The side port answers operators and health checks: two workers are plenty.
        http->new_task_queue = [] { return new httplib::ThreadPool(2); };
        // Without the library's default SO_REUSEPORT, so a port in use is an error here.
        http->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        http->Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok pitchflick-rooms\n", "text/plain");
        });
        http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(metrics_.prometheusText(), "text/plain; version=0.0.4");
        });
        int port = options_.httpPort == 0 ? http->bind_to_any_port(options_.bindAddress)
                                          : (http->bind_to_port(options_.bindAddress, options_.httpPort)
                                                 ? options_.httpPort
                                                 : -1);
        if (port < 0)
            throw std::runtime_error("cannot listen on HTTP " + options_.bindAddress + ":" +
                                     std::to_string(options_.httpPort) + " (in use?)");
        httpPort_ = port;
        http_ = std::move(http);
        httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    }
    udpPort_ = hosts.front()->port();
    portClaim_ = std::move(claim);
    shared_ = std::move(shared);
    hosts_ = std::move(hosts);
    stop_ = false;
    for (auto& host : hosts_)
        loops_.emplace_back([this, h = host.get()] {
            try {
                h->run(stop_);
            } catch (const std::exception& e) {
                log_->critical("event=loop_failed what=\"{}\"", e.what());
            }
        });
    log_->info("event=started udp_port={} http_port={} bind={} threads={} max_peers={}", udpPort_, httpPort_,
               options_.bindAddress, options_.threads, options_.maxPeers);
}

void RoomServer::beginDrain() {
    if (!shared_ || shared_->draining.exchange(true)) return;
    log_->info("event=draining matches={} timeout_ms={}", runningMatches(), options_.drainTimeoutMs);
}

std::size_t RoomServer::runningMatches() const {
    if (!shared_) return 0;
    std::lock_guard lock(shared_->mutex);
    return shared_->registry.runningMatches();
}

void RoomServer::stop() {
    stop_ = true;
    for (auto& t : loops_) t.join();
    loops_.clear();
    if (http_) {
        http_->stop();
        if (httpThread_.joinable()) httpThread_.join();
        http_.reset();
    }
    hosts_.clear();
    portClaim_ = PortClaim();
    shared_.reset();
    log_->flush();
}

}  // namespace pitchflick::rooms
