#include "app/command_line.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace pitchflick {

const char* usageText() {
    return "Usage: pitchflick [options]\n"
           "  --headless            run without a window, as fast as the CPU allows\n"
           "  --script FILE|-       run an automation script (with --headless)\n"
           "  --data-dir DIR        keep preferences, saves and the log in DIR\n"
           "  --seed N              make every random draw repeatable\n"
           "  --fixed-dt S          headless frame time in seconds (default 1/60)\n"
           "  --frames N            headless without a script: run N frames, then quit\n"
           "  --scene NAME          start in this scene instead of the first one\n"
           "  --pref KEY=VALUE      write a preference before the first frame (repeatable);\n"
           "                        an integer VALUE is stored as int, a decimal as float,\n"
           "                        anything else as a string\n"
           "  --rooms HOST:PORT     play online on this room service (else PITCHFLICK_ROOMS,\n"
           "                        else one on this machine, started by the first copy)\n"
           "  --autoplay            side A is played by the computer, through the pointer\n"
           "  --dev                 show developer controls (a cup round won 2-0 without playing)\n"
           "  --simulate league LEAGUE_ID TEAM_ID [--slot N]\n"
           "  --simulate cup CUP_ID TEAM_ID [--slot N]\n"
           "                        play a whole season or cup by simulation, print the result\n"
           "  --help, --version\n";
}

namespace {
std::string need(int& i, int argc, char** argv) {
    std::string flag = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
    return argv[++i];
}
}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") c.headless = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--version") c.version = true;
        else if (a == "--autoplay") c.autoplay = true;
        else if (a == "--dev") c.dev = true;
        else if (a == "--simulate") {
            // KIND ID TEAM_ID: the three words that follow belong to it.
            for (int k = 0; k < 3; ++k) c.simulate.push_back(need(i, argc, argv));
        } else if (a == "--slot") {
            c.slot = need(i, argc, argv);
        }
        else if (a == "--data-dir") c.dataDir = need(i, argc, argv);
        else if (a == "--rooms") c.rooms = need(i, argc, argv);
        else if (a == "--script") c.script = need(i, argc, argv);
        else if (a == "--scene") c.scene = need(i, argc, argv);
        else if (a == "--seed") {
            std::string v = need(i, argc, argv);
            char* end = nullptr;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) throw std::invalid_argument("--seed needs a whole number, got " + v);
            c.seed = s;
        } else if (a == "--fixed-dt") {
            std::string v = need(i, argc, argv);
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !(s > 0) || s > 1 || !std::isfinite(s))
                throw std::invalid_argument("--fixed-dt needs seconds between 0 and 1, got " + v);
            c.fixedDt = static_cast<float>(s);
        } else if (a == "--frames") {
            std::string v = need(i, argc, argv);
            char* end = nullptr;
            long long f = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end || f < 0) throw std::invalid_argument("--frames needs a whole number, got " + v);
            c.frames = f;
        } else if (a == "--pref") {
            std::string v = need(i, argc, argv);
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) throw std::invalid_argument("--pref needs KEY=VALUE, got " + v);
            c.prefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (!c.script.empty() && !c.headless) throw std::invalid_argument("--script runs with --headless");
    if (!c.slot.empty()) {
        if (c.simulate.empty()) throw std::invalid_argument("--slot goes with --simulate");
        c.simulate.push_back("--slot");
        c.simulate.push_back(c.slot);
    }
    return c;
}

}  // namespace pitchflick
