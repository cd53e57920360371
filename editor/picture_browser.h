#pragma once
// The logo panel's picture browser, the desktop's counterpart of a phone's gallery: it starts in
// the user's pictures folder, goes up and into folders, lists PNG and JPEG files with thumbnails,
// and hands the chosen picture (at most 512 pixels on its longer side) to the adjuster. A picture
// file dropped on the window while the logo panel is open goes the same way.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_factory.h"

namespace editor {

class ImageAdjuster;

// The desktop's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures, else home.
std::filesystem::path picturesFolder();
// Whether the name ends in .png, .jpg or .jpeg, in any case.
bool isPictureFile(const std::filesystem::path& path);

struct FolderEntry {
    std::filesystem::path path;
    bool folder = false;
    bool up = false;  // the parent folder
};
// The parent (unless at the root), then the folders, then the picture files, each by name;
// hidden entries left out, at most `limit` entries.
std::vector<FolderEntry> listFolder(const std::filesystem::path& folder, std::size_t limit);

class PictureBrowser : public pf::Component {
public:
    static constexpr int kMaxSide = 512;
    static constexpr std::size_t kMaxEntries = 400;
    // Larger files are not opened: no picture a player means as a logo is this big.
    static constexpr std::uintmax_t kMaxFileBytes = 64ull * 1024 * 1024;

    pf::Transform* entryContainer = nullptr;
    pf::Text* folderText = nullptr;
    pf::GameObject* panel = nullptr;  // the browser's own popup
    ImageAdjuster* imageAdjuster = nullptr;
    // Makes one entry button; `thumbnail` is set for picture files.
    std::function<pf::Button&(pf::Transform&, const FolderEntry& entry, pf::Image*& thumbnail)> entryTemplate;

    void UploadImage();  // opens the browser
    void open(const std::filesystem::path& folder);
    void hide();
    // Loads the picture into the adjuster; false (with the banner) when it cannot be read.
    bool choose(const std::filesystem::path& file);
    nlohmann::json state() const;
    static PictureBrowser* current() { return current_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void requestThumbnails();
    std::filesystem::path folder_;
    std::vector<FolderEntry> entries_;
    std::vector<pf::Image*> thumbnails_;
    std::size_t nextThumbnail_ = 0;
    int thumbnailsInFlight_ = 0;
    int generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    static inline PictureBrowser* current_ = nullptr;
};

}  // namespace editor
