// Where the game looks for its cloud: the option, else the variable, else the embedded service.
#include <gtest/gtest.h>

#include <stdexcept>

#include "cloud/cloud_startup.h"

namespace {

using pitchflick::gamecloud::chooseCloudAddress;

// An unset variable and an empty one count the same, and a non-empty option wins over the
// variable. Trailing slashes are cut, so "/base//" ends as "/base", while ports and bracketed IPv6
// hosts stay as they are.
TEST(CloudAddress, OptionThenVariableThenEmbedded) {
    struct Case {
        const char* option;
        const char* environment;
        const char* chosen;
    } cases[] = {
        {"", nullptr, ""},
        {"", "", ""},
        {"", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://cloud.example.org/", "http://127.0.0.1:8080", "https://cloud.example.org"},
        {"http://[::1]:9000", nullptr, "http://[::1]:9000"},
        {"http://localhost:81/base//", nullptr, "http://localhost:81/base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " | " + (c.environment ? c.environment : "(unset)"));
        EXPECT_EQ(chooseCloudAddress(c.option, c.environment), c.chosen);
    }
}

TEST(CloudAddress, AnythingButHttpIsRefused) {
    // Covers a missing scheme, foreign schemes, an empty host and a space in the host.
    for (const char* bad : {"127.0.0.1:8080", "file:///etc/passwd", "ftp://host", "http://", "http://a b", "gopher://x:70"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(chooseCloudAddress(bad, nullptr), std::invalid_argument);
    }
}

}  // namespace
