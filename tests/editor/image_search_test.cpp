// The image search from the game's side: the cloud client asks a loopback server's function for
// addresses, each is downloaded and becomes a tile; failures show in the banner.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <mutex>

#include "cloud/cloud_client.h"
#include "editor/error_panel.h"
#include "editor/image_search.h"
#include "editor/picture_download.h"
#include "tests/common/engine_test.h"
#include "tests/editor/loopback_server.h"

namespace {

using editor::ImageSearchImport;
using pitchflick::gamecloud::CloudClient;

// Runs the whole search path against a loopback server. serve() sets up the replies and creates
// the cloud client, build() assembles the search and its widgets, a click sends the query, and
// settle() steps frames until the answer and its downloads are in. Tests then look at the tiles,
// the busy panel, the banner and the recorded requests. serve() has to come before any click or
// settle(), because both use the client it creates.
class ImageSearch : public EngineTest {
protected:
    // `answer` is the function's whole reply body, sent with `status`; "URL" in it becomes this
    // server's address.
    void serve(int status, std::string answer) {
        auto& h = server->http;
        h.Post("/v1/functions/scrapeDuckDuckGoImage", [this, status, answer](const httplib::Request& q, httplib::Response& r) {
            // The server answers on threads of its own, so the list of requests is guarded.
            std::lock_guard lock(mutex);
            // Parses with exceptions off: a malformed body becomes a discarded value instead of
            // throwing inside the handler, and the test's own comparison then fails.
            requests.push_back(nlohmann::json::parse(q.body, nullptr, false));
            std::string body = answer;
            // The address is filled in when a request arrives, after start() has run. The loop
            // ends only because that address does not itself contain "URL".
            for (size_t at; (at = body.find("URL")) != std::string::npos;) body.replace(at, 3, server->url());
            r.status = status;
            r.set_content(body, "application/json");
        });
        // The address chooses the picture's size, so /img/700x350.png returns 700 by 350. Any path
        // without a handler, such as /missing.png, gets a 404.
        h.Get(R"(/img/(\d+)x(\d+).png)", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(editortest::pngOf(std::stoi(q.matches[1]), std::stoi(q.matches[2]), pf::Color(0, 0, 1, 1)), "image/png");
        });
        server->start();
        client = std::make_unique<CloudClient>(pitchflick::gamecloud::CloudClientOptions{server->url(), "", "", 2000, 5000});
    }

    ImageSearchImport& build(bool withFunctions) {
        pf::Canvas& canvas = pf::ui::CreateCanvas("Canvas");
        pf::GameObject& go = pf::ui::CreateObject("Search", canvas.transform(), {0, 0, 600, 400});
        auto& search = go.AddComponent<ImageSearchImport>();
        search.searchInputField = &pf::ui::CreateInputField(go.transform(), "query", "", {0, 0, 300, 50});
        search.searchButton = &pf::ui::CreateButton(go.transform(), "searchButton", "Search", {300, 0, 100, 50});
        search.gridPanel = &pf::ui::CreateObject("grid", go.transform(), {0, 60, 600, 340}).transform();
        search.loadingPanel = &pf::ui::CreateObject("busy", go.transform(), {0, 0, 10, 10});
        // Starts hidden, so finding it active later shows that the click switched it on.
        search.loadingPanel->SetActive(false);
        auto& banner = pf::ui::CreateObject("banner", go.transform(), {0, 0, 10, 10});
        errors = &banner.AddComponent<editor::ErrorPanelManager>();
        errors->text = &pf::ui::CreateText(banner.transform(), "text", "", {0, 0, 10, 10});
        banner.SetActive(false);
        search.errorPanelManager = errors;
        // Builds a plain button in place of a designed tile and notes the size the search asked
        // for, which is how the tests see the scaling.
        search.tileTemplate = [this](pf::Transform& parent, std::shared_ptr<pf::Texture> picture, pf::Vector2 size) -> pf::Button& {
            tileSizes.push_back(size);
            tilePictures.push_back(picture);
            return pf::ui::CreateButton(parent, "tile", "", {0, 0, size.x, size.y});
        };
        // Left unset, functions stays empty, which is the state the last test needs.
        if (withFunctions)
            search.functions = [this](const std::string& name, const nlohmann::json& data, editor::FunctionDone done) {
                client->callFunction(name, data, std::move(done));
            };
        frames(1);  // Start wires the button
        return search;
    }

    // Frames until the call and every download are answered, at most a few seconds.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // At least one frame runs before the counters are read. Both are watched because the
        // function's answer is what starts the downloads; the call alone being finished does not
        // mean the tiles are there.
        do frames(1);
        while ((client->inFlight() > 0 || editor::downloadsInFlight() > 0) && std::chrono::steady_clock::now() < deadline);
        frames(2);
    }

    std::vector<std::string> tileNames(const ImageSearchImport& s) {
        std::vector<std::string> out;
        for (pf::Transform* t : s.gridPanel->children()) out.push_back(t->gameObject().name());
        // Downloads finish in no fixed order, so the names are sorted before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<editortest::LoopbackServer> server = std::make_unique<editortest::LoopbackServer>();
    std::unique_ptr<CloudClient> client;
    editor::ErrorPanelManager* errors = nullptr;
    std::mutex mutex;
    std::vector<nlohmann::json> requests;
    std::vector<pf::Vector2> tileSizes;
    std::vector<std::shared_ptr<pf::Texture>> tilePictures;
};

TEST_F(ImageSearch, TheLastListOfTheAnswerBecomesTilesSizedToTheirPictures) {
    // Two lists come back and only the last, "items", may be used, so the 9x9 picture must not
    // become a tile. Its third address has no handler and fails.
    serve(200, R"({"result":{"earlier":["URL/img/9x9.png"],"items":["URL/img/700x350.png","URL/img/100x200.png","URL/missing.png"]}})");
    auto& search = build(true);
    search.searchInputField->setText("lions");
    search.searchButton->click();
    // Checked before any frame runs, so the click itself must have shown the busy panel.
    EXPECT_TRUE(search.loadingPanel->activeSelf());
    settle();
    ASSERT_EQ(requests.size(), 1u);
    // The query travels wrapped in a "data" member, the form in which callable functions take
    // their arguments.
    EXPECT_EQ(requests[0], (nlohmann::json{{"data", {{"query", "lions"}}}}));
    EXPECT_EQ(tileNames(search), (std::vector<std::string>{"Image-1", "Image-2"}));
    // Longer side 350 units, in whichever order the downloads finished.
    std::vector<std::pair<float, float>> sizes;
    for (auto v : tileSizes) sizes.emplace_back(v.x, v.y);
    std::sort(sizes.begin(), sizes.end());
    // 700x350 is halved to 350x175, while 100x200 is enlarged by 1.75 to 175x350: small pictures
    // are scaled up as well. Pairs sort by width first, which puts 175 in front.
    EXPECT_EQ(sizes, (std::vector<std::pair<float, float>>{{175, 350}, {350, 175}}));
    // The address that failed shows in the banner; the busy indicator is gone.
    EXPECT_TRUE(errors->shown());
    EXPECT_NE(errors->message().find("404"), std::string::npos) << errors->message();
    EXPECT_FALSE(search.loadingPanel->activeSelf());

    // A new search starts from an empty grid.
    search.searchButton->click();
    frames(1);
    EXPECT_EQ(search.tileCount(), 0);
    settle();
    // Two again rather than four: the tiles of the first search did not stay beside the new ones.
    EXPECT_EQ(search.tileCount(), 2);
}

TEST_F(ImageSearch, AnEmptyAnswerAddsNoTilesAndAFailedCallShowsTheSearchError) {
    struct Case {
        const char* name;
        int status;
        const char* answer;
        bool banner;
    };
    // An empty map is a valid answer that found nothing, so no banner appears. A server error, a
    // string where a list belongs and a reply without "result" must all count as a failed search.
    const Case cases[] = {
        {"no entries", 200, R"({"result":{}})", false},
        {"server error", 500, R"({"error":{"status":"INTERNAL","message":"down"}})", true},
        {"not a map of lists", 200, R"({"result":{"items":"URL/img/9x9.png"}})", true},
        {"no result", 200, R"({"data":[]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Order matters here: the old scene goes first, since its search holds a lambda that uses
        // client, then the client, and last the server it talks to.
        pf::Engine::get().reset();
        client.reset();
        server = std::make_unique<editortest::LoopbackServer>();
        requests.clear();
        serve(c.status, c.answer);
        auto& search = build(true);
        search.searchButton->click();
        settle();
        EXPECT_EQ(search.tileCount(), 0);
        EXPECT_FALSE(search.loadingPanel->activeSelf());
        EXPECT_EQ(errors->shown(), c.banner);
        if (c.banner) {
            // Every failure shows this one fixed text; the server's own message, "down" in the
            // first failing case, does not reach the player.
            EXPECT_EQ(errors->message(), "[Search] Error searching image.");
        }
    }
}

TEST_F(ImageSearch, WithoutTheFunctionsClientTheButtonDoesNothing) {
    // The server is set up even though no call is expected: settle() needs the client, and an
    // empty request list proves something only if a server was there to receive one.
    serve(200, R"({"result":{"items":["URL/img/9x9.png"]}})");
    auto& search = build(false);
    search.searchButton->click();
    settle();
    EXPECT_FALSE(search.loadingPanel->activeSelf());
    EXPECT_EQ(search.tileCount(), 0);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
