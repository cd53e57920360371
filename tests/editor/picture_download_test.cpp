// Pictures from web addresses against a loopback server: what arrives decoded, and every way a
// download fails with a reason and no picture.
#include <gtest/gtest.h>

#include "editor/picture_download.h"
#include "platform/log/log.h"
#include "tests/editor/loopback_server.h"

namespace {

using editortest::LoopbackServer;

class PictureDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // The console switch is global and outlives the fixture, so TearDown() turns it on again.
        pf::log::setConsoleEnabled(false);
        auto& h = server.http;
        h.Get("/logo.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(editortest::pngOf(4, 2, pf::Color::red()), "image/png");
        });
        // The target is a bare path, so the download has to resolve it against the address it came
        // from.
        h.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/logo.png"); });
        h.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("<html>no</html>", "text/html"); });
        // 300 KB with a declared length, just above the 256 KB cap set below.
        h.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(300 * 1024, 'x'), "image/png");
        });
        // No length given: the cap has to hold while the bytes stream in.
        h.Get("/big-stream", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("image/png", [](size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'x');
                // Eight blocks of 64 KB make 512 KB, twice the cap. A failed write means that the
                // client has hung up, and returning false ends the response.
                for (int i = 0; i < 8; ++i)
                    if (!sink.write(block.data(), block.size())) return false;
                sink.done();
                return true;
            });
        });
        // Redirects to itself, so a download ends only if it limits the number of redirects it
        // follows.
        h.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        // The first address is plain http, so the scheme has to be checked again for the redirect
        // target.
        h.Get("/ftp", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1/x.png"); });
        // Comes after the last route, as the server requires.
        server.start();
        // Has to agree with the "256 KB" expected in the error texts below.
        limits.maxBytes = 256 * 1024;
        limits.connectTimeoutMs = 2000;
        limits.totalTimeoutMs = 5000;
    }
    void TearDown() override { pf::log::setConsoleEnabled(true); }
    // Destroyed together with the fixture after TearDown(), which stops its thread; each test thus
    // gets a fresh server and port.
    LoopbackServer server;
    editor::DownloadLimits limits;
};

TEST_F(PictureDownload, APictureArrivesDecodedAlsoAfterARedirect) {
    // Both paths must end in the same 4 by 2 picture; the trace names the one that failed.
    for (const char* path : {"/logo.png", "/moved"}) {
        SCOPED_TRACE(path);
        auto r = editor::fetchPicture(server.url(path), 0, limits);
        ASSERT_TRUE(r.picture) << r.error;
        EXPECT_TRUE(r.error.empty());
        EXPECT_EQ(r.picture->width(), 4);
        EXPECT_EQ(r.picture->height(), 2);
    }
}

TEST_F(PictureDownload, EveryFailureGivesAReasonAndNoPicture) {
    struct Case {
        std::string url;
        std::string reason;  // part of the error text
    };
    // The reasons are fragments, so the wording around them may change. "onnect" lacks its first
    // letter to match both "Connect" and "connect". The /text route answers with success, so that
    // case fails on its content and not on its status.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(editortest::closedPort()) + "/logo.png", "onnect"},
        {server.url("/missing"), "404"},
        {server.url("/text"), "did not give a PNG or JPEG"},
        {server.url("/big"), "larger than 256 KB"},
        {server.url("/big-stream"), "larger than 256 KB"},
        {server.url("/loop"), "too many times"},
        {server.url("/ftp"), "only http and https"},
        {"file:///etc/hostname", "only http and https"},
        {"", "only http and https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = editor::fetchPicture(c.url, 0, limits);
        // A reason alone is not enough: the result must not carry a picture either.
        EXPECT_FALSE(r.picture);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

}  // namespace
