/*
 * Starts a command as a child process with two pipes, one for its input and one for its joined
 * output and errors. Tests alternate send and waitFor, which collects output until a fragment
 * appears, and finish then closes the input and gathers the exit code. Waiting happens in short
 * polls against a steady-clock deadline, so a silent game cannot hang a test.
 */
#include "tests/cloud/interactive_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace cloudgame {

namespace {
using Clock = std::chrono::steady_clock;
// Never negative, because poll takes a negative timeout as waiting forever.
int millisLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

InteractiveGame::InteractiveGame(const std::string& command) {
    int toGame[2], fromGame[2];
    // Close-on-exec drops the child's copies of the pipe ends. Otherwise the game would hold the
    // write end of its own input and never see it end.
    if (::pipe2(toGame, O_CLOEXEC) != 0 || ::pipe2(fromGame, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no fork");
    if (pid_ == 0) {
        ::dup2(toGame[0], STDIN_FILENO);
        ::dup2(fromGame[1], STDOUT_FILENO);
        ::dup2(fromGame[1], STDERR_FILENO);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    in_ = toGame[1];
    out_ = fromGame[0];
    ::signal(SIGPIPE, SIG_IGN);
}

InteractiveGame::~InteractiveGame() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

// A write may take only part of the text, so the loop goes on from there. With SIGPIPE ignored,
// writing to a game that has exited fails and ends the loop.
void InteractiveGame::send(const std::string& lines) {
    size_t done = 0;
    while (in_ >= 0 && done < lines.size()) {
        ssize_t n = ::write(in_, lines.data() + done, lines.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

// False means that the output has ended or the read failed; a timeout with nothing to read still
// returns true.
bool InteractiveGame::readSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool InteractiveGame::waitFor(const std::string& fragment, double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (output_.find(fragment) == std::string::npos) {
        if (Clock::now() >= end) return false;
        if (!readSome(std::min(100, millisLeft(end)))) return output_.find(fragment) != std::string::npos;
    }
    return true;
}

int InteractiveGame::finish(double seconds) {
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The output ends when the game exits.
    while (Clock::now() < end && readSome(std::min(100, millisLeft(end)))) {}
    while (Clock::now() < end) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Cleared so that the destructor does not signal a process id that is already reaped.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
}

}  // namespace cloudgame
