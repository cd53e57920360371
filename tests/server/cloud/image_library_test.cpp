// The image library built on a thread of its own: readers wait for it, a failed build keeps
// what it had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>

#include "server/cloud/image_library.h"

using pitchflick::cloud::ImageLibrary;
namespace fs = std::filesystem;

class ImageLibraryBuild : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pf-image-library-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "birds");
        std::ofstream(dir_ / "birds" / "golden_eagle.jpg") << "jpeg bytes";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ImageLibraryBuild, SearchesWaitForTheBuildToEnd) {
    ImageLibrary library;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    library.buildInBackground([&, open](ImageLibrary& l) {
        open.wait();
        l.addFolder(dir_);
    });
    auto found = std::async(std::launch::async, [&] { return library.search("eagle", 5).size(); });
    // Not answered while the build holds: an early answer would be an empty one.
    EXPECT_EQ(found.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    gate.set_value();
    EXPECT_EQ(found.get(), 1u);
    EXPECT_NE(library.find("library0/birds/golden_eagle.jpg"), nullptr);
}

TEST_F(ImageLibraryBuild, ABuildThatThrowsKeepsWhatItHadAdded) {
    ImageLibrary library;
    library.buildInBackground([&](ImageLibrary& l) {
        l.addFolder(dir_);
        throw std::runtime_error("the disk went away");
    });
    EXPECT_EQ(library.size(), 1u);
    EXPECT_EQ(library.search("eagle", 5).size(), 1u);
}
