#include "server/cloud/cloud_server.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "server/cloud/api_error.h"
#include "server/cloud/cloud_log.h"
#include "server/cloud/cloud_service.h"
#include "server/cloud/metrics.h"

namespace pitchflick::cloud {

using nlohmann::json;

namespace {

// The HTTP library listens with a backlog of 5, so a crowd of clients connecting at once gets
// dropped handshakes and one-second retries. Listening again on the same socket raises it.
void widenBacklog(int port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = std::atoi(entry.path().filename().c_str());
        int listening = 0;
        socklen_t length = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) continue;
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) continue;
        int bound = address.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                    : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                    : -1;
        if (bound == port) ::listen(fd, 1024);
    }
}

}  // namespace

struct CloudServer::Impl {
    CloudConfig config;
    std::unique_ptr<Storage> storage;
    ImageLibrary images;
    std::unique_ptr<CountryLookup> countries;
    std::unique_ptr<MailDelivery> mail;
    std::unique_ptr<CloudService> service;
    std::unique_ptr<httplib::Server> http;
    Metrics metrics;
    std::thread listener;
    std::atomic<bool> stopped{false};
    std::atomic<bool> listenerDone{false};
    bool tls = false;

    std::string clientAddress(const httplib::Request& req) const {
        return countries->clientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"));
    }

    std::string baseUrlFor(const httplib::Request& req) const {
        if (!config.publicUrl.empty()) {
            auto url = config.publicUrl;
            while (!url.empty() && url.back() == '/') url.pop_back();
            return url;
        }
        std::string host = req.get_header_value("Host");
        // The Host header comes from the caller; keep only characters a host and port can have.
        bool clean = !host.empty() && host.size() < 256;
        for (unsigned char c : host) clean = clean && (std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']');
        if (!clean)
            host = (config.host.find(':') != std::string::npos ? "[" + config.host + "]" : config.host) + ":" +
                   std::to_string(port);
        return (tls ? "https://" : "http://") + host;
    }
    int port = 0;

    static void sendJson(httplib::Response& res, int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    }

    static void sendError(httplib::Response& res, const ApiError& e) {
        json error = {{"status", e.status}, {"message", e.what()}};
        if (e.retryAfterSeconds > 0) {
            error["retryAfterSeconds"] = e.retryAfterSeconds;
            res.set_header("Retry-After", std::to_string(e.retryAfterSeconds));
        }
        sendJson(res, e.http, {{"error", std::move(error)}});
    }

    static json parseBody(const httplib::Request& req) {
        if (req.body.empty()) throw invalidArgument("the request needs a JSON body");
        auto body = json::parse(req.body, nullptr, false);
        if (body.is_discarded()) throw invalidArgument("the body is not valid JSON");
        return body;
    }

    UserRecord user(const httplib::Request& req) { return service->authenticate(req.get_header_value("Authorization")); }

    // Every route runs through here: errors become JSON answers, and each answer is counted,
    // timed and logged.
    template <class F>
    httplib::Server::Handler route(std::string label, F body) {
        return [this, label, body](const httplib::Request& req, httplib::Response& res) {
            auto started = std::chrono::steady_clock::now();
            std::string routeLabel = label;
            try {
                body(req, res, routeLabel);
            } catch (const ApiError& e) {
                sendError(res, e);
            } catch (const std::exception& e) {
                log::error("request failed", {{"route", routeLabel}, {"error", e.what()}});
                sendError(res, ApiError(500, "INTERNAL", "the service could not complete the request"));
            }
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            metrics.record(routeLabel, res.status, seconds);
            if (log::enabled(log::Level::info))
                log::info("request", {{"method", req.method},
                                      {"route", routeLabel},
                                      {"status", res.status},
                                      {"ms", seconds * 1000},
                                      {"peer", req.remote_addr}});
        };
    }

    void install() {
        auto& s = *http;
        s.set_payload_max_length(config.maxBodyBytes);
        s.set_tcp_nodelay(true);  // small answers go out at once instead of waiting on delayed ACKs
        s.set_keep_alive_max_count(100000);
        s.set_keep_alive_timeout(config.keepAliveSeconds);
        s.set_read_timeout(10, 0);
        s.set_write_timeout(10, 0);
        const int threads = config.threads;
        s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };

        s.Post("/v1/auth/anonymous", route("/v1/auth/anonymous", [this](auto& req, auto& res, auto&) {
                   sendJson(res, 200, service->signIn(clientAddress(req)));
               }));
        s.Get("/v1/users/me", route("/v1/users/me", [this](auto& req, auto& res, auto&) {
                  sendJson(res, 200, service->readDocument(user(req)));
              }));
        s.Put("/v1/users/me", route("/v1/users/me", [this](auto& req, auto& res, auto&) {
                  auto u = user(req);
                  sendJson(res, 200, service->writeDocument(u, parseBody(req), clientAddress(req)));
              }));
        s.Get("/v1/users/name-taken", route("/v1/users/name-taken", [this](auto& req, auto& res, auto&) {
                  sendJson(res, 200, service->nameTaken(user(req), req.get_param_value("name")));
              }));
        s.Post(R"(/v1/functions/([^/]+))", route("/v1/functions", [this](auto& req, auto& res, auto& label) {
                   const std::string name = req.matches[1];
                   if (!CloudService::knownFunction(name)) {
                       label = "/v1/functions/(unknown)";
                       throw notFound("no function named " + name.substr(0, 64));
                   }
                   label = "/v1/functions/" + name;
                   auto u = user(req);
                   auto result = service->callFunction(name, u, parseBody(req), clientAddress(req), baseUrlFor(req));
                   sendJson(res, 200, {{"result", std::move(result)}});
               }));
        s.Get("/getCountryByIP", route("/getCountryByIP", [this](auto& req, auto& res, auto&) {
                  sendJson(res, 200, service->country(clientAddress(req)));
              }));
        s.Get(R"(/v1/images/(.+))", route("/v1/images", [this](auto& req, auto& res, auto&) {
                  // Only indexed files are served, so no path a caller writes reaches the disk.
                  const auto* image = images.find(req.matches[1]);
                  if (!image) throw notFound("no such image");
                  std::ifstream in(image->file, std::ios::binary);
                  if (!in) throw notFound("the image is gone");
                  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                  res.status = 200;
                  res.set_header("Cache-Control", "public, max-age=86400");
                  res.set_content(std::move(bytes), ImageLibrary::contentType(image->file).c_str());
              }));
        s.Post("/v1/analytics", route("/v1/analytics", [this](auto& req, auto& res, auto&) {
                   auto u = user(req);
                   sendJson(res, 200, service->analytics(u, parseBody(req), clientAddress(req)));
               }));
        s.Post("/v1/crash", route("/v1/crash", [this](auto& req, auto& res, auto&) {
                   auto u = user(req);
                   sendJson(res, 200, service->crash(u, parseBody(req), clientAddress(req)));
               }));
        s.Get("/healthz", route("/healthz", [this](auto&, auto& res, auto&) {
                  bool ok = storage->ping();
                  sendJson(res, ok ? 200 : 503, {{"status", ok ? "ok" : "database unavailable"}});
              }));
        s.Get("/metrics", route("/metrics", [this](auto&, auto& res, auto&) {
                  res.status = 200;
                  res.set_content(metrics.render(), "text/plain; version=0.0.4");
              }));
        // Unrouted paths, oversized bodies and the like: httplib sets the status, we the body.
        s.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
            // Our own error answers already carry a body; fill in only httplib's own refusals.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message = res.status == 413   ? "the request body is too large"
                                  : res.status == 404 ? "no such route"
                                  : res.status == 405 ? "method not allowed"
                                                      : "bad request";
            std::string status = res.status == 413   ? "RESOURCE_EXHAUSTED"
                                 : res.status == 404 ? "NOT_FOUND"
                                                     : "INVALID_ARGUMENT";
            metrics.record(res.status == 404 ? "(unrouted)" : "(refused)", res.status, 0);
            sendError(res, ApiError(res.status, status, message));
            return httplib::Server::HandlerResponse::Handled;
        }));
        s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            sendError(res, ApiError(500, "INTERNAL", "the service could not complete the request"));
        });
    }
};

CloudServer::CloudServer(CloudConfig config) : impl_(std::make_unique<Impl>()) {
    auto& i = *impl_;
    i.config = std::move(config);
    log::setLevel(i.config.logLevel);
    if (i.config.database.empty()) std::filesystem::create_directories(i.config.dataDir);
    StorageOptions so;
    so.database = i.config.databaseAddress();
    so.maxConnections = i.config.dbConnections;
    so.sqliteFullSync = i.config.sqliteFullSync;
    i.storage = openStorage(so);
    auto index = [assets = i.config.assetsDir, folders = i.config.imageLibraries](ImageLibrary& images) {
        if (!assets.empty()) images.addGameAssets(assets);
        for (const auto& dir : folders) images.addFolder(dir);
    };
    if (i.config.indexImagesInBackground) {
        i.images.buildInBackground(std::move(index));
    } else {
        index(i.images);
    }
    std::vector<AddressRange> trusted;
    for (const auto& text : i.config.trustedProxies) {
        auto r = AddressRange::parse(text);
        if (!r) throw std::invalid_argument("--trusted-proxy: not an address or range: " + text);
        trusted.push_back(*r);
    }
    i.countries = std::make_unique<CountryLookup>(i.config.geoipDir, std::move(trusted), i.config.defaultCountry);
    i.mail = std::make_unique<MailDelivery>(i.config.mail, *i.storage);
    i.service = std::make_unique<CloudService>(i.config, *i.storage, i.images, *i.countries, *i.mail);
    i.tls = !i.config.tlsCert.empty();
    if (i.tls) {
        auto ssl = std::make_unique<httplib::SSLServer>(i.config.tlsCert.c_str(), i.config.tlsKey.c_str());
        if (!ssl->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
        i.http = std::move(ssl);
    } else {
        i.http = std::make_unique<httplib::Server>();
    }
    i.install();
}

CloudServer::~CloudServer() { stop(); }

int CloudServer::start() {
    auto& i = *impl_;
    if (i.config.port == 0) {
        port_ = i.http->bind_to_any_port(i.config.host);
    } else {
        port_ = i.http->bind_to_port(i.config.host, i.config.port) ? i.config.port : -1;
    }
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + i.config.host + ":" + std::to_string(i.config.port));
    i.port = port_;
    widenBacklog(port_);
    i.listener = std::thread([&i] {
        i.http->listen_after_bind();
        i.listenerDone = true;
    });
    // The HTTP library ignores a stop that comes before its loop has begun, and a server stopped
    // that early would then never stop; so the loop has begun when this returns.
    while (!i.http->is_running() && !i.listenerDone) std::this_thread::sleep_for(std::chrono::microseconds(200));
    json serving = {{"host", i.config.host},
                    {"port", port_},
                    {"tls", i.tls},
                    {"storage", isPostgresAddress(i.config.databaseAddress()) ? "postgresql" : "sqlite"}};
    // A library still indexing logs its counts as it adds them.
    if (!i.config.indexImagesInBackground) serving["images"] = i.images.size();
    log::info("serving", serving);
    return port_;
}

void CloudServer::stop() {
    auto& i = *impl_;
    if (i.stopped.exchange(true)) return;
    if (i.listener.joinable()) {
        // Asked again until the loop has ended, in case it had not yet begun when first asked.
        while (!i.listenerDone) {
            i.http->stop();
            if (!i.listenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        i.listener.join();
    }
    if (i.mail) i.mail->drain();
    log::info("stopped", {{"port", port_}});
}

void CloudServer::wait() {
    auto& i = *impl_;
    while (!i.stopped.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::string CloudServer::baseUrl() const {
    const auto& host = impl_->config.host;
    return std::string(impl_->tls ? "https://" : "http://") +
           (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port_);
}

}  // namespace pitchflick::cloud
