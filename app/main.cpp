// Pitchflick: command line, then a window or the headless loop.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/ads_wiring.h"
#include "app/analytics_wiring.h"
#include "app/cloud_wiring.h"
#include "app/command_line.h"
#include "app/game_scenes.h"
#include "app/platform_setup.h"
#include "app/realtime_pacing.h"
#include "app/service_wiring.h"
#include "cloud/cloud_startup.h"
#include "competitions/screens/competition_services.h"
#include "competitions/screens/tournament_manager.h"
#include "competitions/simulate_command.h"
#include "catalogue/global_game_settings.h"
#include "online/play/online_play.h"
#include "online/room_service.h"
#include "platform/automation/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/run_mode.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/files/data_folder.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/art_cache.h"

namespace {

using namespace pf;

// Picks the stored type from the text. "42" becomes an int; "3000000000" does not fit 32 bits and
// becomes a float, as does "1e3", where strtoll stops at the 'e'. Everything else, including an
// empty value, is a string.
void applyPref(const std::string& key, const std::string& value) {
    char* end = nullptr;
    long long i = std::strtoll(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && i >= INT32_MIN && i <= INT32_MAX) {
        PlayerPrefs::SetInt(key, static_cast<int32_t>(i));
        return;
    }
    double d = std::strtod(value.c_str(), &end);
    // The digit test keeps words that strtod accepts, such as "inf" and "nan", as strings. Numbers
    // beyond the float range were already refused by parseCommandLine, so the cast below stays
    // finite.
    if (!value.empty() && *end == '\0' && value.find_first_of("0123456789") != std::string::npos) {
        PlayerPrefs::SetFloat(key, static_cast<float>(d));
        return;
    }
    PlayerPrefs::SetString(key, value);
}

// Drives the engine without a window, from a script if there is one and otherwise by a plain frame
// loop. The return value becomes the exit code.
int runHeadless(const pitchflick::CommandLine& cl) {
    ScriptRunner runner({cl.fixedDt, &std::cout, &std::cerr});
    runner.advanceFrames(1);  // the start scene loads at the end of the first frame
    if (cl.script.empty()) {
        long long frames = cl.frames.value_or(0);
        if (!cl.frames) std::cerr << "pitchflick: running headless until the game quits (Ctrl-C to stop)\n";
        // Without --frames the first test is always true, so only a quit request ends the loop.
        // With it the count starts after the loading frame above, and a quit still ends the run
        // early.
        for (long long f = 0; (!cl.frames || f < frames) && !Engine::get().quitRequested(); ++f)
            Engine::get().runFrame(cl.fixedDt);
        return 0;
    }
    if (cl.script == "-") return runner.run(std::cin);
    std::ifstream in(cl.script);
    // The parser saw that the file exists, but it may still be unreadable or have gone since, so
    // opening it is checked again.
    if (!in) {
        std::cerr << "pitchflick: cannot open script " << cl.script << "\n";
        return 2;
    }
    return runner.run(in);
}

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    pitchflick::CommandLine cl;
    try {
        cl = pitchflick::parseCommandLine(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pitchflick: " << e.what() << "\n\n" << pitchflick::usageText();
        return 2;
    }
    if (cl.help) {
        std::cout << pitchflick::usageText();
        return 0;
    }
    if (cl.version) {
        std::cout << "pitchflick " << PITCHFLICK_VERSION << "\n";
        return 0;
    }

    if (!cl.dataDir.empty()) files::setDataFolder(cl.dataDir);
    if (const files::DataFolderCheck folder = files::checkDataFolder(); !folder.reason.empty()) {
        if (folder.notAFolder) {
            std::cerr << "pitchflick: the data folder " << folder.reason << "\n";
            return 2;
        }
        std::cerr << "pitchflick: the data folder " << folder.reason
                  << "; preferences, saves and the log will not be kept this run\n";
    }
    ArtCache::setFolder(cl.cacheDir.empty() ? ArtCache::defaultFolder() : cl.cacheDir);
    log::openLogFile(files::dataFolder());
    if (cl.seed) Random::Seed(*cl.seed);
    RunMode::set({cl.headless, cl.seed.has_value()});
    PlayerPrefs::Load();
    for (auto& [k, v] : cl.prefs) applyPref(k, v);
    PlayerPrefs::FlushIfDirty();
    pitchflick::installCrashReports(cl.crashTest);

    // The menu applies the stored language when it opens; a launch straight into another scene
    // should read the same language.
    if (const Locale* stored = Localization::FindLocale(PlayerPrefs::GetString("language2", "")))
        Localization::SetSelectedLocale(*stored);

    for (auto& [name, value] : cl.settings)
        if (std::string error = GlobalGameSettings::overrideSetting(name, value); !error.empty()) {
            std::cerr << "pitchflick: --setting " << name << "=" << value << ": " << error << "\n";
            return 2;
        }

    pitchflick::registerGameScenes();
    pitchflick::wireServices(cl.autoplay);
    CompetitionServices::devControls = cl.dev;
    TournamentManager::shortcutsAllowed = cl.dev || !cl.script.empty();
    if (!cl.simulate.empty()) {
        int code = runCompetitionSimulation(cl.simulate);
        PlayerPrefs::FlushIfDirty();
        Engine::get().reset();
        return code;
    }

    try {
        using namespace pitchflick::online;
        startRoomService(chooseRoomServiceAddress(cl.rooms, std::getenv("PITCHFLICK_ROOMS")), files::dataFolder());
        startOnlineSession();
    } catch (const std::invalid_argument& e) {
        std::cerr << "pitchflick: " << e.what() << "\n";
        return 2;
    }

    std::string cloudAddress;
    try {
        cloudAddress = pitchflick::gamecloud::chooseCloudAddress(cl.cloud, std::getenv("PITCHFLICK_CLOUD"));
    } catch (const std::invalid_argument& e) {
        std::cerr << "pitchflick: " << e.what() << "\n";
        return 2;
    }
    if (cl.signOut) {
        pitchflick::gamecloud::signOut(cloudAddress, files::dataFolder());
        std::cout << "pitchflick: signed out; the next start makes a new account\n";
        return 0;
    }
    pitchflick::wireCloud(cl.headless);
    pitchflick::wireAnalytics();
    pitchflick::gamecloud::startCloud(cloudAddress, files::dataFolder(), pf::assetsFolder());

    std::string start = cl.scene.empty() ? pitchflick::firstSceneName() : cl.scene;
    if (!SceneManager::Exists(start)) {
        std::cerr << "pitchflick: no scene named " << start << "; the scenes are:\n";
        for (const std::string& name : SceneManager::RegisteredScenes()) std::cerr << "  " << name << "\n";
        return 2;
    }

    // Consent is asked before the first scene; a headless run asks only when told to.
    pitchflick::startAdverts(!cl.headless || cl.ads);
    int rc = 0;
    if (cl.headless) {
        pitchflick::setUpPlatform();
        SceneManager::LoadScene(start);
        if (cl.realtime) pitchflick::paceFramesToWallClock(cl.fixedDt);
        rc = runHeadless(cl);
    } else {
        std::string error;
        if (!pitchflick::openWindow(&error)) {
            std::cerr << "pitchflick: no display available (" << error
                      << ").\nRun with --headless (and --script FILE) to play without a window.\n";
            return 1;
        }
        pitchflick::setUpPlatform();
        SceneManager::LoadScene(start);
        pitchflick::runWindowLoop(cl.frames, launched);
    }
    PlayerPrefs::FlushIfDirty();
    pitchflick::flushAnalytics();
    pitchflick::online::stopOnlineSession();
    pitchflick::online::stopRoomService();
    pitchflick::gamecloud::stopCloud();
    Engine::get().reset();
    pitchflick::tearDownPlatform();
    ArtCache::trimFolder();
    return rc;
}
