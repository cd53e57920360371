// Load generator for the room service: many pairs of clients, each pair a match replaying the
// message trace of an online match (or the protocol's worst case), with the one-way latency of
// every relayed event measured between the two clients of a pair, which share this process's
// clock. See bench/server/rooms/run-curve for the sweep that pins the service to two cores.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "match_trace.h"
#include "online/room_client.h"
#include "platform/log/log.h"

namespace {

using namespace pitchflick;
using namespace pitchflick::online;
using Clock = std::chrono::steady_clock;
// Zero point of the timestamps carried in payloads. Sender and receiver must both measure from it,
// or their difference is not a latency.
const Clock::time_point kEpoch = Clock::now();

double now() { return std::chrono::duration<double>(Clock::now() - kEpoch).count(); }

struct Options {
    std::string host = "127.0.0.1";
    // Zero means not given, and main then prints the usage text.
    uint16_t port = 0;
    int matches = 100;
    std::string trace;
    bool worstCase = false;
    int threads = 12;
    double warmup = 3;
    double seconds = 10;
    // Zero turns the CPU and memory readings off.
    int serverPid = 0;
    // Metrics are fetched only when this is above zero.
    int httpPort = -1;
};

// Every unit of both sides and the ball move on every step, turn after turn.
bench::MatchTrace worstCaseTrace() {
    // Built already in time order, which replay needs. A turn lasts 5500 ms and has steps at 20,
    // 40, up to 5480 ms: 274 steps of 11 events (the ball and ten units) plus two turn notices, so
    // 3016 lines.
    bench::MatchTrace t;
    bool host = true;
    for (uint32_t turn = 0; turn < 12; ++turn, host = !host) {
        uint32_t start = turn * 5500;
        t.lines.push_back({start, host, true, 7, "1"});
        t.lines.push_back({start, !host, true, 7, "0"});
        for (uint32_t s = start + 20; s < start + 5500; s += 20) {
            t.lines.push_back({s, host, true, 4, ""});
            for (int u = 1; u <= 5; ++u) {
                t.lines.push_back({s, host, true, 5, "PlayerUnit-" + std::to_string(u)});
                t.lines.push_back({s, host, true, 5, "Player2Unit-" + std::to_string(u)});
            }
        }
    }
    t.lengthMs = 12 * 5500;
    return t;
}

// Latency histogram in 10 microsecond buckets up to 100 ms.
struct Stats {
    static constexpr std::size_t kBuckets = 10000;
    // The extra last bucket collects whatever took 100 ms or longer.
    std::array<uint64_t, kBuckets + 1> buckets{};
    uint64_t sent = 0, received = 0;
    double maxLatency = 0;
    void record(double seconds) {
        // Clamped at zero first, since converting a negative double to an unsigned type is
        // undefined. A latency of 0.002345 s lands in bucket 234.
        auto b = static_cast<std::size_t>(std::max(0.0, seconds) * 100000.0);
        ++buckets[std::min(b, kBuckets)];
        maxLatency = std::max(maxLatency, seconds);
        ++received;
    }
    void add(const Stats& o) {
        for (std::size_t i = 0; i <= kBuckets; ++i) buckets[i] += o.buckets[i];
        sent += o.sent;
        received += o.received;
        maxLatency = std::max(maxLatency, o.maxLatency);
    }
    // Walks the buckets until the running count reaches the wanted rank, ceil(q * total). With 250
    // samples the 0.99 quantile is the 248th. The result is the upper edge of that bucket, so
    // bucket 234 gives 2.35 ms. Anything in the overflow bucket reads as 100.01 ms, while
    // maxLatency keeps the real figure. Without samples the result is 0.
    double quantile(double q) const {
        uint64_t total = 0;
        for (auto c : buckets) total += c;
        if (!total) return 0;
        auto want = static_cast<uint64_t>(std::ceil(q * total));
        uint64_t seen = 0;
        for (std::size_t i = 0; i <= kBuckets; ++i) {
            seen += buckets[i];
            if (seen >= want) return (i + 1) / 100000.0;
        }
        return kBuckets / 100000.0;
    }
};

struct Worker;

struct Match;
// One client of a pair and the listener for its callbacks. The callbacks for scene and disconnect
// just set flags, which Worker::advance polls to move the match on or fail it.
struct Side : RoomListener {
    // Back pointer set by main. It stays valid because each Match lives in its own heap allocation
    // and is not moved.
    Match* match = nullptr;
    bool isHost = false;
    std::unique_ptr<RoomClient> client;
    bool sceneLoaded = false;
    bool lost = false;
    std::string reason;
    // Defined after Worker, because the body needs that type complete.
    void onEvent(uint8_t, const RoomValue& payload, int) override;
    void onLoadScene(const std::string&) override { sceneLoaded = true; }
    void onDisconnected(const std::string& r) override {
        lost = true;
        reason = r;
    }
};

// One pair of clients and its progress. The set-up phases run in the order listed up to Playing,
// and Failed can be entered from any of them or from Playing.
struct Match {
    enum class Phase { Start, HostConnecting, Creating, GuestConnecting, Joining, Loading, Playing, Failed };
    Phase phase = Phase::Start;
    Side host, guest;
    Worker* worker = nullptr;
    double startedAt = 0;
    // Set once when the host starts connecting and not renewed per phase, so the whole set-up
    // shares one limit of 20 seconds.
    double phaseDeadline = 0;
    // Where in the trace this match started. Together with next and lap it gives the replay
    // position.
    uint32_t offsetMs = 0;
    std::size_t next = 0;
    uint64_t lap = 0;
};

// A group of matches driven by one thread. The generator and the match states belong to that
// thread. The stats are also reset and read by main while it runs, hence the mutex, and the two
// counters are atomic so main can poll them without it.
struct Worker {
    const Options* options = nullptr;
    const bench::MatchTrace* trace = nullptr;
    std::vector<std::unique_ptr<Match>> matches;
    std::mutex mutex;
    Stats stats;
    std::mt19937 rng{1};
    std::atomic<int> playing{0};
    std::atomic<int> failed{0};
    std::string firstFailure;

    float f(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    RoomValue vec(float lo, float hi) { return RoomValue::Array{f(lo, hi), f(lo, hi), -0.5f}; }

    // The payload of each code as the in-match protocol shapes it, with the send time last.
    RoomValue payload(const bench::TraceLine& l, RoomClient& c) {
        // Codes without a case of their own, such as 2, carry nothing but the send time.
        RoomValue::Array a;
        switch (l.code) {
        case 1:
            for (int i = 0; i < 7; ++i) a.push_back(vec(-10, 10));
            break;
        case 4:
            a = {vec(-8, 8), vec(-10, 10), c.roundTripTime()};
            break;
        case 5:
            a = {vec(-8, 8), vec(-10, 10), l.argument, c.roundTripTime()};
            break;
        case 6: a = {"Player_2"}; break;
        case 7: a = {l.argument == "1"}; break;
        default: break;
        }
        // Side::onEvent takes the last element as the send time, so nothing may be appended after
        // this.
        a.emplace_back(now());
        return RoomValue(std::move(a));
    }

    // Turns a comma-separated key list into values. Keys other than the two timers get a random
    // count from 0 to 39.
    RoomProperties properties(const bench::TraceLine& l, RoomClient& c) {
        RoomProperties p;
        std::stringstream keys(l.argument);
        std::string key;
        while (std::getline(keys, key, ',')) {
            if (key == "gameTimer") p[key] = 180.0f;
            else if (key == "storeTime") p[key] = c.networkTime();
            else p[key] = static_cast<int>(rng() % 40);
        }
        return p;
    }

    // Failed is final: advance returns at once for such a match, so its clients are no longer
    // serviced. The first non-empty reason is kept for the report.
    void fail(Match& m, const std::string& why) {
        m.phase = Match::Phase::Failed;
        ++failed;
        std::lock_guard lock(mutex);
        if (firstFailure.empty()) firstFailure = why;
    }

    // Takes at most one phase step per call and never waits for a reply, so one thread can
    // interleave many matches. A condition that does not hold yet is simply tested again on the
    // next pass.
    void advance(Match& m, double t) {
        using P = Match::Phase;
        if (m.phase == P::Failed) return;
        if ((m.host.lost || m.guest.lost) && m.phase != P::Failed)
            return fail(m, m.host.lost ? m.host.reason : m.guest.reason);
        if (m.phase != P::Playing && m.phase != P::Start && t > m.phaseDeadline) return fail(m, "set-up timed out");
        switch (m.phase) {
        case P::Start:
            m.host.client->connect("1");
            m.phase = P::HostConnecting;
            m.phaseDeadline = t + 20;
            break;
        case P::HostConnecting:
            if (m.host.client->isConnected()) {
                m.host.client->createRoom({/*isPrivate*/ true});
                m.phase = P::Creating;
            }
            break;
        case P::Creating:
            // The guest waits for this because it joins by the room name, which is read from the
            // host's client.
            if (m.host.client->inRoom()) {
                m.guest.client->connect("1");
                m.phase = P::GuestConnecting;
            }
            break;
        case P::GuestConnecting:
            if (m.guest.client->isConnected()) {
                m.guest.client->joinRoom(m.host.client->room()->name);
                m.phase = P::Joining;
            }
            break;
        case P::Joining:
            if (m.guest.client->inRoom()) {
                m.host.client->loadLevel("Game-v3-sc");
                m.phase = P::Loading;
            }
            break;
        case P::Loading:
            // Both sides must have had the scene callback before replay starts, otherwise one
            // could send while the other is still loading.
            if (m.host.sceneLoaded && m.guest.sceneLoaded) {
                m.phase = P::Playing;
                m.startedAt = t;
                // A random start spreads the matches over the trace instead of having them send
                // the same turn in step. The search finds the first line at or after the offset.
                // If the offset falls in the trailing second there is none, and replay wraps
                // straight to the next lap.
                m.offsetMs = static_cast<uint32_t>(rng() % trace->lengthMs);
                auto it = std::lower_bound(trace->lines.begin(), trace->lines.end(), m.offsetMs,
                                           [](const bench::TraceLine& l, uint32_t ms) { return l.atMs < ms; });
                m.next = static_cast<std::size_t>(it - trace->lines.begin());
                ++playing;
            }
            break;
        case P::Playing: replay(m, t); break;
        case P::Failed: break;
        }
        // Runs after the switch in set-up and in play alike, so both connections keep being
        // serviced whatever the match is waiting for.
        m.host.client->service();
        m.guest.client->service();
    }

    // Sends each line that has come due since the last call, catching up in a burst if the thread
    // was late. For a 180000 ms trace and an offset of 179500, two seconds of play give a trace
    // time of 181500, so a line at 1000 in lap 1, due at 181000, is sent.
    void replay(Match& m, double t) {
        const auto& lines = trace->lines;
        double traceMs = (t - m.startedAt) * 1000.0 + m.offsetMs;
        uint64_t sent = 0;
        for (;;) {
            // Each wrap pushes the due times back by a full trace length, which is what ends the
            // loop.
            if (m.next >= lines.size()) {
                m.next = 0;
                ++m.lap;
            }
            const auto& l = lines[m.next];
            if (l.atMs + static_cast<double>(m.lap) * trace->lengthMs > traceMs) break;
            RoomClient& from = *(l.fromHost ? m.host.client : m.guest.client);
            if (l.isEvent) {
                // Counts events the client accepted. Property writes are left out of the sent
                // figure.
                if (from.raiseEvent(l.code, payload(l, from))) ++sent;
            } else {
                from.setRoomProperties(properties(l, from));
            }
            ++m.next;
        }
        if (sent) {
            // Locks once per call with the summed count rather than once per event.
            std::lock_guard lock(mutex);
            stats.sent += sent;
        }
    }

    void run(const std::atomic<bool>& stop) {
        while (!stop.load(std::memory_order_relaxed)) {
            double started = now();
            // Restarts at zero on each pass, so a worker begins at most eight new connections per
            // pass. Matches beyond that stay in Start until a later one.
            int connecting = 0;
            for (auto& m : matches) {
                // Stagger the set-up so connections do not all land in one instant.
                if (m->phase == Match::Phase::Start && ++connecting > 8) continue;
                // Reads the clock afresh for each match, since earlier matches in the pass may
                // have taken noticeable time.
                advance(*m, now());
            }
            double spent = now() - started;
            // A short pass yields the core for a moment instead of spinning. A pass of half a
            // millisecond or more goes straight into the next.
            if (spent < 0.0005) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
};

// Needs a non-empty array whose last element is the sender's now(), as Worker::payload builds it.
// The sample goes to the worker that owns the match.
void Side::onEvent(uint8_t, const RoomValue& payload, int) {
    const auto& a = payload.asArray();
    double latency = now() - a.back().asDouble();
    Worker& w = *match->worker;
    std::lock_guard lock(w.mutex);
    w.stats.record(latency);
}

struct ProcStat {
    double cpuSeconds = 0;
    double rssKb = 0;
};

// Reads Linux procfs. The CPU time is cumulative, so a caller needs two readings to get a rate. A
// pid of zero or an unreadable file leaves zeros.
ProcStat readProc(int pid) {
    ProcStat s;
    if (!pid) return s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are split only after the last closing one.
    auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(text.substr(close + 2));
        std::vector<std::string> f((std::istream_iterator<std::string>(rest)), std::istream_iterator<std::string>());
        // With the pid and name cut off, f[0] is the process state and f[11] and f[12] are user
        // and system time in clock ticks. At 100 ticks a second, 250 and 50 make 3 seconds.
        if (f.size() > 13) s.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / sysconf(_SC_CLK_TCK);
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, text))
        if (text.rfind("VmRSS:", 0) == 0) s.rssKb = std::stod(text.substr(6));
    return s;
}

// The newline before and the space after the name force a whole-name match at a line start, so a
// longer metric sharing the prefix is not taken. Gives -1 when the name is not found.
double metricValue(const std::string& text, const std::string& name) {
    auto at = text.find("\n" + name + " ");
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + name.size() + 2));
}

int usage() {
    std::cerr << "Usage: rooms_load --server HOST:PORT --matches N (--trace FILE | --worst-case)\n"
                 "       [--threads N] [--warmup S] [--seconds S] [--server-pid PID] [--http-port N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument by advancing i, or gives an empty string at the end of
        // the list.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--server") {
            std::string v = value();
            auto colon = v.rfind(':');
            if (colon == std::string::npos) return usage();
            o.host = v.substr(0, colon);
            o.port = static_cast<uint16_t>(std::stoi(v.substr(colon + 1)));
        } else if (a == "--matches") o.matches = std::stoi(value());
        else if (a == "--trace") o.trace = value();
        else if (a == "--worst-case") o.worstCase = true;
        else if (a == "--threads") o.threads = std::stoi(value());
        else if (a == "--warmup") o.warmup = std::stod(value());
        else if (a == "--seconds") o.seconds = std::stod(value());
        else if (a == "--server-pid") o.serverPid = std::stoi(value());
        else if (a == "--http-port") o.httpPort = std::stoi(value());
        else return usage();
    }
    if (!o.port || (o.trace.empty() && !o.worstCase) || o.matches < 1 || o.threads < 1) return usage();
    pf::log::setConsoleEnabled(false);

    bench::MatchTrace trace;
    try {
        // The worst case wins if a trace file is named as well.
        trace = o.worstCase ? worstCaseTrace() : bench::readMatchTrace(o.trace);
    } catch (const std::exception& e) {
        std::cerr << "rooms_load: " << e.what() << "\n";
        return 1;
    }

    // Taken before any client exists, as the memory baseline for the per-room figure.
    ProcStat idle = readProc(o.serverPid);
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < o.threads; ++w) {
        auto worker = std::make_unique<Worker>();
        worker->options = &o;
        worker->trace = &trace;
        // Fixed but different seeds give each worker its own repeatable random sequence.
        worker->rng.seed(1000 + w);
        workers.push_back(std::move(worker));
    }
    RoomClientSettings settings;
    settings.host = o.host;
    settings.port = o.port;
    settings.connectTimeoutSeconds = 15;
    settings.requestTimeoutSeconds = 15;
    for (int i = 0; i < o.matches; ++i) {
        // Deals matches out in turn. With 100 matches and 12 threads, the first four workers get
        // nine and the rest eight.
        Worker& w = *workers[i % o.threads];
        auto m = std::make_unique<Match>();
        m->worker = &w;
        for (Side* s : {&m->host, &m->guest}) {
            s->match = m.get();
            s->isHost = s == &m->host;
            s->client = std::make_unique<RoomClient>(settings);
            s->client->setNickName(s->isHost ? "LoadHost" : "LoadGuest");
            s->client->setPlayerProperties({{"Flag", 3}, {"Formation", 1}, {"PlayerName", "Load"}, {"PlayerCountry", "BR"}});
            s->client->addListener(s);
        }
        w.matches.push_back(std::move(m));
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Threads start only after the matches are handed out, because the workers walk their lists
    // without a lock.
    for (auto& w : workers) threads.emplace_back([&w, &stop] { w->run(stop); });

    double setupStart = now();
    // Sums one atomic counter, given as a member pointer, over the workers.
    auto count = [&](auto field) {
        int n = 0;
        for (auto& w : workers) n += (w.get()->*field).load();
        return n;
    };
    // Waits until the matches have started or failed, but no longer than a minute, then measures
    // with whatever is playing.
    while (count(&Worker::playing) + count(&Worker::failed) < o.matches && now() - setupStart < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    double setupSeconds = now() - setupStart;

    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    for (auto& w : workers) {
        std::lock_guard lock(w->mutex);
        // Drops the samples from set-up and warm-up so that the report covers the measured window
        // alone.
        w->stats = Stats();
    }
    ProcStat before = readProc(o.serverPid);
    double windowStart = now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    Stats total;
    for (auto& w : workers) {
        std::lock_guard lock(w->mutex);
        total.add(w->stats);
    }
    // The measured length, not the requested one, is the divisor for the rates, since sleeping and
    // merging can overrun.
    double window = now() - windowStart;
    ProcStat after = readProc(o.serverPid);
    std::string metrics;
    if (o.httpPort > 0) {
        // Fetched while the matches are still running, before the stop flag is raised.
        httplib::Client side(o.host, o.httpPort);
        if (auto r = side.Get("/metrics")) metrics = r->body;
    }
    int playing = count(&Worker::playing), failed = count(&Worker::failed);
    std::string failure;
    for (auto& w : workers)
        if (failure.empty()) failure = w->firstFailure;

    stop = true;
    for (auto& t : threads) t.join();

    // CPU seconds per second, that is, cores in use: 15 seconds over a 10 second window is 1.5.
    // With 100 matches playing, that prints as 15 ms per match and second. Without a pid it is -1.
    double cpu = o.serverPid ? (after.cpuSeconds - before.cpuSeconds) / window : -1;
    std::printf("matches=%d playing=%d failed=%d setup_s=%.1f sent_per_s=%.0f relayed_per_s=%.0f "
                "p50_ms=%.3f p99_ms=%.3f p999_ms=%.3f max_ms=%.2f server_cpu_cores=%.3f cpu_ms_per_match_s=%.4f "
                "rss_mb=%.1f rss_kb_per_room=%.2f server_relay_p99_ms=%.3f%s%s\n",
                o.matches, playing, failed, setupSeconds, total.sent / window, total.received / window,
                total.quantile(0.5) * 1000, total.quantile(0.99) * 1000, total.quantile(0.999) * 1000,
                total.maxLatency * 1000, cpu, cpu >= 0 && playing ? cpu * 1000 / playing : -1, after.rssKb / 1024,
                playing ? (after.rssKb - idle.rssKb) / playing : -1,
                metricValue(metrics, "pitchflick_rooms_relay_latency_seconds{quantile=\"0.99\"}") * 1000,
                failure.empty() ? "" : " first_failure=", failure.c_str());
    // Destroys the clients only after the join above, when no thread can still be servicing them.
    workers.clear();
    return failed ? 1 : 0;
}
