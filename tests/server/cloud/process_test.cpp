// The pitchflick-cloud program: start-up, stop signals, a kill in the middle of writes, and the
// operator's commands.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <thread>

#include "server/cloud/clock.h"
#include "server/cloud/embedded_cloud.h"
#include "tests/server/cloud/cloud_test_support.h"

// Starts the built service program as a child process and checks it from outside, through its
// output, its exit status and its HTTP port. CloudProcess owns the child and the read end of its
// output pipe. Program::args points each child at the same data, so a later process can show what
// an earlier one left behind. The last test runs the service inside the test process instead and
// checks that its data outlives the instance.
extern char** environ;

using namespace cloudtest;

namespace {

// A child process of the service with its standard output read line by line.
class CloudProcess {
public:
    // Takes the arguments by value because the program path is inserted in front as argv[0] and
    // posix_spawn needs writable strings.
    explicit CloudProcess(std::vector<std::string> args) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe; its standard error goes
        // to /dev/null and is not seen by the tests.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), PITCHFLICK_CLOUD_BINARY);
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change between here and
        // the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, PITCHFLICK_CLOUD_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its own copy of the write end. While it stays open the pipe
        // never reports end of file, and rest() would wait for ever.
        close(out[1]);
        // The stream takes over the descriptor, so the fclose in the destructor closes both.
        out_ = fdopen(out[0], "r");
    }
    // Kills and reaps a child that nobody waited for, so a failed assertion leaves no process
    // running.
    ~CloudProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) fclose(out_);
    }
    // Returns an empty string both for a blank line and at the end of output; rest() tells them
    // apart with feof. A line of more than 4095 characters comes back in pieces.
    std::string line() {
        char buffer[4096];
        if (!fgets(buffer, sizeof buffer, out_)) return "";
        std::string s = buffer;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Reads until the child closes its output, which for a command means until it ends. Blank
    // lines are kept: line() gives "" for them, but feof is not yet set.
    std::string rest() {
        std::string all;
        for (std::string l; !(l = line()).empty() || !feof(out_);) all += l + "\n";
        return all;
    }
    // Blocks until the child prints a line, then takes the number after its last space. A line
    // without a space, or no output at all, gives -1.
    int port() {
        auto l = line();
        auto at = l.rfind(' ');
        return at == std::string::npos ? -1 : std::atoi(l.c_str() + at + 1);
    }
    // Use it only before wait(), which sets pid_ to -1: kill() with -1 addresses every process the
    // caller may signal.
    void signal(int s) { kill(pid_, s); }
    // Returns the raw status, to be read with WIFEXITED and WEXITSTATUS. Clearing pid_ keeps the
    // destructor from killing a process number that may since belong to another process.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

}  // namespace

class Program : public CloudTest {
protected:
    // Servers and operator commands both go through here, so they work on the same data. Without a
    // configured database the --database flag is left out.
    std::vector<std::string> args(std::vector<std::string> a) {
        a.push_back("--data-dir=" + dir_.string());
        if (!config.database.empty()) a.push_back("--database=" + config.database);
        a.push_back("--log-level=off");
        return a;
    }
};
CLOUD_BACKENDS(Program);

TEST_P(Program, KilledDuringAWriteBurstLosesNothingAcknowledged) {
    CloudProcess first(args({"--port=0", "--signin-per-minute=0"}));
    int port = first.port();
    ASSERT_GT(port, 0);
    Caller setup(port);
    auto a = setup.signIn();
    // sent is raised before a request and acknowledged after its 200, so the number of stored
    // matches must lie between them. A writer stops at its first failure, so with six writers the
    // two differ by at most 6.
    std::atomic<int> acknowledged{0}, sent{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 6; ++t)
        writers.emplace_back([&] {
            Caller c(port);
            // Keeps a writer from hanging on a dead server, which would block the join below.
            c.raw().set_read_timeout(2);
            while (!stop) {
                ++sent;
                if (c.call("saveMatch", matchData(a.id, 'w'), a.token).status == 200)
                    ++acknowledged;
                else
                    break;  // the server is gone
            }
        });
    // Bounded: kill once enough has been written or after two seconds at most.
    for (int i = 0; i < 200 && acknowledged < 150; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // SIGKILL cannot be caught, so the program gets no chance to flush or close anything.
    first.signal(SIGKILL);
    // The first process must be gone before the second opens the same data.
    first.wait();
    stop = true;
    for (auto& w : writers) w.join();
    // With nothing acknowledged, the lower bound below would hold without proving anything.
    ASSERT_GT(acknowledged, 0);

    CloudProcess second(args({"--port=0"}));
    Caller after(second.port());
    auto token = after.raw().Get("/healthz");
    ASSERT_TRUE(token);
    auto doc = after.put("/v1/users/me", {{"name", "survivor"}}, a.token);  // the token still works
    ASSERT_EQ(doc.status, 200) << doc.body.dump();
    // Adds up the played counts of all daily scores, so a run across midnight still gives the full
    // number. With 150 acknowledged and 156 sent, anything from 150 to 156 passes.
    int played = 0;
    for (auto it = doc.body.begin(); it != doc.body.end(); ++it)
        if (it.key().rfind("score-d-", 0) == 0) played += it.value()["played"].get<int>();
    EXPECT_GE(played, acknowledged.load());
    EXPECT_LE(played, sent.load());
}

TEST_P(Program, StopsCleanlyOnSigtermAndServesTheOperatorCommands) {
    {
        CloudProcess server(args({"--port=0", "--default-country=PT"}));
        Caller c(server.port());
        auto a = c.signIn();
        ASSERT_EQ(c.call("sendEmail", {{"user", "guest (PT)"}, {"message", "the goal\nnet is too small"}}, a.token).status, 200);
        ASSERT_EQ(c.post("/v1/analytics", json({{"events", {{{"name", "game_finished"}}}}}).dump(), a.token).status, 200);
        server.signal(SIGTERM);
        int status = server.wait();
        // An exit of its own, rather than death by the signal, shows that the program handled
        // SIGTERM.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    auto list = CloudProcess(args({"feedback", "list"})).rest();
    // The message is printed with its line break intact, and the country is the one given by
    // --default-country, as this account set none.
    EXPECT_NE(list.find("country=PT from=\"guest (PT)\" mailed=no\nthe goal\nnet is too small"), std::string::npos) << list;
    auto stats = CloudProcess(args({"stats"})).rest();
    EXPECT_NE(stats.find("game_finished"), std::string::npos) << stats;
    EXPECT_NE(stats.find("crash reports: 0"), std::string::npos) << stats;
    auto seeded = CloudProcess(args({"seed-board", "--players=60", "--min=1", "--max=4"})).rest();
    EXPECT_NE(seeded.find("seeded 60 players"), std::string::npos) << seeded;
    CloudProcess server(args({"--port=0"}));
    Caller c(server.port());
    auto a = c.signIn();
    auto today = c.call("getLeaderboardByDate", {{"date", pitchflick::cloud::utcDay(pitchflick::cloud::systemNowMs())}, {"playerId", a.id}}, a.token);
    // 60 players were seeded, but the board returns 50 entries.
    EXPECT_EQ(today.body["result"]["leaderboard"].size(), 50u);
}

TEST(ProgramFlags, HelpNamesEveryCommandAndUnknownFlagsAreRefused) {
    auto help = CloudProcess({"--help"}).rest();
    for (const char* word : {"feedback list", "stats", "seed-board", "--database", "--tls-cert", "--smtp-url",
                             "--trusted-proxy", "--default-country", "PITCHFLICK_CLOUD_PORT"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    CloudProcess bad({"--no-such-flag"});
    int status = bad.wait();
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // --tls-cert is a known flag, yet given alone it ends the program with the same status 2.
    CloudProcess lone({"--tls-cert=/x.pem"});
    EXPECT_EQ(WEXITSTATUS(lone.wait()), 2);
}

TEST(EmbeddedCloud, StartsOnLoopbackKeepsItsDataAndStops) {
    auto dir = freshFolder("embedded");
    Account a;
    {
        pitchflick::cloud::EmbeddedCloud cloud({dir.string(), sourceAssets(), "ES"});
        EXPECT_GT(cloud.port(), 0);
        EXPECT_EQ(cloud.baseUrl(), "http://127.0.0.1:" + std::to_string(cloud.port()));
        Caller c(cloud.port());
        a = c.signIn();
        EXPECT_EQ(c.get("/getCountryByIP").body, json({{"country", "ES"}}));
        ASSERT_EQ(c.put("/v1/users/me", {{"name", "guest_local"}, {"country", "ES"}}, a.token).status, 200);
        cloud.stop();
        // The test's caller reports -1 when no HTTP answer comes back.
        EXPECT_EQ(c.get("/healthz").status, -1);  // nothing listens any more
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "cloud.sqlite3"));
    pitchflick::cloud::EmbeddedCloud again({dir.string(), sourceAssets(), "ES"});
    // Both the profile and the token from the first instance must work in the second.
    EXPECT_EQ(Caller(again.port()).get("/v1/users/me", a.token).body["name"], "guest_local");
    again.stop();
    std::filesystem::remove_all(dir);
}

TEST(ProgramFlags, VersionAndAPortAlreadyInUse) {
    EXPECT_EQ(CloudProcess({"--version"}).rest(), std::string("pitchflick-cloud ") + PITCHFLICK_VERSION + "\n");
    auto dir = freshFolder("port-in-use");
    pitchflick::cloud::EmbeddedCloud holder({(dir / "first").string(), "", "ES"});
    CloudProcess second({"--port=" + std::to_string(holder.port()), "--data-dir=" + (dir / "second").string()});
    auto status = second.wait();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Caller(holder.port()).get("/healthz").status, 200) << "the first keeps its port";
    holder.stop();
    std::filesystem::remove_all(dir);
}
