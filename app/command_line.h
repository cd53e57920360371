#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitchflick {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool autoplay = false;
    bool dev = false;  // shows developer controls (the cup screen's simulate button)
    bool ads = false;  // adverts and the consent form in a headless run too
    // --simulate: the words after it (and "--slot N" when given).
    std::vector<std::string> simulate;
    std::string slot;
    std::string dataDir;
    std::string cacheDir;  // pictures the game paints, kept between runs
    std::string rooms;  // room service HOST:PORT; empty: PITCHFLICK_ROOMS or the local default
    std::string cloud;  // cloud service URL; empty: PITCHFLICK_CLOUD or the embedded service
    bool signOut = false;
    std::string crashTest;  // "exception" or "signal": crash on purpose once started
    std::optional<unsigned long long> seed;
    float fixedDt = 1.0f / 60.0f;
    std::string script;  // file, or "-" for standard input
    std::string scene;
    std::optional<long long> frames;  // frames to run, then quit (headless: without a script)
    std::vector<std::pair<std::string, std::string>> prefs;
    std::vector<std::pair<std::string, std::string>> settings;  // --setting NAME=VALUE
    bool realtime = false;  // headless frames paced to the wall clock
};

// Throws std::invalid_argument with a message for the user.
CommandLine parseCommandLine(int argc, char** argv);
const char* usageText();

}  // namespace pitchflick
