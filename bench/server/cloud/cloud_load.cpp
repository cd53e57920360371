// Load generator for pitchflick-cloud: starts the service as a child pinned to a set of cores,
// seeds a board of players, then drives sign-in, login (token check plus document read),
// "saveMatch" and "getLeaderboardByDate" over many keep-alive connections. Reports requests per
// second, requests per second per server core (from the child's own CPU time), p50 and p99.
//
//   cloud_load --server PATH [--database postgresql://…] [--players 100000] [--connections 64]
//              [--seconds 3] [--server-cores 0-1] [--client-cores 2-13]
//              [--constant-server PATH [--constant-stack beast|httplib]]
//              [--idle N] [--slow N] [--crowd-warmup SECONDS] [--connections-per-address N]
//
// --constant-server adds a last phase against a minimal server on the same cores answering a
// constant, the floor of what the transport costs. --idle and --slow keep that many connections
// open from 127.0.0.2 through every phase (idle ones send nothing, slow ones a header byte a
// second and never finish), reopening those the service closes, while the measured clients
// come from 127.0.0.1. The phases start --crowd-warmup seconds (2) after the crowd's first
// connections, while the kernel may still be retrying the ones its accept queue dropped.
//
// Loopback only; every phase stops after its time or its request cap. The seeding refreshes the
// planner's statistics, so a fresh PostgreSQL database is measured with sensible plans. Each run
// works in $TMPDIR/pitchflick-cloud-load-PID and removes it at the end; folders left by killed runs
// are removed at the start of the next one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string server, database, serverCores = "0-1", clientCores;
    int players = 100000, connections = 64, seconds = 3;
    long maxRequests = 2'000'000;
    std::string constantServer, constantStack = "beast", connectionsPerAddress;
    int idle = 0, slow = 0, crowdWarmup = 2;
};

// Connections from one other loopback address that hold the service's sockets without asking
// anything of it: idle ones, and slow ones that trickle a header that never ends.
class Crowd {
public:
    Crowd(int port, int idle, int slow) : port_(port), slots_(idle + slow), slowFrom_(idle) {
        thread_ = std::thread([this] { run(); });
    }
    ~Crowd() {
        stop_ = true;
        thread_.join();
        for (auto& s : slots_)
            if (s.fd >= 0) ::close(s.fd);
    }
    std::string status() {
        std::lock_guard lock(mutex_);
        return std::to_string(openIdle_) + " idle and " + std::to_string(openSlow_) + " slow open; " +
               std::to_string(refused_) + " turned away (429), " + std::to_string(closed_) + " closed by the service";
    }

private:
    struct Slot {
        int fd = -1;
        Clock::time_point nextTry{}, nextByte{};
    };
    void open(Slot& s) {
        s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &local.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        remote.sin_port = htons(static_cast<uint16_t>(port_));
        if (::bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            (::connect(s.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
            ::close(s.fd);
            s.fd = -1;
        }
        s.nextByte = Clock::now() + std::chrono::milliseconds(100);
    }
    void run() {
        const std::string header = "POST /v1/auth/anonymous HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4000, 'a');
        std::vector<std::size_t> sentBytes(slots_.size(), 0);
        std::vector<pollfd> polls;
        std::vector<std::size_t> which;
        while (!stop_) {
            auto now = Clock::now();
            polls.clear();
            which.clear();
            int idleOpen = 0, slowOpen = 0;
            for (std::size_t i = 0; i < slots_.size(); ++i) {
                auto& s = slots_[i];
                // A closed slot is reopened a second later, as a patient attacker would.
                if (s.fd < 0 && now >= s.nextTry) {
                    open(s);
                    sentBytes[i] = 0;
                    s.nextTry = now + std::chrono::seconds(1);
                }
                if (s.fd < 0) continue;
                if (i >= slowFrom_ && now >= s.nextByte && sentBytes[i] < header.size()) {
                    if (::send(s.fd, header.data() + sentBytes[i], 1, MSG_NOSIGNAL) == 1) ++sentBytes[i];
                    s.nextByte = now + std::chrono::seconds(1);
                }
                (i >= slowFrom_ ? slowOpen : idleOpen)++;
                polls.push_back({s.fd, POLLIN, 0});
                which.push_back(i);
            }
            ::poll(polls.data(), polls.size(), 100);
            for (std::size_t k = 0; k < polls.size(); ++k) {
                if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                auto& s = slots_[which[k]];
                char buffer[512];
                auto n = ::recv(s.fd, buffer, sizeof buffer, 0);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                std::lock_guard lock(mutex_);
                if (n > 12 && std::string(buffer, 12) == "HTTP/1.1 429") ++refused_; else ++closed_;
                ::close(s.fd);
                s.fd = -1;
            }
            std::lock_guard lock(mutex_);
            openIdle_ = idleOpen;
            openSlow_ = slowOpen;
        }
    }
    const int port_;
    std::vector<Slot> slots_;
    const std::size_t slowFrom_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    long refused_ = 0, closed_ = 0;
    int openIdle_ = 0, openSlow_ = 0;
    std::thread thread_;
};

// Expands a list such as "0-1,4" to 0, 1, 4. A number without a dash is a range of one, an empty
// string gives an empty list, and text that is not a number makes stoi throw.
std::vector<int> coreList(const std::string& spec) {
    std::vector<int> out;
    std::stringstream in(spec);
    for (std::string part; std::getline(in, part, ',');) {
        auto dash = part.find('-');
        int a = std::stoi(part.substr(0, dash)), b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
        for (int c = a; c <= b; ++c) out.push_back(c);
    }
    return out;
}

// User plus system time of the whole process, all threads included, read from /proc. The process
// must not have been reaped yet, or there is nothing to read.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program name in parentheses and may itself contain spaces or a
    // bracket, so the search is for the last one. What follows starts at field 3, which is why the
    // loop counts from 3.
    auto close = text.rfind(')');
    std::stringstream fields(text.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) {
            stime = std::stod(f);
            break;
        }
    }
    // The kernel reports clock ticks: 250 + 50 ticks at 100 per second are 3 s.
    return (utime + stime) / sysconf(_SC_CLK_TCK);
}

// Owns one child process and the reading end of its standard output. taskset sets the cores and
// then replaces itself with the program, so the pid stays the same and cpuSeconds(pid()) measures
// the program itself.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& cores) {
        std::vector<std::string> full = {"/usr/bin/taskset", "-c", cores};
        full.insert(full.end(), args.begin(), args.end());
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        std::vector<char*> argv;
        // The pointers refer to the strings in full, which must stay unchanged until execve. The
        // array is built before the fork so that the child has no memory to allocate.
        for (auto& a : full) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("cannot start " + args[0]);
        if (pid_ == 0) {
            // A generator stopped by a signal (a timeout, a closed pipe) takes its server with it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The death signal covers only a parent that dies after prctl. If it died between fork
            // and prctl, the child already has another parent and leaves here.
            if (getppid() != parent) _exit(127);
            // Only standard output goes into the pipe; error messages still reach the generator's
            // own error stream.
            dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            execve(argv[0], argv.data(), environ);
            // Reached only when execve fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, which would otherwise be run or printed twice.
            _exit(127);
        }
        ::close(out[1]);
        out_ = fdopen(out[0], "r");
    }
    ~Child() {
        // After wait() the pid is -1, so a process that was already reaped, whose number may be
        // reused, is not signalled.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) fclose(out_);
    }
    // Blocks until the child prints a line or closes its output, and gives an empty string at the
    // end. That end can be seen because the parent closed its own copy of the writing end.
    std::string line() {
        char buffer[1024];
        return fgets(buffer, sizeof buffer, out_) ? std::string(buffer) : std::string();
    }
    // Returns the raw waitpid status, not the exit code.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

struct Account {
    std::string id, token;
};

// runPhase returns the latencies sorted in ascending order, which report needs for its
// percentiles. requests includes the failed ones.
struct PhaseResult {
    long requests = 0, failures = 0;
    double seconds = 0, serverCpu = 0;
    std::vector<double> latenciesMs;
};

// Each connection is one thread with one keep-alive client.
using Request = std::function<bool(httplib::Client&, long index)>;

// Runs one kind of request on all connections until the time or the cap is reached. Every index
// below the cap goes to at most one call, so a request may write to slot i of a shared array
// without a lock. seconds = 0 means the time from the options.
PhaseResult runPhase(const Options& o, int port, pid_t server, const Request& request, long cap, int seconds = 0) {
    if (seconds == 0) seconds = o.seconds;
    PhaseResult r;
    std::atomic<long> next{0};
    std::atomic<bool> stop{false};
    // One list per connection, so threads record without locking; they are merged after the join.
    std::vector<std::vector<double>> latencies(o.connections);
    std::vector<long> failures(o.connections, 0);
    auto clientCores = coreList(o.clientCores);
    const double cpuBefore = cpuSeconds(server);
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < o.connections; ++c)
        threads.emplace_back([&, c] {
            if (!clientCores.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int core : clientCores) CPU_SET(core, &set);
                // Pid 0 means the calling thread, so each connection pins itself and the main
                // thread stays unpinned.
                sched_setaffinity(0, sizeof set, &set);
            }
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30);
            while (!stop) {
                long i = next++;
                // The counter can run past the cap by one claim per connection; those indices are
                // dropped before a request is made.
                if (i >= cap) break;
                auto t0 = Clock::now();
                bool ok = request(client, i);
                // Failed requests are timed too, so a 30 s read timeout shows up in the
                // percentiles.
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                // Only the first failure on connection 0 is printed, so a broken server does not
                // flood the terminal; the others still count.
                if (!ok && failures[c]++ == 0 && c == 0) std::fprintf(stderr, "a request failed (request %ld)\n", i);
            }
        });
    while (Clock::now() - started < std::chrono::seconds(seconds) && next < cap)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Threads look at this between requests, so a request under way is completed. The elapsed time
    // is taken after the join and includes that tail, just as the request count does.
    stop = true;
    for (auto& t : threads) t.join();
    r.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    r.serverCpu = cpuSeconds(server) - cpuBefore;
    for (int c = 0; c < o.connections; ++c) {
        r.latenciesMs.insert(r.latenciesMs.end(), latencies[c].begin(), latencies[c].end());
        r.failures += failures[c];
    }
    r.requests = static_cast<long>(r.latenciesMs.size());
    std::sort(r.latenciesMs.begin(), r.latenciesMs.end());
    return r;
}

void report(const char* name, const PhaseResult& r) {
    auto pct = [&](double p) {
        if (r.latenciesMs.empty()) return 0.0;
        // Of 150 latencies, p50 reads index 75 and p99 index 148. The cap keeps the index inside
        // the list when p is 1.
        return r.latenciesMs[std::min(r.latenciesMs.size() - 1, static_cast<std::size_t>(p * r.latenciesMs.size()))];
    };
    // Requests per core divide by CPU seconds, not elapsed time: 30000 requests in 3 s that cost 6
    // CPU seconds are 10000 req/s, 5000 per core, with 2.00 cores busy.
    std::printf("%-22s %9ld req %7.0f req/s %8.0f req/s per server core (%.2f cores busy)  p50 %6.2f ms  p99 %6.2f ms%s\n",
                name, r.requests, r.requests / r.seconds, r.serverCpu > 0 ? r.requests / r.serverCpu : 0,
                r.serverCpu / r.seconds, pct(0.50), pct(0.99),
                r.failures ? ("  FAILED " + std::to_string(r.failures)).c_str() : "");
    std::fflush(stdout);
}

// Folders of earlier runs that were killed before they could tidy up: their run's process is
// gone, or the number now belongs to some other program.
void removeAbandonedFolders(const std::filesystem::path& temp) {
    const std::string prefix = "pitchflick-cloud-load-";
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
        const auto name = entry.path().filename().string();
        // rfind from position 0 can only match at the start, so this is a prefix test.
        if (name.rfind(prefix, 0) != 0) continue;
        const auto digits = name.substr(prefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        std::ifstream comm("/proc/" + digits + "/comm");
        std::string command;
        std::getline(comm, command);
        // The read fails when the process is gone. A live process under another name does not own
        // the folder either, so only a running cloud_load keeps its own.
        if (owner == getpid() || (comm && command == "cloud_load")) continue;
        std::filesystem::remove_all(entry.path(), ec);
        if (ec) std::fprintf(stderr, "cannot remove %s: %s\n", entry.path().c_str(), ec.message().c_str());
    }
}

std::string today() {
    auto now = std::chrono::system_clock::now();
    auto d = std::chrono::floor<std::chrono::days>(now);
    std::chrono::year_month_day ymd(d);
    char buffer[16];
    // The clock counts in UTC, so the day is the UTC day whatever the machine's time zone. The
    // text takes 10 characters plus the terminator.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--server") o.server = v;
        else if (k == "--database") o.database = v;
        else if (k == "--players") o.players = std::stoi(v);
        else if (k == "--connections") o.connections = std::stoi(v);
        else if (k == "--seconds") o.seconds = std::stoi(v);
        else if (k == "--server-cores") o.serverCores = v;
        else if (k == "--client-cores") o.clientCores = v;
        else if (k == "--constant-server") o.constantServer = v;
        else if (k == "--constant-stack") o.constantStack = v;
        else if (k == "--idle") o.idle = std::stoi(v);
        else if (k == "--slow") o.slow = std::stoi(v);
        else if (k == "--crowd-warmup") o.crowdWarmup = std::stoi(v);
        else if (k == "--connections-per-address") o.connectionsPerAddress = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (o.server.empty()) {
        std::fprintf(stderr, "usage: cloud_load --server PATH/pitchflick-cloud [--database postgresql://…] ...\n");
        return 2;
    }
    if (o.clientCores.empty()) {
        int n = static_cast<int>(std::thread::hardware_concurrency());
        int last = coreList(o.serverCores).back();
        o.clientCores = std::to_string(std::min(last + 1, n - 1)) + "-" + std::to_string(n - 1);
    }
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    removeAbandonedFolders(std::filesystem::temp_directory_path());
    auto dir = std::filesystem::temp_directory_path() / ("pitchflick-cloud-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{dir};
    std::vector<std::string> storage = {"--data-dir", dir.string()};
    if (!o.database.empty()) storage.insert(storage.end(), {"--database", o.database});

    const auto seedStart = Clock::now();
    {
        std::vector<std::string> seed = {o.server, "seed-board", "--players", std::to_string(o.players)};
        seed.insert(seed.end(), storage.begin(), storage.end());
        Child seeding(seed, o.serverCores);
        seeding.wait();
    }
    std::printf("backend %s, %d players seeded in %.1f s, %d connections, server on cores %s, clients on %s\n",
                o.database.empty() ? "sqlite" : "postgresql", o.players,
                std::chrono::duration<double>(Clock::now() - seedStart).count(), o.connections, o.serverCores.c_str(),
                o.clientCores.c_str());

    // Every client comes from one address and replays results far faster than matches are played:
    // the quotas that would refuse that are off.
    std::vector<std::string> serve = {o.server, "--port", "0", "--log-level", "warn", "--signin-per-minute", "0",
                                      "--players-per-address", "0", "--save-match-burst", "0", "--save-match-per-day",
                                      "0", "--threads", std::to_string(o.connections + 8), "--db-connections",
                                      std::to_string(std::min(o.connections, 32)), "--keep-alive", "30"};
    serve.insert(serve.end(), storage.begin(), storage.end());
    if (!o.connectionsPerAddress.empty()) serve.insert(serve.end(), {"--connections-per-address", o.connectionsPerAddress});
    Child server(serve, o.serverCores);
    auto line = server.line();
    int port = std::atoi(line.c_str() + line.rfind(' ') + 1);
    if (port <= 0) {
        std::fprintf(stderr, "the server did not start: %s\n", line.c_str());
        return 1;
    }
    std::unique_ptr<Crowd> crowd;
    if (o.idle + o.slow > 0) {
        crowd = std::make_unique<Crowd>(port, o.idle, o.slow);
        std::this_thread::sleep_for(std::chrono::seconds(o.crowdWarmup));
        std::printf("crowd from 127.0.0.2: %s\n", crowd->status().c_str());
    }

    const long accountsCap = 200000;
    std::vector<Account> accounts(accountsCap);
    std::atomic<long> made{0};
    auto signIn = runPhase(o, port, server.pid(), [&](httplib::Client& c, long i) {
        auto r = c.Post("/v1/auth/anonymous", "{}", "application/json");
        if (!r || r->status != 200) {
            std::fprintf(stderr, "sign-in: %s\n", r ? r->body.c_str() : ("transport error " + std::to_string(static_cast<int>(r.error()))).c_str());
            return false;
        }
        auto body = json::parse(r->body);
        accounts[i] = {body["userId"], body["token"]};
        ++made;
        return true;
    }, accountsCap);
    report("sign-in", signIn);
    const long n = std::min<long>(made.load(), accountsCap);
    accounts.resize(n);
    accounts.erase(std::remove_if(accounts.begin(), accounts.end(), [](const Account& a) { return a.token.empty(); }),
                   accounts.end());
    // Documents for the accounts the later phases use, written in parallel; reported so a stall shows.
    const long used = std::min<long>(static_cast<long>(accounts.size()), 5000);
    if (used == 0) {
        std::fprintf(stderr, "no account was made\n");
        return 1;
    }
    // Names are unique across runs too, as a PostgreSQL database outlives the generator.
    char runTag[16];
    std::snprintf(runTag, sizeof runTag, "%08x", std::random_device{}());
    report("write documents", runPhase(o, port, server.pid(), [&](httplib::Client& c, long i) {
        auto r = c.Put("/v1/users/me", {{"Authorization", "Bearer " + accounts[i].token}},
                       json({{"name", "load_" + std::string(runTag) + "_" + std::to_string(i)}, {"country", "FR"}}).dump(), "application/json");
        return r && r->status == 200;
    }, used, 120));
    auto auth = [&](long i) { return httplib::Headers{{"Authorization", "Bearer " + accounts[i % used].token}}; };
    report("login (GET users/me)", runPhase(o, port, server.pid(), [&](httplib::Client& c, long i) {
               auto r = c.Get("/v1/users/me", auth(i));
               return r && r->status == 200;
           }, o.maxRequests));
    report("saveMatch", runPhase(o, port, server.pid(), [&](httplib::Client& c, long i) {
               const auto& a = accounts[i % used];
               json body = {{"data",
                             {{"userId", a.id},
                              {"match",
                               {{"multiplayer", false}, {"league", false}, {"singlePlayer", true}, {"win", i % 3 == 0},
                                {"draw", i % 3 == 1}, {"lost", i % 3 == 2}, {"playerGoals", 2}, {"opponentGoals", 1}}}}}};
               auto r = c.Post("/v1/functions/saveMatch", auth(i), body.dump(), "application/json");
               return r && r->status == 200;
           }, o.maxRequests));
    const auto day = today();
    report("getLeaderboardByDate", runPhase(o, port, server.pid(), [&](httplib::Client& c, long i) {
               json body = {{"data", {{"date", day}, {"playerId", accounts[i % used].id}}}};
               auto r = c.Post("/v1/functions/getLeaderboardByDate", auth(i), body.dump(), "application/json");
               if (!r || r->status != 200)
                   std::fprintf(stderr, "board: %s\n", r ? r->body.c_str() : ("transport error " + std::to_string(static_cast<int>(r.error()))).c_str());
               return r && r->status == 200;
           }, o.maxRequests));
    if (crowd) std::printf("crowd from 127.0.0.2: %s\n", crowd->status().c_str());
    if (!o.constantServer.empty()) {
        crowd.reset();
        Child constant({o.constantServer, "--stack", o.constantStack, "--threads", std::to_string(o.connections + 8)},
                       o.serverCores);
        auto first = constant.line();
        int constantPort = std::atoi(first.c_str() + first.rfind(' ') + 1);
        if (constantPort <= 0) {
            std::fprintf(stderr, "the constant server did not start: %s\n", first.c_str());
            return 1;
        }
        report(("constant (" + o.constantStack + ")").c_str(),
               runPhase(o, constantPort, constant.pid(), [&](httplib::Client& c, long) {
                   auto r = c.Get("/constant");
                   return r && r->status == 200;
               }, o.maxRequests));
    }
    return 0;
}
