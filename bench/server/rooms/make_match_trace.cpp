// Writes the message trace of one online match: the host and the guest taking turns, each turn
// an aim (every drawn frame), a release, the kick notice and the pass and shot counts, then the
// state corrections of every physics step while the ball and units move, and the turn
// notices of both devices. Timings follow the in-match protocol; the randomness is seeded so
// the file is reproducible:  rooms_make_trace > match_trace.txt
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kMatchMs = 180000;   // the online clock
constexpr int kStepMs = 20;        // physics steps, 50 a second
constexpr int kFrameMs = 16;       // drawn frames, about 60 a second
constexpr int kStepTimeMs = 4500;  // from a kick to the next turn
constexpr int kShotClockMs = 5000;

struct Line {
    int at;
    bool host;
    std::string text;
};

}  // namespace

int main() {
    std::mt19937 rng(20261224);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    std::vector<Line> out;
    auto ev = [&](int at, bool host, int code, const std::string& arg = "") {
        out.push_back({at, host, "ev " + std::to_string(code) + (arg.empty() ? "" : " " + arg)});
    };
    auto prop = [&](int at, bool host, const std::string& keys) { out.push_back({at, host, "prop " + keys}); };

    prop(0, true, "gameTimer,storeTime");
    int t = 100;
    bool hostTurn = true;
    int hostKicks = 0, guestKicks = 0;
    while (t < kMatchMs) {
        // Both devices open the turn and say whose they think it is.
        ev(t, hostTurn, 7, "1");
        ev(t + static_cast<int>(uniform(0, 40)), !hostTurn, 7, "0");
        if (chance(0.08)) {  // the shot clock runs out
            t += kShotClockMs;
            hostTurn = !hostTurn;
            continue;
        }
        int dragStart = t + static_cast<int>(uniform(400, 2200));
        int dragEnd = dragStart + static_cast<int>(uniform(350, 1300));
        for (int f = dragStart + 150; f < dragEnd; f += kFrameMs) ev(f, hostTurn, 1);
        ev(dragEnd, hostTurn, 2);
        ev(dragEnd + 1, hostTurn, 6, "Player_2");
        prop(dragEnd + 2, hostTurn, hostTurn ? "serverPassCount,serverShootCount" : "clientPassCount,clientShootCount");
        (hostTurn ? hostKicks : guestKicks)++;

        // Who moves, from when to when, as the kicking device sees it.
        std::map<std::string, std::pair<int, int>> moving;
        int unit = 1 + static_cast<int>(uniform(0, 5));
        moving["PlayerUnit-" + std::to_string(unit)] = {dragEnd, dragEnd + static_cast<int>(uniform(900, 2000))};
        int ballFrom = -1, ballTo = -1;
        if (chance(0.8)) {
            ballFrom = dragEnd + static_cast<int>(uniform(80, 300));
            ballTo = ballFrom + static_cast<int>(uniform(1500, 3500));
        }
        int knocked = static_cast<int>(uniform(0, 4));
        for (int k = 0; k < knocked; ++k) {
            bool own = chance(0.4);
            std::string name = std::string(own ? "PlayerUnit-" : "Player2Unit-") + std::to_string(1 + static_cast<int>(uniform(0, 5)));
            if (moving.count(name)) continue;
            int from = dragEnd + static_cast<int>(uniform(150, 1800));
            moving[name] = {from, from + static_cast<int>(uniform(300, 1200))};
        }
        int shotEnd = dragEnd + kStepTimeMs;
        for (int s = dragEnd + kStepMs; s < shotEnd; s += kStepMs) {
            if (s >= ballFrom && s < ballTo) ev(s, hostTurn, 4);
            for (auto& [name, span] : moving)
                if (s >= span.first && s < span.second) ev(s, hostTurn, 5, name);
        }
        if (ballFrom >= 0 && chance(0.12)) prop(ballTo, hostTurn, hostTurn ? "serverShootToGate" : "clientShootToGate");
        t = shotEnd;
        hostTurn = !hostTurn;
    }
    std::stable_sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
    std::printf("# One online match of %d s between two devices, host (H) and guest (G).\n", kMatchMs / 1000);
    std::printf("# MS SIDE ev CODE [ARG] | MS SIDE prop KEYS. Made by rooms_make_trace.\n");
    for (const auto& l : out) std::printf("%d %s %s\n", l.at, l.host ? "H" : "G", l.text.c_str());
    std::fprintf(stderr, "%zu lines, host kicks %d, guest kicks %d\n", out.size(), hostKicks, guestKicks);
    return 0;
}
