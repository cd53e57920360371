#include "server/cloud/http_listener.h"

#include <utility>  // before Asio, whose coroutine header needs std::exchange

#include <fcntl.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/cloud/address_slots.h"

namespace pitchflick::cloud {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

namespace {

struct Route {
    std::string method;
    std::regex pattern;
    HttpHandler handler;
};

// A v4 caller on a dual-stack socket counts as the same address as on a v4 one.
std::string addressText(const tcp::endpoint& endpoint) {
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

std::string trimmed(beast::string_view v) {
    std::size_t a = 0, b = v.size();
    while (a < b && (v[a] == ' ' || v[a] == '\t')) ++a;
    while (b > a && (v[b - 1] == ' ' || v[b - 1] == '\t')) --b;
    return std::string(v.substr(a, b - a));
}

// Asio opens sockets without close-on-exec: a program the game starts would otherwise hold the
// listening port open (callers then hang instead of being refused once the service stops).
void keepFromChildren(int fd) {
    int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

bool quietEnd(const beast::error_code& ec) {
    return ec == beast::error::timeout || ec == http::error::end_of_stream || ec == net::error::eof ||
           ec == net::error::operation_aborted || ec == net::error::connection_reset ||
           ec == net::error::bad_descriptor || ec == net::ssl::error::stream_truncated;
}

}  // namespace

class OpenConnection {
public:
    virtual ~OpenConnection() = default;
    // Called by a stopping server from any thread; acts on the connection's own strand.
    virtual void closeIfIdle() = 0;
};

struct HttpListener::Impl {
    explicit Impl(HttpListenerOptions o) : options(std::move(o)), slots(options.connectionsPerAddress) {}

    HttpListenerOptions options;
    AddressSlots slots;
    std::vector<Route> routes;
    HttpHandler errorHandler;
    std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)> exceptionHandler;
    std::mutex openMutex;
    std::unordered_map<std::uint64_t, std::weak_ptr<OpenConnection>> open;
    std::uint64_t nextId = 0;
    std::atomic<int> live{0};
    std::atomic<bool> stopping{false};
    bool started = false, stopped = false;
    std::optional<net::ssl::context> ssl;
    // Declared after everything a connection touches: destroying the loop destroys the
    // connections it still holds.
    net::io_context io;
    tcp::acceptor acceptor{net::make_strand(io)};
    net::steady_timer acceptPause{acceptor.get_executor()};
    std::vector<std::thread> threads;
    // The routes block on the database, so they run on workers of their own, first come first
    // served; the loop's few threads only move bytes and never wait on a route.
    std::optional<net::thread_pool> workers;

    void accept();
    void admit(tcp::socket socket);
    void refuseAtAccept(tcp::socket& socket);

    std::uint64_t remember(std::weak_ptr<OpenConnection> c) {
        std::lock_guard lock(openMutex);
        open.emplace(++nextId, std::move(c));
        return nextId;
    }
    void forget(std::uint64_t id) {
        std::lock_guard lock(openMutex);
        open.erase(id);
    }

    void dispatch(HttpRequest& req, HttpResponse& res) {
        const std::string method = req.method == "HEAD" ? "GET" : req.method;
        try {
            bool found = false;
            for (auto& r : routes) {
                if (r.method == method && std::regex_match(req.path, req.matches, r.pattern)) {
                    found = true;
                    r.handler(req, res);
                    break;
                }
            }
            if (!found) res.status = 404;
        } catch (...) {
            res = HttpResponse{};
            res.status = 500;
            if (exceptionHandler) exceptionHandler(req, res, std::current_exception());
        }
        if (res.status == -1) res.status = 200;
        fillError(req, res);
    }

    void fillError(const HttpRequest& req, HttpResponse& res) {
        if (res.status < 400 || !res.body.empty() || !errorHandler) return;
        try {
            errorHandler(req, res);
        } catch (...) {
        }
    }
};

namespace {

template <class Stream>
class Connection : public OpenConnection, public std::enable_shared_from_this<Connection<Stream>> {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    Connection(HttpListener::Impl& server, Stream stream, std::string peer, bool holdsSlot)
        : server_(server), stream_(std::move(stream)), peer_(std::move(peer)), holdsPeerSlot_(holdsSlot),
          trustedPeer_(server.options.trustedPeer && server.options.trustedPeer(peer_)),
          acceptedAt_(std::chrono::steady_clock::now()) {
        ++server_.live;
    }
    ~Connection() override {
        releaseForwarded();
        if (holdsPeerSlot_) server_.slots.giveBack(peer_);
        server_.forget(id_);
        --server_.live;
    }

    void run(std::uint64_t id) {
        id_ = id;
        lowest().expires_at(acceptedAt_ + std::chrono::seconds(server_.options.headerTimeoutSeconds));
        if constexpr (kTls) {
            stream_.async_handshake(net::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec) return self->closeNow();
                self->awaitRequest();
            });
        } else {
            awaitRequest();
        }
    }

    void closeIfIdle() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->phase_ != Phase::busy) self->closeNow();
        });
    }

private:
    enum class Phase { waiting, reading, busy };

    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
    const HttpListenerOptions& options() const { return server_.options; }

    // Between requests: the keep-alive wait, until the next request's first byte.
    void awaitRequest() {
        phase_ = Phase::waiting;
        if (server_.stopping) return closeNow();
        if (buffer_.size() > 0) return readHeader();
        if (!firstRequest_) lowest().expires_after(std::chrono::seconds(options().keepAliveSeconds));
        stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
            self->buffer_.commit(n);
            if (ec) return self->closeNow();
            self->readHeader();
        });
    }

    // The header deadline runs from the connection's start for its first request, else from the
    // request's first byte: trickling a header slowly does not buy time.
    void readHeader() {
        phase_ = Phase::reading;
        if (!firstRequest_) lowest().expires_after(std::chrono::seconds(options().headerTimeoutSeconds));
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(options().maxHeaderBytes));
        parser_->body_limit(options().maxBodyBytes);
        http::async_read_header(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->onHeader(ec);
        });
    }

    void onHeader(beast::error_code ec) {
        // The parser keeps the request line once it has read it whole.
        if (ec == http::error::header_limit && parser_->get().target().empty())
            return refuse(414, "the request address is too long");
        if (ec == http::error::header_limit) return refuse(431, tooLargeHeaders());
        if (ec == http::error::body_limit) return refuse(413, "the request body is too large");
        if (ec == http::error::bad_content_length)
            return refuse(400, "the Content-Length is malformed, repeated or beside Transfer-Encoding");
        if (ec == http::error::bad_transfer_encoding) return refuse(400, "Transfer-Encoding is repeated or beside Content-Length");
        if (ec == http::error::partial_message && buffer_.size() == 0) return closeNow();
        if (ec && quietEnd(ec)) return closeNow();
        if (ec) return refuse(400, "the request is not well-formed HTTP");
        phase_ = Phase::busy;
        const auto& req = parser_->get();
        std::size_t lines = 0, bytes = req.method_string().size() + req.target().size() + 12;
        for (const auto& field : req) {
            ++lines;
            bytes += field.name_string().size() + field.value().size() + 4;
        }
        if (lines > options().maxHeaderLines)
            return refuse(431, "more than " + std::to_string(options().maxHeaderLines) + " header lines");
        // The parser bounds what one read may hold; the total is counted here.
        if (bytes > options().maxHeaderBytes) return refuse(431, tooLargeHeaders());
        if (req.target().size() > options().maxTargetBytes) return refuse(414, "the request address is too long");
        const auto lengths = req.count(http::field::content_length);
        const auto encodings = req.count(http::field::transfer_encoding);
        // A proxy and this service reading one request two ways is how requests are smuggled.
        if (lengths && encodings) return refuse(400, "a request has Content-Length or Transfer-Encoding, not both");
        if (lengths > 1 || (lengths && req[http::field::content_length].find(',') != beast::string_view::npos))
            return refuse(400, "more than one Content-Length");
        if (encodings > 1 || (encodings && !beast::iequals(trimmed(req[http::field::transfer_encoding]), "chunked")))
            return refuse(400, "the only Transfer-Encoding taken is chunked");
        if (!parseTarget(std::string(req.target()), path_, params_)) return refuse(400, "the request address is not a path");
        if (trustedPeer_ && options().clientAddress) {
            forwarded_ = options().clientAddress(peer_, std::string(req["X-Forwarded-For"]));
            if (forwarded_ != peer_) {
                if (!server_.slots.take(forwarded_)) {
                    forwarded_.clear();
                    return refuse(429, "too many connections from this address");
                }
                holdsForwardedSlot_ = true;
            }
        }
        if (!parser_->is_done() && beast::iequals(trimmed(req[http::field::expect]), "100-continue")) {
            continue_.emplace(http::status::continue_, req.version());
            lowest().expires_after(std::chrono::seconds(options().bodyTimeoutSeconds));
            http::async_write(stream_, *continue_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->closeNow();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    std::string tooLargeHeaders() const {
        return "the request headers are larger than " + std::to_string(options().maxHeaderBytes) + " bytes";
    }

    void readBody() {
        if (parser_->is_done()) return handle();
        lowest().expires_after(std::chrono::seconds(options().bodyTimeoutSeconds));
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == http::error::body_limit) return self->refuse(413, "the request body is too large");
            if (ec && quietEnd(ec)) return self->closeNow();
            if (ec == http::error::partial_message) return self->closeNow();
            if (ec) return self->refuse(400, "the request body is not well-formed");
            self->handle();
        });
    }

    void handle() {
        auto message = parser_->release();
        request_ = HttpRequest{};
        request_.method = std::string(message.method_string());
        request_.target = std::string(message.target());
        request_.path = std::move(path_);
        request_.params = std::move(params_);
        for (const auto& field : message) request_.headers.emplace(std::string(field.name_string()), std::string(field.value()));
        request_.body = std::move(message.body());
        request_.remote_addr = peer_;
        version_ = message.version();
        keepAlive_ = message.keep_alive();
        // No deadline runs while a route works; the connection waits for it, not the caller.
        lowest().expires_never();
        net::post(*server_.workers, [self = this->shared_from_this()] {
            HttpResponse response;
            self->server_.dispatch(self->request_, response);
            self->response_ = std::move(response);
            net::post(self->stream_.get_executor(), [self] { self->reply(); });
        });
    }

    void reply() {
        const bool keep = keepAlive_ && !server_.stopping;
        answer(response_, version_, request_.method == "HEAD", keep);
        request_ = HttpRequest{};
        lowest().expires_after(std::chrono::seconds(options().bodyTimeoutSeconds));
        http::async_write(stream_, answer_, [self = this->shared_from_this(), keep](beast::error_code ec, std::size_t) {
            self->releaseForwarded();
            if (ec || !keep) return self->closeNow();
            self->firstRequest_ = false;
            self->awaitRequest();
        });
    }

    void answer(HttpResponse& response, unsigned version, bool head, bool keep) {
        answer_ = {};
        answer_.version(version);
        answer_.result(static_cast<unsigned>(response.status));
        for (const auto& [name, value] : response.headers) answer_.insert(name, value);
        answer_.keep_alive(keep);
        if (head) {
            answer_.content_length(response.body.size());
        } else {
            answer_.body() = std::move(response.body);
            answer_.prepare_payload();
        }
    }

    void refuse(int status, std::string reason) {
        phase_ = Phase::busy;
        releaseForwarded();
        HttpRequest request;
        unsigned version = 11;
        if (parser_ && parser_->is_header_done()) {
            const auto& req = parser_->get();
            request.method = std::string(req.method_string());
            request.target = std::string(req.target());
            version = req.version() == 10 ? 10 : 11;
        }
        request.remote_addr = peer_;
        HttpResponse response;
        response.status = status;
        response.reason = std::move(reason);
        server_.fillError(request, response);
        answer(response, version, false, false);
        lowest().expires_after(5s);
        http::async_write(stream_, answer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->closeNow();
            self->linger();
        });
    }

    // The caller may still be sending what was refused: its bytes are read and dropped for a
    // moment, so the answer is not lost to the reset a close over unread data sends.
    void linger() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        lowest().expires_after(1s);
        drain();
    }
    void drain() {
        buffer_.consume(buffer_.size());
        lowest().async_read_some(buffer_.prepare(16384), [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > (1u << 20)) return self->closeNow();
            self->drain();
        });
    }

    void closeNow() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    void releaseForwarded() {
        if (holdsForwardedSlot_) server_.slots.giveBack(forwarded_);
        holdsForwardedSlot_ = false;
    }

    HttpListener::Impl& server_;
    Stream stream_;
    const std::string peer_;
    const bool holdsPeerSlot_;
    const bool trustedPeer_;
    const std::chrono::steady_clock::time_point acceptedAt_;
    std::uint64_t id_ = 0;
    Phase phase_ = Phase::waiting;
    bool firstRequest_ = true;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    http::response<http::string_body> answer_;
    HttpRequest request_;
    HttpResponse response_;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    std::string path_;
    std::multimap<std::string, std::string> params_;
    std::string forwarded_;
    bool holdsForwardedSlot_ = false;
    std::size_t drained_ = 0;
};

template <class Stream, class... Args>
void launch(HttpListener::Impl& server, std::string peer, bool holdsSlot, Args&&... streamArgs) {
    auto connection = std::make_shared<Connection<Stream>>(server, Stream(std::forward<Args>(streamArgs)...), std::move(peer), holdsSlot);
    auto id = server.remember(connection);
    connection->run(id);
}

}  // namespace

void HttpListener::Impl::accept() {
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory: wait a little instead of spinning on the error.
            acceptPause.expires_after(50ms);
            acceptPause.async_wait([this](beast::error_code) {
                if (acceptor.is_open()) accept();
            });
            return;
        }
        admit(std::move(socket));
        accept();
    });
}

void HttpListener::Impl::admit(tcp::socket socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    if (ec || stopping) return;
    keepFromChildren(socket.native_handle());
    std::string peer = addressText(endpoint);
    socket.set_option(tcp::no_delay(true), ec);  // small answers go out at once, not after a delayed ACK
    const bool trusted = options.trustedPeer && options.trustedPeer(peer);
    const bool counted = !trusted;
    if (counted && !slots.take(peer)) {
        if (options.onRefusedConnection) options.onRefusedConnection(peer);
        refuseAtAccept(socket);
        return;
    }
    if (ssl) {
        launch<beast::ssl_stream<beast::tcp_stream>>(*this, std::move(peer), counted, std::move(socket), *ssl);
    } else {
        launch<beast::tcp_stream>(*this, std::move(peer), counted, std::move(socket));
    }
}

// Over the cap: a plain-text caller is told why in the one write the socket takes without
// waiting; then the connection closes.
void HttpListener::Impl::refuseAtAccept(tcp::socket& socket) {
    beast::error_code ec;
    if (!ssl) {
        HttpRequest request;
        HttpResponse response;
        response.status = 429;
        response.reason = "too many connections from this address";
        fillError(request, response);
        http::response<http::string_body> out;
        out.result(429);
        for (const auto& [name, value] : response.headers) out.insert(name, value);
        out.body() = response.body;
        out.keep_alive(false);
        out.prepare_payload();
        std::ostringstream text;
        text << out;
        socket.non_blocking(true, ec);
        auto bytes = text.str();
        socket.write_some(net::buffer(bytes), ec);
    }
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
}

HttpListener::HttpListener(HttpListenerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    auto& o = impl_->options;
    if (!o.tlsCert.empty()) {
        impl_->ssl.emplace(net::ssl::context::tls_server);
        auto& ctx = *impl_->ssl;
        ctx.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 | net::ssl::context::no_sslv3 |
                        net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
        beast::error_code ec;
        ctx.use_certificate_chain_file(o.tlsCert, ec);
        if (!ec) ctx.use_private_key_file(o.tlsKey, net::ssl::context::pem, ec);
        if (ec) throw std::runtime_error("cannot load the TLS certificate or key: " + ec.message());
    }
}

HttpListener::~HttpListener() { stop(); }

void HttpListener::Get(const std::string& pattern, HttpHandler handler) {
    impl_->routes.push_back({"GET", std::regex(pattern), std::move(handler)});
}
void HttpListener::Post(const std::string& pattern, HttpHandler handler) {
    impl_->routes.push_back({"POST", std::regex(pattern), std::move(handler)});
}
void HttpListener::Put(const std::string& pattern, HttpHandler handler) {
    impl_->routes.push_back({"PUT", std::regex(pattern), std::move(handler)});
}
void HttpListener::set_error_handler(HttpHandler handler) { impl_->errorHandler = std::move(handler); }
void HttpListener::set_exception_handler(std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)> handler) {
    impl_->exceptionHandler = std::move(handler);
}
bool HttpListener::tls() const { return impl_->ssl.has_value(); }

int HttpListener::bind() {
    auto& i = *impl_;
    const auto& o = i.options;
    const std::string where = o.host + " port " + std::to_string(o.port);
    beast::error_code ec;
    auto address = net::ip::make_address(o.host, ec);
    if (ec) {
        tcp::resolver resolver(i.io);
        auto found = resolver.resolve(o.host, std::to_string(o.port), tcp::resolver::numeric_service, ec);
        if (ec || found.empty()) throw std::runtime_error("cannot listen on " + where + ": unknown address");
        address = found.begin()->endpoint().address();
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(o.port));
    i.acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only passes over connections of an earlier run still closing; without
    // SO_REUSEPORT a port some other process listens on is refused here.
    if (!ec) keepFromChildren(i.acceptor.native_handle());
    if (!ec) i.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) i.acceptor.bind(endpoint, ec);
    if (ec == net::error::address_in_use)
        throw std::runtime_error("port " + std::to_string(o.port) + " on " + o.host + " is already in use by another program");
    if (!ec) i.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    return i.acceptor.local_endpoint().port();
}

void HttpListener::start() {
    auto& i = *impl_;
    if (i.started || i.stopped) return;
    i.started = true;
    net::post(i.acceptor.get_executor(), [&i] { i.accept(); });
    const int workers = std::max(1, i.options.threads);
    i.workers.emplace(static_cast<std::size_t>(workers));
    const int loops = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, std::min(workers, 4));
    for (int t = 0; t < loops; ++t)
        i.threads.emplace_back([&i] {
            for (;;) {
                try {
                    i.io.run();
                    return;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "http loop: %s\n", e.what());
                }
            }
        });
}

void HttpListener::stop() {
    auto& i = *impl_;
    if (i.stopped) return;
    i.stopped = true;
    i.stopping = true;
    if (!i.started) {
        beast::error_code ignored;
        i.acceptor.close(ignored);
        return;
    }
    // Nothing may connect from here on: a caller left in the backlog of a port nobody serves
    // would wait for its own timeout instead of being refused.
    std::promise<void> closed;
    net::post(i.acceptor.get_executor(), [&i, &closed] {
        beast::error_code ignored;
        i.acceptor.close(ignored);
        i.acceptPause.cancel();
        closed.set_value();
    });
    closed.get_future().wait_for(5s);
    std::vector<std::shared_ptr<OpenConnection>> connections;
    {
        std::lock_guard lock(i.openMutex);
        for (auto& [id, weak] : i.open)
            if (auto c = weak.lock()) connections.push_back(std::move(c));
    }
    // Each closes on its own strand; a request in progress finishes and then closes.
    for (auto& c : connections) c->closeIfIdle();
    connections.clear();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(2 * std::max(i.options.bodyTimeoutSeconds, 1) + i.options.headerTimeoutSeconds);
    while (i.live > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    i.io.stop();
    for (auto& t : i.threads) t.join();
    i.threads.clear();
    i.workers->stop();
    i.workers->join();
    beast::error_code ignored;
    i.acceptor.close(ignored);
}

}  // namespace pitchflick::cloud
