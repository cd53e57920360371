#pragma once
// The real game binary, run as a player's whole flow is checked: on a script of automation
// commands, each test with a folder of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace gamerun {

struct Outcome {
    int code = -1;  // -1 when the process did not exit by itself (killed by a signal, a crash)
    std::string output;  // standard output and errors together
};

// Runs a shell command to its end and keeps all it writes. A signal never reads as success.
inline Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = ::popen(("{ " + command + "\n} 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game, headless on the data folder `dataDir`, with `args`. The dummy video driver keeps any
// window from appearing on a desktop.
inline std::string gameCommand(const std::filesystem::path& dataDir, const std::string& args) {
    return "SDL_VIDEODRIVER=dummy " + std::string(PITCHFLICK_BINARY) + " --headless --data-dir " + dataDir.string() +
           " " + args;
}

// A fresh folder per test, named after it and removed afterwards. The game keeps its data in
// data/ below it and runs from it, so a script's relative paths (screenshots) land there too.
class GameScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("pf-" + std::string(info->test_suite_name()) + "-" +
                                                         std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dataDir() const { return dir_ / "data"; }

    // Runs the script in `file` with `args`; "@OUT@" in it names this test's folder.
    Outcome runScript(const std::filesystem::path& file, const std::string& args = "") const {
        std::ifstream in(file);
        if (!in) return {-1, "cannot read the script " + file.string()};
        std::string text(std::istreambuf_iterator<char>(in), {});
        for (size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, dir_.string());
        return runLines(text, args, file.filename().string());
    }
    // Runs a script given as its lines.
    Outcome runLines(const std::string& lines, const std::string& args = "",
                     const std::string& name = "script.txt") const {
        std::ofstream(dir_ / name) << lines;
        return run("cd " + dir_.string() + " && " +
                   gameCommand(dataDir(), args + " --script " + (dir_ / name).string()));
    }
    // The script's exit code; one that is not 0 fails the test with all the game said.
    int play(const std::filesystem::path& file, const std::string& args = "") const {
        const Outcome r = runScript(file, args);
        if (r.code != 0) ADD_FAILURE() << file.filename().string() << " exited " << r.code << ":\n" << r.output;
        return r.code;
    }

    std::filesystem::path dir_;
};

}  // namespace gamerun
