#pragma once
// The service's HTTP/1.1 transport: Boost.Beast on an Asio event loop run by a few threads, plain
// or TLS. An open connection costs a socket and a buffer, never a thread, so idle and slow callers
// cannot use up the workers; each has deadlines, and each caller address a share of connections.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "server/cloud/http_exchange.h"

namespace pitchflick::cloud {

struct HttpListenerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free port
    int threads = 4;  // workers running the routes; the loop itself needs few
    int keepAliveSeconds = 5;      // idle between requests
    int headerTimeoutSeconds = 10; // from the connection (or the request's first byte) to its last header
    int bodyTimeoutSeconds = 30;   // to read the body, and again to write the answer
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and headers
    std::size_t maxHeaderLines = 100;
    std::size_t maxTargetBytes = 8192;
    int connectionsPerAddress = 0;  // 0: no cap
    // Peers whose connections carry other callers (a balancer): not capped themselves; each caller
    // they forward holds one slot of its own per request in progress.
    std::function<bool(const std::string& peer)> trustedPeer;
    std::function<std::string(const std::string& peer, const std::string& forwardedFor)> clientAddress;
    std::string tlsCert, tlsKey;  // PEM files; both set: HTTPS
    // Told of each connection turned away at once for its address's cap.
    std::function<void(const std::string& peer)> onRefusedConnection;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

class HttpListener {
public:
    // Loads the TLS certificate when asked; throws when it cannot.
    explicit HttpListener(HttpListenerOptions options);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Routes match the whole decoded path (ECMAScript regex); groups land in `matches`.
    void Get(const std::string& pattern, HttpHandler handler);
    void Post(const std::string& pattern, HttpHandler handler);
    void Put(const std::string& pattern, HttpHandler handler);
    // Fills in answers of 400 and above that have no body yet: unrouted paths, the transport's
    // own refusals (with `reason` set) and routes that set only a status.
    void set_error_handler(HttpHandler handler);
    void set_exception_handler(std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)> handler);

    // Binds without SO_REUSEPORT, so a port another process holds is refused instead of shared;
    // returns the bound port, throws with a plain message.
    int bind();
    // Runs the loop on `threads` threads; returns at once.
    void start();
    // Stops accepting, closes idle connections, lets requests in progress finish (bounded by their
    // deadlines), then ends the threads. Idempotent.
    void stop();
    bool tls() const;

    struct Impl;  // opaque: the loop and its connections, in the source file

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pitchflick::cloud
