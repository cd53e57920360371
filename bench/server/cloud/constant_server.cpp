// The floor under the cloud service's figures: a server that answers every GET /constant with
// the same small JSON, on the service's transport or on the thread-per-connection library it
// replaced, so the load generator can show what the transport itself costs.
//
//   constant_server [--stack beast|httplib] [--threads N]   prints "listening on 127.0.0.1 port P"
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "server/cloud/http_listener.h"

int main(int argc, char** argv) {
    std::string stack = "beast";
    int threads = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--stack") stack = v;
        else if (k == "--threads") threads = std::stoi(v);
    }
    const std::string body = "{\"result\":{\"message\":\"ok\"}}";
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    int signal = 0;
    if (stack == "httplib") {
        httplib::Server s;
        s.set_tcp_nodelay(true);
        s.set_keep_alive_max_count(100000);
        s.set_keep_alive_timeout(30);
        s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
        s.Get("/constant", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
        int port = s.bind_to_any_port("127.0.0.1");
        std::printf("listening on 127.0.0.1 port %d\n", port);
        std::fflush(stdout);
        std::thread loop([&] { s.listen_after_bind(); });
        sigwait(&stopSignals, &signal);
        s.stop();
        loop.join();
        return 0;
    }
    pitchflick::cloud::HttpListenerOptions o;
    o.threads = threads;
    o.keepAliveSeconds = 30;
    pitchflick::cloud::HttpListener s(o);
    s.Get("/constant", [&](const pitchflick::cloud::HttpRequest&, pitchflick::cloud::HttpResponse& res) {
        res.status = 200;
        res.set_content(body, "application/json");
    });
    int port = s.bind();
    s.start();
    std::printf("listening on 127.0.0.1 port %d\n", port);
    std::fflush(stdout);
    sigwait(&stopSignals, &signal);
    s.stop();
    return 0;
}
