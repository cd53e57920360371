// Painted pictures: made once, read back from the cache folder by a later run, painted again
// when the file there is damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/art_cache.h"
#include "platform/render/texture.h"
#include "tests/common/engine_test.h"

namespace pf {
namespace {

class ArtCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cache_ = folder_ / "cache";
        ArtCache::setFolder(cache_.string());
        ArtCache::clearMemory();
    }
    void TearDown() override {
        ArtCache::setFolder("");
        ArtCache::clearMemory();
        EngineTest::TearDown();
    }
    // A picture whose pixels say which recipe and which painting made it.
    std::shared_ptr<Texture> paint(const std::string& recipe) {
        return ArtCache::get(recipe, [&] {
            ++paintings_;
            auto t = Texture::Create(3, 2);
            t->SetPixel(0, 0, Color::FromBytes(uint8_t(recipe.size()), uint8_t(paintings_), 7, 200));
            t->name = "art-" + recipe;
            t->Apply();
            return t;
        });
    }
    std::size_t files() const {
        std::size_t n = 0;
        if (!std::filesystem::exists(cache_)) return n;  // made on the first write
        for (auto& e : std::filesystem::directory_iterator(cache_)) n += e.path().extension() == ".art";
        return n;
    }
    std::filesystem::path cache_;
    int paintings_ = 0;
};

TEST_F(ArtCacheTest, PaintedOnceThenFromMemoryThenFromTheFolder) {
    auto first = paint("badge\nYOU WIN");
    EXPECT_EQ(paint("badge\nYOU WIN"), first) << "the same picture while the run lasts";
    EXPECT_EQ(paintings_, 1);
    paint("badge\nDRAW");
    EXPECT_EQ(paintings_, 2);
    EXPECT_EQ(files(), 2u);

    // A later run: nothing in memory, the folder has both.
    ArtCache::clearMemory();
    const int readBefore = ArtCache::read();
    auto again = paint("badge\nYOU WIN");
    EXPECT_EQ(paintings_, 2) << "read, not painted";
    EXPECT_EQ(ArtCache::read(), readBefore + 1);
    ASSERT_EQ(again->byteSize(), first->byteSize());
    EXPECT_EQ(std::memcmp(again->data(), first->data(), first->byteSize()), 0);
    EXPECT_EQ(again->name, first->name);
}

TEST_F(ArtCacheTest, DamagedFilesAndFailedPaintingsArePaintedAgain) {
    paint("stand");
    ASSERT_EQ(files(), 1u);
    const auto file = std::filesystem::directory_iterator(cache_)->path();
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"cut short", [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3); }},
        {"longer than written", [&] { std::ofstream(file, std::ios::app | std::ios::binary) << "xx"; }},
        {"not a picture", [&] { std::ofstream(file, std::ios::trunc) << "hello"; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        d.apply();
        ArtCache::clearMemory();
        const int before = paintings_;
        ASSERT_TRUE(paint("stand"));
        EXPECT_EQ(paintings_, before + 1);
        ArtCache::clearMemory();
        paint("stand");
        EXPECT_EQ(paintings_, before + 1) << "the painting was written back whole";
    }

    // Nothing is kept of a painting that failed; the next ask tries again.
    int tries = 0;
    auto none = [&] {
        ++tries;
        return std::shared_ptr<Texture>();
    };
    EXPECT_EQ(ArtCache::get("broken", none), nullptr);
    EXPECT_EQ(ArtCache::get("broken", none), nullptr);
    EXPECT_EQ(tries, 2);
}

// The folder is kept to its budget by removing what was used longest ago; a read counts as a use.
TEST_F(ArtCacheTest, TrimmingRemovesWhatWasUsedLongestAgo) {
    const auto now = std::filesystem::file_time_type::clock::now();
    int hoursAgo = 3;
    std::map<std::string, std::filesystem::path> fileOf;
    for (const char* recipe : {"read again", "oldest unread", "newer unread"}) {
        paint(recipe);
        for (auto& e : std::filesystem::directory_iterator(cache_))
            if (std::filesystem::last_write_time(e.path()) > now - std::chrono::minutes(1)) {
                std::filesystem::last_write_time(e.path(), now - std::chrono::hours(hoursAgo));
                fileOf[recipe] = e.path();
            }
        --hoursAgo;
    }
    const auto each = std::filesystem::file_size(fileOf["oldest unread"]);
    EXPECT_EQ(ArtCache::trimFolder(3 * each), 0u) << "within the budget nothing goes";

    ArtCache::clearMemory();
    paint("read again");  // from the folder: now the most recently used
    EXPECT_EQ(ArtCache::trimFolder(2 * each), each);
    EXPECT_FALSE(std::filesystem::exists(fileOf["oldest unread"]));
    EXPECT_TRUE(std::filesystem::exists(fileOf["read again"]));
    EXPECT_TRUE(std::filesystem::exists(fileOf["newer unread"]));

    const int before = paintings_;
    ArtCache::clearMemory();
    paint("oldest unread");
    paint("read again");
    EXPECT_EQ(paintings_, before + 1) << "only the removed one is painted again";
}

TEST_F(ArtCacheTest, WithoutAFolderNothingIsWritten) {
    ArtCache::setFolder("");
    paint("glow");
    EXPECT_FALSE(std::filesystem::exists(cache_));
    EXPECT_EQ(paint("glow"), paint("glow"));
    EXPECT_EQ(paintings_, 1);
}

// Pictures asked for before they are shown are made only when their pixels are first needed,
// once, and a later run reads them from the folder at that moment too.
TEST_F(ArtCacheTest, PicturesForLaterAreMadeWhenFirstReadAndKeptLikeTheOthers) {
    int madeHere = 0;
    auto later = [&](int w, int h) {
        return ArtCache::whenShown("banner\nGOAL!", 3, 2, [&madeHere, w, h] {
            ++madeHere;
            auto t = Texture::Create(w, h);
            t->SetPixel(1, 1, Color::FromBytes(10, 20, 30, 255));
            t->name = "banner";
            return t;
        });
    };
    auto banner = later(3, 2);
    EXPECT_EQ(later(3, 2), banner) << "one picture while the run lasts";
    EXPECT_EQ(banner->width(), 3);
    EXPECT_EQ(madeHere, 0) << "nothing is painted or read until the pixels are needed";
    EXPECT_EQ(files(), 0u);

    Texture copy = *banner;  // copied before painting: paints its own
    EXPECT_EQ(banner->GetPixel(1, 1), Color::FromBytes(10, 20, 30, 255));
    EXPECT_EQ(banner->name, "banner");
    EXPECT_EQ(copy.GetPixel(1, 1), banner->GetPixel(1, 1));
    EXPECT_EQ(madeHere, 1) << "the copy's pixels came from the folder";
    EXPECT_EQ(files(), 1u);

    // A later run reads the file when the pixels are first needed.
    ArtCache::clearMemory();
    auto again = later(3, 2);
    EXPECT_FALSE(again == banner);
    const int readBefore = ArtCache::read();
    EXPECT_EQ(again->data()[(1 * 3 + 1) * 4 + 2], 30);
    EXPECT_EQ(ArtCache::read(), readBefore + 1);
    EXPECT_EQ(madeHere, 1);

    // A painter that makes another size leaves the picture empty rather than overrunning it.
    auto odd = ArtCache::loadWhenShown("odd", 3, 2, [] { return Texture::Create(5, 5); });
    EXPECT_EQ(odd->byteSize(), 3u * 2 * 4);
    EXPECT_EQ(odd->GetPixel(0, 0).a, 0);
}

}  // namespace
}  // namespace pf
