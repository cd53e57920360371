// The pitchflick-rooms process as an operator runs it: flags, printed ports, the side port,
// and a graceful stop on SIGTERM that tells the members.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include <httplib.h>

#include "server/rooms/server_options.h"
#include "tests/common/room_test_support.h"

namespace room_test {
namespace {

// Runs the real rooms binary in a child process and judges it from outside: by the line it prints,
// its HTTP port, a connected client and its exit code. launch forks and hands back the pid with a
// readable stream, and waitExit reaps that pid, so a process test calls them in that order and
// closes the stream itself. The options test starts no process; it calls the parser directly with
// an environment lookup of its own.
struct Process {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// Starts the binary with its standard output on a pipe.
Process launch(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        if (FILE* quiet = std::fopen("/dev/null", "w")) ::dup2(::fileno(quiet), 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        std::string binary = PITCHFLICK_ROOMS_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copy = args;
        // execv wants writable char pointers and a null at the end. These point into binary and
        // copy, so both strings and vector must stay untouched until the call.
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its copy of the write end by now, so reading meets end of file once
    // the child is gone instead of blocking for good.
    return {pid, ::fdopen(fds[0], "r")};
}

// Polls every 10 ms up to 500 times, about five seconds, then kills and reaps the child so that a
// hung process can't outlive the test. Gives the exit code, -1 if a signal ended the child, or -2
// if the time ran out.
int waitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -2;
}

TEST(RoomsProcess, ServesPrintsItsPortsAndStopsGracefullyOnSigterm) {
    pf::log::setConsoleEnabled(false);
    // Port 0 lets the system pick free ports, so runs side by side don't collide; the real numbers
    // come from the printed line.
    Process p = launch({"--port", "0", "--http-port", "0", "--log-level", "warn"});
    ASSERT_GT(p.pid, 0);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, p.out), nullptr);
    std::cmatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(udp port (\d+), http port (\d+))"))) << line;
    auto udp = static_cast<uint16_t>(std::stoi(m[1]));
    int http = std::stoi(m[2]);
    EXPECT_NE(udp, rooms::kDefaultPort);

    httplib::Client side("127.0.0.1", http);
    auto health = side.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);

    TestClient a(udp, "Ana");
    ASSERT_TRUE(a.client.connect("1"));
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.client.isConnected(); }));
    ASSERT_TRUE(a.client.createRoom());
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.client.inRoom(); }));
    // The figures are published once a second.
    std::string metrics;
    ASSERT_TRUE(pumpUntil({&a.client}, [&] {
        auto r = side.Get("/metrics");
        // A failed request leaves an empty body, which simply counts as not yet published.
        metrics = r ? r->body : "";
        // The newline in the searched text keeps a count of 10 or more from matching.
        return metrics.find("pitchflick_rooms_rooms 1\n") != std::string::npos;
    }, 4));
    for (const char* name : {"pitchflick_rooms_peers 1\n", "pitchflick_rooms_messages_in_per_second",
                             "pitchflick_rooms_bytes_out_per_second", "pitchflick_rooms_relay_latency_seconds{quantile=\"0.99\"}"})
        EXPECT_NE(metrics.find(name), std::string::npos) << name;

    ::kill(p.pid, SIGTERM);
    // The client has to be pumped while the process stops, or it would never handle the goodbye.
    ASSERT_TRUE(pumpUntil({&a.client}, [&] { return a.heard.heard("disconnected"); }, 4));
    EXPECT_EQ(a.heard.disconnectReason, "the room service is stopping");
    EXPECT_EQ(waitExit(p.pid), 0);
    std::fclose(p.out);
}

TEST(RoomsProcess, HelpAndBadFlags) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* printed;  // on standard output
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: pitchflick-rooms"},
        {{"--version"}, 0, "pitchflick-rooms " PITCHFLICK_VERSION "\n"},
        {{"--port", "70000"}, 2, ""},
        {{"--frobnicate"}, 2, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args[0]);
        Process p = launch(k.args);
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p.out)) out += buf;
        std::fclose(p.out);
        EXPECT_EQ(waitExit(p.pid), k.exitCode);
        EXPECT_NE(out.find(k.printed), std::string::npos);
    }
}

TEST(RoomsOptions, FlagsWinOverTheEnvironmentAndBadValuesAreNamed) {
    using rooms::parseServerOptions;
    static std::map<std::string, std::string> env;
    auto getenv = [](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    env = {{"PITCHFLICK_ROOMS_PORT", "1234"}, {"PITCHFLICK_ROOMS_LOG_LEVEL", "debug"},
           {"PITCHFLICK_ROOMS_MAX_EVENTS_PER_SECOND", "700"}, {"PITCHFLICK_ROOMS_REJOIN_GRACE_MS", "8000"}};
    auto parsed = parseServerOptions({"--port", "0", "--http-port", "-1", "--drain-timeout-ms", "3000"}, getenv);
    EXPECT_EQ(parsed.options.rejoinGraceMs, 8000u);
    EXPECT_EQ(parsed.options.drainTimeoutMs, 3000u);
    EXPECT_EQ(parsed.options.port, 0);
    EXPECT_EQ(parsed.options.httpPort, -1);
    EXPECT_EQ(parsed.options.logLevel, "debug");
    EXPECT_EQ(parsed.options.maxEventsPerSecond, 700);

    env = {};
    const std::vector<std::vector<std::string>> bad = {
        {"--port"}, {"--port", "x"}, {"--max-peers", "5000"}, {"--max-events-per-second", "0"},
        {"--log-level", "loud"}, {"--max-message-bytes", "10"}, {"--max-per-address", "-1"},
        {"--idle-timeout-ms", "50"}, {"--max-code-failures", "0"}};
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_THROW(parseServerOptions(args, getenv), std::invalid_argument);
    }
    env = {{"PITCHFLICK_ROOMS_PORT", "nope"}};
    EXPECT_THROW(parseServerOptions({}, getenv), std::invalid_argument);
}

}  // namespace
}  // namespace room_test
