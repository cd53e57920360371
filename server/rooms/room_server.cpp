#include "server/rooms/room_server.h"

#include <stdexcept>

#include <httplib.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "server/rooms/room_host.h"

namespace pitchflick::rooms {

std::shared_ptr<spdlog::logger> makeServiceLogger(const std::string& name, const std::string& level,
                                                  const std::string& file) {
    spdlog::sink_ptr sink;
    if (file.empty()) sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    else sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file);
    auto log = std::make_shared<spdlog::logger>(name, sink);
    log->set_pattern("ts=%Y-%m-%dT%H:%M:%S.%fZ level=%l service=%n %v", spdlog::pattern_time_type::utc);
    log->set_level(spdlog::level::from_str(level));
    log->flush_on(spdlog::level::warn);
    return log;
}

RoomServer::RoomServer(RoomServerOptions options, std::shared_ptr<spdlog::logger> log)
    : options_(std::move(options)), log_(std::move(log)) {
    if (!log_) log_ = makeServiceLogger("pitchflick-rooms", options_.logLevel, options_.logFile);
}

RoomServer::~RoomServer() { stop(); }

void RoomServer::start() {
    if (host_) throw std::logic_error("room server already started");
    auto host = std::make_unique<RoomHost>(options_, *log_, metrics_);
    if (options_.httpPort >= 0) {
        auto http = std::make_unique<httplib::Server>();
        // The side port answers operators and health checks: two workers are plenty.
        http->new_task_queue = [] { return new httplib::ThreadPool(2); };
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
    udpPort_ = host->port();
    host_ = std::move(host);
    stop_ = false;
    loop_ = std::thread([this] {
        try {
            host_->run(stop_);
        } catch (const std::exception& e) {
            log_->critical("event=loop_failed what=\"{}\"", e.what());
        }
    });
    log_->info("event=started udp_port={} http_port={} bind={} max_peers={}", udpPort_, httpPort_,
               options_.bindAddress, options_.maxPeers);
}

void RoomServer::stop() {
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    if (http_) {
        http_->stop();
        if (httpThread_.joinable()) httpThread_.join();
        http_.reset();
    }
    host_.reset();
    log_->flush();
}

}  // namespace pitchflick::rooms
