#pragma once
// A cloud service on loopback per test, over SQLite in a temporary folder or over a fresh
// database of the throwaway PostgreSQL cluster (skipped when there is none).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/cloud/cloud_config.h"
#include "server/cloud/cloud_server.h"

namespace cloudtest {

using nlohmann::json;

struct Account {
    std::string id, token;
};

struct Reply {
    int status = 0;
    json body;
};

// An HTTP client bound to one base address.
class Caller {
public:
    explicit Caller(int port);
    Reply get(const std::string& path, const std::string& token = "");
    Reply post(const std::string& path, const std::string& body, const std::string& token = "",
               const httplib::Headers& extra = {});
    Reply put(const std::string& path, const json& body, const std::string& token);
    Reply call(const std::string& function, const json& data, const std::string& token);
    Account signIn();
    httplib::Client& raw() { return client_; }

private:
    httplib::Client client_;
};

json matchData(const std::string& userId, char outcome, int goalsFor = 1, int goalsAgainst = 0);

// The connection address of the throwaway cluster, or empty.
std::string postgresAddress();
// Creates an empty database on the cluster and returns its address.
std::string createPostgresDatabase(const std::string& name);
void dropPostgresDatabase(const std::string& name);

std::filesystem::path freshFolder(const std::string& label);
std::string sourceAssets();

class CloudTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings for this test's backend; tests adjust them before start().
    pitchflick::cloud::CloudConfig config;
    void start();
    void stop();
    Caller& caller() { return *caller_; }
    int port() const { return server_->port(); }

    std::filesystem::path dir_;
    std::string pgDatabase_;
    std::atomic<std::int64_t> nowMs_{0};  // 0: the system clock

private:
    std::unique_ptr<pitchflick::cloud::CloudServer> server_;
    std::unique_ptr<Caller> caller_;
};

std::string backendName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace cloudtest

#define CLOUD_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values("sqlite", "postgresql"), cloudtest::backendName)
