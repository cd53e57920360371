/*
 * Shows one folder at a time as a list of buttons and turns a clicked or dropped picture file into
 * a texture for the adjuster. UploadImage() leads to open(), which lists the folder, makes the
 * buttons and starts a new generation. Update() then feeds thumbnail jobs to the worker pool a few
 * at a time, and their results come back through the main thread queue. The folder, entry and
 * thumbnail fields are touched on the main thread alone, so they need no lock; workers get copies
 * of what they use.
 */
#include "editor/picture_browser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "editor/editor_text.h"
#include "editor/image_adjuster.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/threads/main_thread_queue.h"
#include "platform/threads/worker_pool.h"

using namespace pf;
namespace fs = std::filesystem;

namespace editor {

namespace {

constexpr int kThumbnailSide = 112;
constexpr int kThumbnailsAtOnce = 3;

fs::path home() {
    const char* h = std::getenv("HOME");
    return h && *h ? fs::path(h) : fs::path("/");
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs: an absolute path or one under $HOME.
std::optional<fs::path> userDirsPictures() {
    // The quoted value is unwrapped first. For "$HOME/Pictures" substr(5) leaves /Pictures, and
    // relative_path() strips its slash, because joining an absolute path with operator/ would
    // replace home() instead of extending it. A value that is neither under $HOME nor absolute is
    // passed over and the reading goes on.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path file = (config && *config ? fs::path(config) : home() / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) return home() / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return fs::path(value);
    }
    return std::nullopt;
}

std::string lower(std::string s) {
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes of
    // UTF-8 names can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

fs::path picturesFolder() {
    std::error_code ec;
    if (auto p = userDirsPictures(); p && fs::is_directory(*p, ec)) return *p;
    if (fs::is_directory(home() / "Pictures", ec)) return home() / "Pictures";
    return home();
}

bool isPictureFile(const fs::path& path) {
    const std::string ext = lower(path.extension().string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The limit is applied in the order the directory yields its entries, before sorting, so a larger
// folder shows an arbitrary part of its contents. The parent entry is added afterwards and not
// counted: with a limit of 400 the result can hold 401. An error while iterating ends the loop and
// keeps what was found.
std::vector<FolderEntry> listFolder(const fs::path& folder, std::size_t limit) {
    std::vector<FolderEntry> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && folders.size() + files.size() < limit; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code kind;
        if (it->is_directory(kind)) folders.push_back({p, true, false});
        else if (isPictureFile(p) && it->is_regular_file(kind)) files.push_back({p, false, false});
    }
    auto byName = [](const FolderEntry& a, const FolderEntry& b) {
        return lower(a.path.filename().string()) < lower(b.path.filename().string());
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    std::vector<FolderEntry> out;
    // At the root parent_path() gives the root itself, so the comparison keeps it from listing
    // itself as its own parent.
    if (folder.has_parent_path() && folder.parent_path() != folder) out.push_back({folder.parent_path(), true, true});
    for (auto& e : folders) out.push_back(std::move(e));
    for (auto& e : files) out.push_back(std::move(e));
    return out;
}

void PictureBrowser::Awake() { current_ = this; }

void PictureBrowser::OnDestroy() {
    // Another browser may have become current since, and its registration must stay.
    if (current_ == this) current_ = nullptr;
}

void PictureBrowser::UploadImage() {
    if (imageAdjuster) imageAdjuster->HideError();
    try {
        if (panel) panel->SetActive(true);
        // Later openings return to the folder shown last; the first one starts in the pictures
        // folder.
        open(folder_.empty() ? picturesFolder() : folder_);
    } catch (const std::exception& e) {
        log::error(std::string("Error getting image from gallery: ") + e.what());
        if (imageAdjuster) imageAdjuster->ShowError(tr("ERROR_GALLERY") + e.what());
    }
}

void PictureBrowser::open(const fs::path& folder) {
    std::error_code ec;
    // Resolves links and ".." so that the parent entry climbs the real directory tree. A folder
    // that has gone or is no directory falls back to the pictures folder.
    fs::path target = fs::weakly_canonical(folder, ec);
    if (ec || !fs::is_directory(target, ec)) target = picturesFolder();
    folder_ = target;
    entries_ = listFolder(folder_, kMaxEntries);
    // Marks thumbnails still being loaded for the previous folder as stale. thumbnailsInFlight_ is
    // not reset here, since those jobs still occupy workers and count themselves down when they
    // finish.
    ++generation_;
    // Sized before the buttons are made, because entryTemplate writes the image pointer straight
    // into its slot. Slots left null, as for folders, are skipped by requestThumbnails().
    thumbnails_.assign(entries_.size(), nullptr);
    nextThumbnail_ = 0;
    if (folderText) folderText->text = folder_.string();
    if (!entryContainer || !entryTemplate) return;
    for (Transform* child : entryContainer->children()) GameObject::Destroy(&child->gameObject());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FolderEntry& e = entries_[i];
        Button& b = entryTemplate(*entryContainer, e, thumbnails_[i]);
        b.gameObject().setName(e.up ? std::string("Picture-up") : "Picture-" + e.path.filename().string());
        // The listener keeps its own copy of the path, since open() replaces entries_.
        const fs::path path = e.path;
        const bool folder = e.folder;
        b.onClick.AddListener([this, path, folder] {
            if (folder) open(path);
            else choose(path);
        });
    }
}

void PictureBrowser::hide() {
    if (panel) panel->SetActive(false);
}

bool PictureBrowser::choose(const fs::path& file) {
    if (imageAdjuster) imageAdjuster->HideError();
    std::error_code ec;
    // The size is checked before decoding, so an oversized file is never read into memory. The
    // extension is tested too, as dropped files have not passed through listFolder().
    const auto bytes = fs::file_size(file, ec);
    std::string error;
    std::shared_ptr<Texture> picture;
    if (ec) error = "the file cannot be read";
    else if (bytes > kMaxFileBytes) error = "the file is too large";
    else if (!isPictureFile(file)) error = "only PNG and JPEG pictures can be used";
    else picture = Texture::LoadFromFile(file.string(), kMaxSide, &error);
    if (!picture) {
        log::error("Couldn't load texture from " + file.string());
        if (imageAdjuster) imageAdjuster->ShowError(tr("ERROR_LOAD") + file.filename().string() + ": " + error);
        return false;
    }
    hide();
    if (imageAdjuster) imageAdjuster->Init(std::move(picture));
    return true;
}

void PictureBrowser::requestThumbnails() {
    while (thumbnailsInFlight_ < kThumbnailsAtOnce && nextThumbnail_ < entries_.size()) {
        // The index moves on even for skipped entries, so each entry is considered once per
        // open().
        const std::size_t i = nextThumbnail_++;
        if (entries_[i].folder || !thumbnails_[i]) continue;
        ++thumbnailsInFlight_;
        const std::string path = entries_[i].path.string();
        const int generation = generation_;
        // The worker holds a weak reference, which does not prolong the browser's life. The posted
        // callback tests it before touching any member, since the browser may be destroyed while
        // the picture loads.
        std::weak_ptr<void> alive = alive_;
        WorkerPool::shared().submit([this, path, i, generation, alive] {
            std::error_code ec;
            std::shared_ptr<Texture> t;
            // A failed file_size() sets ec and yields the largest possible value, so both tests
            // keep an unreadable file from being decoded. The null texture is still posted,
            // because the in-flight count must come down.
            if (fs::file_size(path, ec) <= kMaxFileBytes && !ec) t = Texture::LoadFromFile(path, kThumbnailSide);
            MainThreadQueue::post([this, t, i, generation, alive] {
                if (alive.expired()) return;
                --thumbnailsInFlight_;
                // The thumbnail of a folder left meanwhile is dropped.
                if (generation == generation_ && i < thumbnails_.size() && thumbnails_[i]) thumbnails_[i]->texture = t;
            });
        });
    }
}

void PictureBrowser::Update() {
    // A picture dropped on the window counts while the logo panel is open.
    const auto& dropped = Input::droppedFiles();
    if (!dropped.empty()) {
        // When several files are dropped together, the first is used and the rest are ignored.
        if (imageAdjuster && imageAdjuster->isOpen()) choose(dropped.front());
        else log::info("A dropped file is taken only while a logo is being made");
    }
    if (panel && panel->activeSelf()) requestThumbnails();
}

nlohmann::json PictureBrowser::state() const {
    nlohmann::json entries = nlohmann::json::array();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        entries.push_back({{"name", e.up ? std::string("..") : e.path.filename().string()},
                           {"folder", e.folder},
                           {"thumbnail", i < thumbnails_.size() && thumbnails_[i] && thumbnails_[i]->texture != nullptr}});
    }
    return {{"open", panel && panel->activeSelf()}, {"folder", folder_.string()}, {"entries", entries}};
}

}  // namespace editor
