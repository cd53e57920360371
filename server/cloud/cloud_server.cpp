#include "server/cloud/cloud_server.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "server/cloud/api_error.h"
#include "server/cloud/cloud_log.h"
#include "server/cloud/cloud_service.h"
#include "server/cloud/http_listener.h"
#include "server/cloud/metrics.h"
#include "server/cloud/private_files.h"

namespace pitchflick::cloud {

using nlohmann::json;

struct CloudServer::Impl {
    CloudConfig config;
    std::unique_ptr<Storage> storage;
    ImageLibrary images;
    std::unique_ptr<CountryLookup> countries;
    std::unique_ptr<MailDelivery> mail;
    std::unique_ptr<CloudService> service;
    std::vector<AddressRange> trusted;
    std::unique_ptr<HttpListener> http;
    Metrics metrics;
    std::atomic<bool> stopped{false};
    bool tls = false;

    std::string clientAddress(const HttpRequest& req) const {
        return countries->clientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"));
    }

    std::string baseUrlFor(const HttpRequest& req) const {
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

    static void sendJson(HttpResponse& res, int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    }

    static void sendError(HttpResponse& res, const ApiError& e) {
        json error = {{"status", e.status}, {"message", e.what()}};
        if (e.retryAfterSeconds > 0) {
            error["retryAfterSeconds"] = e.retryAfterSeconds;
            res.set_header("Retry-After", std::to_string(e.retryAfterSeconds));
        }
        sendJson(res, e.http, {{"error", std::move(error)}});
    }

    static json parseBody(const HttpRequest& req) {
        if (req.body.empty()) throw invalidArgument("the request needs a JSON body");
        auto body = json::parse(req.body, nullptr, false);
        if (body.is_discarded()) throw invalidArgument("the body is not valid JSON");
        return body;
    }

    UserRecord user(const HttpRequest& req) { return service->authenticate(req.get_header_value("Authorization")); }

    // Every route runs through here: errors become JSON answers, and each answer is counted,
    // timed and logged.
    template <class F>
    HttpHandler route(std::string label, F body) {
        return [this, label, body](const HttpRequest& req, HttpResponse& res) {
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
        // Unrouted paths, oversized bodies and the like: the transport sets the status (and says
        // why), we the body. Our own error answers already carry one and never come here.
        s.set_error_handler([this](const HttpRequest&, HttpResponse& res) {
            std::string message = !res.reason.empty() ? res.reason
                                  : res.status == 413 ? "the request body is too large"
                                  : res.status == 404 ? "no such route"
                                  : res.status == 405 ? "method not allowed"
                                                      : "bad request";
            std::string status = res.status == 413 || res.status == 429 ? "RESOURCE_EXHAUSTED"
                                 : res.status == 404                    ? "NOT_FOUND"
                                                                        : "INVALID_ARGUMENT";
            metrics.record(res.status == 404 ? "(unrouted)" : "(refused)", res.status, 0);
            sendError(res, ApiError(res.status, status, message));
        });
        s.set_exception_handler([](const HttpRequest&, HttpResponse& res, std::exception_ptr) {
            sendError(res, ApiError(500, "INTERNAL", "the service could not complete the request"));
        });
    }
};

CloudServer::CloudServer(CloudConfig config) : impl_(std::make_unique<Impl>()) {
    auto& i = *impl_;
    i.config = std::move(config);
    log::setLevel(i.config.logLevel);
    if (!isPostgresAddress(i.config.databaseAddress())) keepDatabasePrivate(i.config.databaseAddress());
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
    for (const auto& text : i.config.trustedProxies) {
        auto r = AddressRange::parse(text);
        if (!r) throw std::invalid_argument("--trusted-proxy: not an address or range: " + text);
        i.trusted.push_back(*r);
    }
    i.countries = std::make_unique<CountryLookup>(i.config.geoipDir, i.trusted, i.config.defaultCountry);
    i.mail = std::make_unique<MailDelivery>(i.config.mail, *i.storage);
    i.service = std::make_unique<CloudService>(i.config, *i.storage, i.images, *i.countries, *i.mail);
    HttpListenerOptions ho;
    ho.host = i.config.host;
    ho.port = i.config.port;
    ho.threads = i.config.threads;
    ho.keepAliveSeconds = i.config.keepAliveSeconds;
    ho.headerTimeoutSeconds = i.config.headerTimeoutSeconds;
    ho.bodyTimeoutSeconds = i.config.bodyTimeoutSeconds;
    ho.maxBodyBytes = i.config.maxBodyBytes;
    ho.connectionsPerAddress = i.config.connectionsPerAddress;
    ho.trustedPeer = [&i](const std::string& peer) {
        return std::any_of(i.trusted.begin(), i.trusted.end(), [&](const AddressRange& r) { return r.contains(peer); });
    };
    ho.clientAddress = [&i](const std::string& peer, const std::string& forwardedFor) {
        return i.countries->clientAddress(peer, forwardedFor);
    };
    ho.onRefusedConnection = [&i](const std::string&) { i.metrics.record("(connection cap)", 429, 0); };
    ho.tlsCert = i.config.tlsCert;
    ho.tlsKey = i.config.tlsKey;
    i.http = std::make_unique<HttpListener>(std::move(ho));
    i.tls = i.http->tls();
    i.install();
}

CloudServer::~CloudServer() { stop(); }

int CloudServer::start() {
    auto& i = *impl_;
    port_ = i.http->bind();
    i.port = port_;
    i.http->start();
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
    i.http->stop();
    if (i.mail) i.mail->drain();
    if (port_ > 0) log::info("stopped", {{"port", port_}});
}

// Blocks until stop() has been called elsewhere, noticing it within about 50 ms.
void CloudServer::wait() {
    auto& i = *impl_;
    while (!i.stopped.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The server's own listening address, meaningful once start() has set the port; publicUrl plays no
// part. An IPv6 host gets brackets so its colons stay apart from the port: "::1" with 8080 ends in
// "[::1]:8080".
std::string CloudServer::baseUrl() const {
    const auto& host = impl_->config.host;
    return std::string(impl_->tls ? "https://" : "http://") +
           (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port_);
}

}  // namespace pitchflick::cloud
