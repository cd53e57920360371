/*
 * Turns the program's arguments into a CommandLine and holds the help text. One pass over the
 * words fills the fields and checks each value on its own; rules that involve two options wait
 * until the pass is over, so options may come in any order. Any problem is thrown as
 * std::invalid_argument, which main prints above the usage text. Nothing is applied here:
 * preferences and settings are only collected for main.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace pitchflick {

// The adjacent literals join into one constant string, so the caller must not free it. An option
// added to the parser needs its line here by hand.
const char* usageText() {
    return "Usage: pitchflick [options]\n"
           "  --headless            run without a window, as fast as the CPU allows\n"
           "  --script FILE|-       run an automation script (with --headless)\n"
           "  --data-dir DIR        keep preferences, saves and the log in DIR\n"
           "  --cache-dir DIR       keep the pictures the game paints, and the compiled compose\n"
           "                        table of the X library, in DIR\n"
           "                        (default $XDG_CACHE_HOME/pitchflick or ~/.cache/pitchflick)\n"
           "  --seed N              make every random draw repeatable\n"
           "  --fixed-dt S          headless frame time in seconds, 0.0001 to 1 (default 1/60)\n"
           "  --frames N            run N frames, then quit (headless: without a script)\n"
           "  --scene NAME          start in this scene instead of the first one\n"
           "  --pref KEY=VALUE      write a preference before the first frame (repeatable);\n"
           "                        an integer VALUE is stored as int, a decimal as float,\n"
           "                        anything else as a string\n"
           "  --setting NAME=VALUE  replace an authored setting for this run (repeatable):\n"
           "                        useFakeOpponent=0|1, fakeOpponentSearchTime=S, onlineModeTimer=S\n"
           "  --realtime            headless frames keep to the wall clock (two copies can\n"
           "                        play each other online)\n"
           "  --rooms HOST:PORT     play online on this room service (else PITCHFLICK_ROOMS,\n"
           "                        else one on this machine, started by the first copy)\n"
           "  --cloud URL           use this cloud service (else PITCHFLICK_CLOUD, else one\n"
           "                        started inside the game)\n"
           "  --sign-out            forget this installation's cloud account, then quit\n"
           "  --crash-test[=signal] crash on purpose (an uncaught exception, or a fatal signal)\n"
           "                        to check that the next start sends the crash report\n"
           "  --autoplay            side A is played by the computer, through the pointer\n"
           "  --dev                 show developer controls (a cup round won 2-0 without playing)\n"
           "  --ads                 adverts and the consent form in a headless run too\n"
           "                        (otherwise a headless run without a stored choice has none)\n"
           "  --simulate league LEAGUE_ID TEAM_ID [--slot N]\n"
           "  --simulate cup CUP_ID TEAM_ID [--slot N]\n"
           "                        play a whole season or cup by simulation, print the result\n"
           "  --help, --version\n";
}

namespace {
// The same bound is written out in the error text and in the usage text, so all three change
// together.
constexpr double kMinFixedDt = 0.0001;

// Returns the word after the flag and moves i onto it, so the loop's own ++i then passes both. The
// next word is taken whatever it looks like: "--scene --dev" asks for a scene called "--dev". The
// flag is copied first so the error can name it.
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
        // Flags are only recorded, and reading goes on, so "--help --bogus" still fails on the
        // unknown option instead of showing the help.
        if (a == "--headless") c.headless = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--version") c.version = true;
        else if (a == "--autoplay") c.autoplay = true;
        else if (a == "--dev") c.dev = true;
        else if (a == "--ads") c.ads = true;
        else if (a == "--simulate") {
            // KIND ID TEAM_ID: the three words that follow belong to it.
            for (int k = 0; k < 3; ++k) c.simulate.push_back(need(i, argc, argv));
        } else if (a == "--slot") {
            c.slot = need(i, argc, argv);
        }
        else if (a == "--data-dir") {
            c.dataDir = need(i, argc, argv);
            // need accepts an empty word, as in --data-dir "", so options for which empty already
            // means "not given" have to refuse it themselves.
            if (c.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder name");
        }
        else if (a == "--cache-dir") {
            c.cacheDir = need(i, argc, argv);
            if (c.cacheDir.empty()) throw std::invalid_argument("--cache-dir needs a folder name");
        }
        else if (a == "--rooms") c.rooms = need(i, argc, argv);
        else if (a == "--realtime") c.realtime = true;
        else if (a == "--setting") {
            std::string v = need(i, argc, argv);
            auto eq = v.find('=');
            // Only the first '=' splits, so a value may contain more of them: "a=b=c" gives the
            // name "a" and the value "b=c". An empty value is allowed, an empty name is not.
            // Whether the name exists is checked when main applies it.
            if (eq == std::string::npos || eq == 0) throw std::invalid_argument("--setting needs NAME=VALUE, got " + v);
            c.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        }
        else if (a == "--cloud") c.cloud = need(i, argc, argv);
        else if (a == "--sign-out") c.signOut = true;
        else if (a == "--crash-test" || a == "--crash-test=exception") c.crashTest = "exception";
        else if (a == "--crash-test=signal") c.crashTest = "signal";
        else if (a == "--script") {
            c.script = need(i, argc, argv);
            if (c.script.empty()) throw std::invalid_argument("--script needs a file name or -");
        }
        else if (a == "--scene") c.scene = need(i, argc, argv);
        else if (a == "--seed") {
            std::string v = need(i, argc, argv);
            unsigned long long s = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            // from_chars stops at the first character it cannot use, so the end must be reached
            // too: "12x" parses as 12 but is refused. "-1" and "+1" fail at once, and a number
            // above the 64-bit range sets ec.
            if (v.empty() || ec != std::errc() || end != v.data() + v.size())
                throw std::invalid_argument("--seed needs a whole number from 0 to 18446744073709551615, got " + v);
            c.seed = s;
        } else if (a == "--fixed-dt") {
            std::string v = need(i, argc, argv);
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // Below a tenth of a millisecond time barely moves (and in float it can stop).
            if (v.empty() || *end || !(s >= kMinFixedDt) || s > 1)
                throw std::invalid_argument("--fixed-dt needs seconds from 0.0001 to 1, got " + v);
            c.fixedDt = static_cast<float>(s);
        } else if (a == "--frames") {
            std::string v = need(i, argc, argv);
            long long f = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
            // The type is signed, so "-3" parses and needs the explicit test. Zero is valid and
            // differs from leaving the option out, which the optional field keeps apart.
            if (v.empty() || ec != std::errc() || end != v.data() + v.size() || f < 0)
                throw std::invalid_argument("--frames needs a whole number from 0 up, got " + v);
            c.frames = f;
        } else if (a == "--pref") {
            std::string v = need(i, argc, argv);
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) throw std::invalid_argument("--pref needs KEY=VALUE, got " + v);
            std::string value = v.substr(eq + 1);
            // A number too large for any kind would be stored as infinity and read back as NaN.
            char* end = nullptr;
            double d = std::strtod(value.c_str(), &end);
            // Refuses only what would be stored as a number: "1e39" is above the float maximum of
            // about 3.4e38 and throws. "inf" has no digit, so it passes and is later kept as a
            // string, by the same digit test that applyPref uses.
            if (!value.empty() && *end == '\0' && value.find_first_of("0123456789") != std::string::npos &&
                std::fabs(d) > std::numeric_limits<float>::max())
                throw std::invalid_argument("--pref " + v + ": the number is out of range");
            c.prefs.emplace_back(v.substr(0, eq), std::move(value));
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    // Checked after the loop, so "--script FILE --headless" works as well as the reverse order.
    if (!c.script.empty() && !c.headless) throw std::invalid_argument("--script runs with --headless");
    if (c.realtime && !c.headless) throw std::invalid_argument("--realtime goes with --headless (a window keeps time already)");
    if (!c.script.empty() && c.script != "-") {
        // The error_code overloads do not throw filesystem_error, so a path that cannot be
        // examined ends in one of these messages. "-" means standard input and has no path to
        // check.
        std::error_code ec;
        if (std::filesystem::is_directory(c.script, ec)) throw std::invalid_argument("--script " + c.script + " is a folder");
        if (!std::filesystem::exists(c.script, ec)) throw std::invalid_argument("--script " + c.script + " does not exist");
    }
    // Passes the slot on as part of the simulation's own words. "--slot 2 --simulate cup 3 12"
    // becomes cup, 3, 12, --slot, 2, wherever the slot stood on the command line.
    if (!c.slot.empty()) {
        if (c.simulate.empty()) throw std::invalid_argument("--slot goes with --simulate");
        c.simulate.push_back("--slot");
        c.simulate.push_back(c.slot);
    }
    return c;
}

}  // namespace pitchflick
