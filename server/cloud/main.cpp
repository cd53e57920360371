// pitchflick-cloud: the service, or one of the operator's commands.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>

#include "server/cloud/cloud_log.h"
#include "server/cloud/cloud_server.h"
#include "server/cloud/operator_commands.h"
#include "server/cloud/private_files.h"

using namespace pitchflick::cloud;

int main(int argc, char** argv) {
    std::string error;
    auto parsed = parseCommandLine(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "pitchflick-cloud: %s\n", error.c_str());
        return 2;
    }
    if (parsed->command == "help") {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (parsed->command == "version") {
        std::printf("pitchflick-cloud %s\n", PITCHFLICK_VERSION);
        return 0;
    }
    try {
        if (parsed->command != "serve") {
            log::setLevel(log::Level::warn);
            if (!isPostgresAddress(parsed->config.databaseAddress())) keepDatabasePrivate(parsed->config.databaseAddress());
            StorageOptions so{parsed->config.databaseAddress(), 2, parsed->config.sqliteFullSync};
            auto storage = openStorage(so);
            return runOperatorCommand(*parsed, *storage, std::cout, std::cerr);
        }
        // Signals are taken by one waiting thread, so workers never run a handler.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGTERM);
        sigaddset(&stopSignals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
        // Each open connection is a descriptor and no longer a thread: allow as many as we may.
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }

        CloudServer server(parsed->config);
        int port = server.start();
        std::printf("listening on %s port %d\n", parsed->config.host.c_str(), port);
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        log::info("stopping", {{"signal", signal == SIGTERM ? "SIGTERM" : "SIGINT"}});
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        log::error("cannot run", {{"error", e.what()}});
        return 1;
    }
}
