// A damaged or wrong-shaped sign-in file is moved aside and the game signs in afresh, instead of
// stopping every start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cloud/cloud_client.h"

namespace {

namespace fs = std::filesystem;
using pitchflick::gamecloud::CloudClient;
using pitchflick::gamecloud::CloudClientOptions;

class SignInFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("signin-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string file() const { return (folder_ / "cloud_signin.json").string(); }
    void write(const std::string& text) const { std::ofstream(file()) << text; }
    int filesAside() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder_)) n += e.path().filename().string().find(".bad-") != std::string::npos;
        return n;
    }
    fs::path folder_;
};

TEST_F(SignInFileTest, WrongShapesAreMovedAsideAndLeaveNoSignIn) {
    const char* kBad[] = {
        R"({"embedded": {"userId": 1, "token": "x"}})",
        R"({"embedded": {"userId": "u1", "token": null}})",
        R"({"embedded": {"userId": "u1"}})",
        R"({"embedded": "u1"})",
        R"({"other": {"userId": "u", "token": "t"}, "embedded": [1, 2]})",
        R"(["embedded"])",
        R"({"embedded": {"userId": "u1", "tok)",
        "\xff\xfe\x00garbage",
    };
    for (const char* text : kBad) {
        SCOPED_TRACE(text);
        write(text);
        const int before = filesAside();
        CloudClient client(CloudClientOptions{"http://127.0.0.1:1", file(), "embedded"});
        EXPECT_FALSE(client.signIn());
        EXPECT_EQ(filesAside(), before + 1);
        EXPECT_FALSE(fs::exists(file()));
        // A fresh sign-in is kept where the damaged one was.
        EXPECT_TRUE(client.storeSignIn({"u2", "t2"}));
        CloudClient again(CloudClientOptions{"http://127.0.0.1:1", file(), "embedded"});
        ASSERT_TRUE(again.signIn());
        EXPECT_EQ(again.signIn()->userId, "u2");
        fs::remove(file());
    }
}

TEST_F(SignInFileTest, AWellFormedFileIsReadAndKept) {
    write(R"({"embedded": {"userId": "u1", "token": "t1"}, "http://x": {"userId": "u9", "token": "t9"}})");
    CloudClient client(CloudClientOptions{"http://127.0.0.1:1", file(), "embedded"});
    ASSERT_TRUE(client.signIn());
    EXPECT_EQ(client.signIn()->token, "t1");
    EXPECT_EQ(filesAside(), 0);
}

}  // namespace
