// The image search over the served library, and the caller's country.
#include <fstream>

#include "server/cloud/country_lookup.h"
#include "tests/server/cloud/cloud_test_support.h"

using namespace cloudtest;

// Tests fill account_ after start(), since search() sends its token and signing in needs a running
// server.
class ImagesAndCountry : public CloudTest {
protected:
    std::vector<std::string> search(const std::string& query) {
        auto r = caller().call("scrapeDuckDuckGoImage", {{"query", query}}, account_.token);
        EXPECT_EQ(r.status, 200) << r.body.dump();
        std::vector<std::string> out;
        // The caller takes the list under the last key of the answer.
        auto result = r.body["result"];
        EXPECT_TRUE(result.is_object() && !result.empty());
        // The expectation above doesn't stop the test, so the condition is repeated: stepping back
        // from the end of an empty object is invalid.
        if (result.is_object() && !result.empty())
            for (const auto& v : std::prev(result.end()).value()) out.push_back(v.get<std::string>());
        return out;
    }
    std::string pathOf(const std::string& address) {
        auto base = "http://127.0.0.1:" + std::to_string(port());
        EXPECT_EQ(address.rfind(base, 0), 0u) << address;
        return address.substr(base.size());
    }
    Account account_;
};
INSTANTIATE_TEST_SUITE_P(Backends, ImagesAndCountry, ::testing::Values("sqlite"), backendName);

TEST_P(ImagesAndCountry, SearchFindsTheGamesFlagsAndBadgesByName) {
    // The picture is in place before start(), and the configured folder is served under "library0"
    // with its subfolders kept in the path.
    auto extra = dir_ / "library" / "birds";
    std::filesystem::create_directories(extra);
    std::ofstream(extra / "golden_eagle.jpg") << "jpeg bytes";
    config.imageLibraries = {(dir_ / "library").string()};
    start();
    account_ = caller().signIn();
    struct Case {
        const char* query;
        const char* first;
    };
    const Case cases[] = {
        {"Spain", "/v1/images/flags/es.png"},        // a national team's and a country's name
        {"morocco flag", "/v1/images/flags/ma.png"}, // a country known only by name
        {"  FRANCE ", "/v1/images/flags/fr.png"},
        {"Liga Solar", "/v1/images/logos/league_esp.png"},
        {"Continental Shield", "/v1/images/logos/cup_csh.png"},
        {"eagle", "/v1/images/library0/birds/golden_eagle.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto found = search(c.query);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(pathOf(found[0]), c.first);
    }
    // Fetches the address exactly as the search returned it, which shows that the answers lead to
    // real files.
    auto png = caller().raw().Get(pathOf(search("Spain")[0]));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with one non-text byte followed by the letters "PNG".
    EXPECT_EQ(png->body.substr(1, 3), "PNG");
    EXPECT_TRUE(search("zzqx nothing like this").empty());
    EXPECT_TRUE(search("").empty());
    // Paths that climb out of the library, written plainly or with encoded slashes, get the same
    // 404 as a flag that doesn't exist.
    for (const char* path : {"/v1/images/flags/../data/teams.csv", "/v1/images/..%2Fdata%2Fteams.csv",
                             "/v1/images/library0/../../etc/passwd", "/v1/images/flags/xx.png"}) {
        SCOPED_TRACE(path);
        auto r = caller().raw().Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404);
    }
}

TEST_P(ImagesAndCountry, UpstreamSearchAddsItsAddressesAfterTheLibrary) {
    httplib::Server upstream;
    std::string seenQuery;
    upstream.Get("/search", [&](const httplib::Request& req, httplib::Response& res) {
        seenQuery = req.get_param_value("q");
        // Of the four results two can be used: an "image" address and, where that is lacking, a
        // "url". The entry with no address and the one with a file: address must be dropped.
        res.set_content(R"({"results":[{"image":"https://img.example/a.png"},{"title":"no image"},)"
                        R"({"url":"http://img.example/b.jpg"},{"image":"file:///etc/passwd"}]})",
                        "application/json");
    });
    // Binding comes first because the system picks the port, and the config needs it before the
    // service starts.
    int upstreamPort = upstream.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { upstream.listen_after_bind(); });
    config.imageUpstream = "http://127.0.0.1:" + std::to_string(upstreamPort) + "/search?q={query}";
    start();
    account_ = caller().signIn();
    auto found = search("Spain & co");
    // The upstream is stopped and joined before any check: seenQuery is written on its thread, and
    // a failed ASSERT must not leave that thread joinable.
    upstream.stop();
    serving.join();
    // The query has to be percent-encoded when it replaces {query}; a bare "&" would end the
    // parameter and the upstream would see only "Spain ".
    EXPECT_EQ(seenQuery, "Spain & co");
    // At least one library hit plus the two upstream addresses; this also keeps the index size() -
    // 2 below in range.
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(pathOf(found[0]), "/v1/images/flags/es.png");
    EXPECT_EQ(found[found.size() - 2], "https://img.example/a.png");
    EXPECT_EQ(found.back(), "http://img.example/b.jpg");
}

TEST_P(ImagesAndCountry, LoopbackCallersGetTheDefaultAndOnlyTrustedProxiesForward) {
    config.defaultCountry = "TR";
    // Trusting loopback makes the test client itself a proxy, so it can pose as a caller from any
    // address through X-Forwarded-For.
    config.trustedProxies = {"127.0.0.1"};
    start();
    auto country = [&](const httplib::Headers& h) {
        auto r = caller().raw().Get("/getCountryByIP", h);
        return r ? json::parse(r->body) : json();
    };
    EXPECT_EQ(country({}), json({{"country", "TR"}}));
    // A forwarded private address has no country of its own, so it gets the default just as
    // loopback does.
    EXPECT_EQ(country({{"X-Forwarded-For", "10.1.2.3"}}), json({{"country", "TR"}}));
    pitchflick::cloud::CountryLookup geo("/usr/share/GeoIP", {}, "");
    // The checks on the default have already run by now; only real lookups depend on a database
    // being installed.
    if (!geo.hasDatabase()) GTEST_SKIP() << "no GeoIP database";
    EXPECT_EQ(country({{"X-Forwarded-For", "8.8.8.8"}}), json({{"country", "US"}}));
    EXPECT_EQ(country({{"X-Forwarded-For", "2001:4860:4860::8888"}}), json({{"country", "US"}}));
}

TEST(CountryLookup, ForwardedAddressesAreBelievedOnlyThroughTrustedHops) {
    using pitchflick::cloud::AddressRange;
    // The folder doesn't exist, so this lookup has no database and the cases test only how the
    // client address is chosen.
    pitchflick::cloud::CountryLookup lookup("/nonexistent", {*AddressRange::parse("10.0.0.0/8"), *AddressRange::parse("::1")},
                                           "");
    struct Case {
        const char *peer, *forwarded, *client;
    };
    const Case cases[] = {
        {"203.0.113.9", "8.8.8.8", "203.0.113.9"},           // untrusted peer: header ignored
        {"10.0.0.2", "8.8.8.8", "8.8.8.8"},                  // one trusted proxy
        {"10.0.0.2", "1.1.1.1, 8.8.8.8, 10.0.0.7", "8.8.8.8"},  // the nearest untrusted hop wins
        {"::1", "198.51.100.4", "198.51.100.4"},
        {"10.0.0.2", "not-an-address", "10.0.0.2"},
        {"10.0.0.2", "", "10.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.peer) + " / " + c.forwarded);
        EXPECT_EQ(lookup.clientAddress(c.peer, c.forwarded), c.client);
    }
    for (const char* local : {"127.0.0.1", "10.9.8.7", "192.168.1.1", "172.20.0.1", "::1", "fe80::1", "fd00::5"})
        EXPECT_TRUE(pitchflick::cloud::isLocalAddress(local)) << local;
    for (const char* outside : {"8.8.8.8", "172.32.0.1", "2001:db8::1"})
        EXPECT_FALSE(pitchflick::cloud::isLocalAddress(outside)) << outside;
    EXPECT_FALSE(lookup.countryOf("127.0.0.1").has_value());  // no default set: no answer

    // No folder at all (the game's own service): nothing is looked for, not even in the working folder.
    pitchflick::cloud::CountryLookup none("", {}, "TR");
    EXPECT_FALSE(none.hasDatabase());
    // Without a database even a public address gets the default country.
    EXPECT_EQ(none.countryOf("8.8.8.8"), "TR");
}
