// What reaches the routes: strict framing, refusals that come at once, and callers that are slow,
// idle or many cannot keep others from being served.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/server/cloud/cloud_test_support.h"
#include "tests/server/cloud/raw_connection.h"

using namespace cloudtest;

namespace {

std::string post(const std::string& headers, const std::string& body = "{}") {
    return "POST /v1/auth/anonymous HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n" + body;
}

}  // namespace

class Transport : public CloudTest {};
INSTANTIATE_TEST_SUITE_P(Backends, Transport, ::testing::Values("sqlite"), backendName);

TEST_P(Transport, AmbiguousOrOversizedRequestsAreRefusedAtOnce) {
    config.maxBodyBytes = 4096;
    start();
    std::string manyLines, bigHeaders;
    for (int i = 0; i < 101; ++i) manyLines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    for (int i = 0; i < 5; ++i) bigHeaders += "X-Big-" + std::to_string(i) + ": " + std::string(3500, 'b') + "\r\n";
    struct Case {
        const char* label;
        std::string request;
        int status;
    };
    // None of these sends a body it announces: an answer that waited for one would never come.
    const Case cases[] = {
        {"plain sign-in", post("Content-Length: 2\r\n"), 200},
        {"Content-Length then chunked", post("Content-Length: 2\r\nTransfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n"), 400},
        {"chunked then Content-Length", post("Transfer-Encoding: chunked\r\nContent-Length: 2\r\n", "2\r\n{}\r\n0\r\n\r\n"), 400},
        {"Content-Length twice, same value", post("Content-Length: 2\r\nContent-Length: 2\r\n"), 400},
        {"Content-Length as a list", post("Content-Length: 2, 2\r\n"), 400},
        {"Content-Length with letters", post("Content-Length: 1x\r\n"), 400},
        {"negative Content-Length", post("Content-Length: -1\r\n", ""), 400},
        {"Content-Length past 64 bits", post("Content-Length: 99999999999999999999999\r\n", ""), 400},
        {"huge Content-Length", post("Content-Length: 1000000000000\r\n", ""), 413},
        {"body over --max-body", post("Content-Length: 5000\r\n", ""), 413},
        {"an encoding other than chunked", post("Transfer-Encoding: gzip\r\n", ""), 400},
        {"101 header lines", post(manyLines + "Content-Length: 2\r\n"), 431},
        {"17 KB of headers", post(bigHeaders + "Content-Length: 2\r\n"), 431},
        {"200 KB address", "GET /healthz?" + std::string(200000, 'q') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"not HTTP", "HELLO\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RawConnection raw(port());
        raw.send(c.request);
        EXPECT_EQ(raw.answer(), c.status);
    }
    EXPECT_EQ(caller().get("/healthz").status, 200);
    auto refusal = caller().post("/v1/auth/anonymous", "{}", "", {{"Content-Length", "2"}, {"Transfer-Encoding", "chunked"}});
    EXPECT_NE(refusal.status, 200);
}

TEST_P(Transport, SlowAndIdleCallersOverTheirShareLeaveOthersServed) {
    config.connectionsPerAddress = 4;
    config.headerTimeoutSeconds = 1;
    config.keepAliveSeconds = 1;
    start();
    // From one address: four connections, each answered once (so each surely holds its slot),
    // then two left idle and two sending half of their next header; two more are over the
    // share and turned away at once.
    std::vector<std::unique_ptr<RawConnection>> crowd;
    for (int i = 0; i < 4; ++i) {
        crowd.push_back(std::make_unique<RawConnection>(port(), "127.0.0.2"));
        crowd.back()->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(crowd.back()->answer(), 200);
    }
    crowd[2]->send("GET /healthz HTTP/1.1\r\nHo");
    crowd[3]->send("GET /healthz HTTP/1.1\r\nHo");
    for (int i = 0; i < 2; ++i) {
        RawConnection over(port(), "127.0.0.2");
        over.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(over.answer(), 429);
    }
    // Everyone else is served while the crowd holds its connections.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(caller().get("/healthz").status, 200);
    // A header trickled a byte at a time still meets its deadline: the connection is closed
    // long before the last byte would have come.
    std::thread trickle([&] {
        for (char c : std::string("ost: x\r\nX-Slow: 123456789\r\n\r\n")) {
            if (!crowd[3]->send(std::string(1, c))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    for (auto& c : crowd) EXPECT_TRUE(c->closedWithin(3000));
    trickle.join();
    // Their share is free again.
    RawConnection later(port(), "127.0.0.2");
    later.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(later.answer(), 200);
}

TEST_P(Transport, ATrustedProxyIsNotCappedButTheCallersItForwardsAre) {
    config.connectionsPerAddress = 2;
    config.trustedProxies = {"127.0.0.3"};
    start();
    // Each request stops halfway through its body; the service's "100 Continue" shows it has
    // read the headers and counted the request.
    auto slowBody = [&](const std::string& caller, int expected = 100) {
        auto c = std::make_unique<RawConnection>(port(), "127.0.0.3");
        c->send("POST /v1/auth/anonymous HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + caller +
                "\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
        EXPECT_EQ(c->answer(), expected);
        c->send("{");
        return c;
    };
    // Two requests in progress for one forwarded caller take its share; the proxy opened more
    // connections than the cap without being refused.
    auto first = slowBody("203.0.113.7"), second = slowBody("203.0.113.7");
    auto third = slowBody("203.0.113.7", 429);
    auto other = slowBody("198.51.100.9");
    other->send("}");
    EXPECT_EQ(other->answer(), 200);
    first->send("}");
    EXPECT_EQ(first->answer(), 200);
    // The finished request gave its slot back.
    auto again = slowBody("203.0.113.7");
    again->send("}");
    EXPECT_EQ(again->answer(), 200);
}

TEST_P(Transport, APortInUseIsRefusedEvenWhenItsHolderSharesIt) {
    start();
    auto taken = config;
    taken.port = port();
    EXPECT_THROW(
        {
            try {
                pitchflick::cloud::CloudServer(taken).start();
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("already in use"), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
    // A listener that allows sharing its port (SO_REUSEPORT) does not let the service share it.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 4), 0);
    socklen_t size = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
    taken.port = ntohs(address.sin_port);
    EXPECT_THROW(pitchflick::cloud::CloudServer(taken).start(), std::runtime_error);
    ::close(holder);
}
