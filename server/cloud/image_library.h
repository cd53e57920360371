#pragma once
// The pictures the image search answers with: by default the game's own flags, badges and
// icons, indexed by file name and by the catalogue's team, league, cup and country names; an
// operator adds folders whose file names become keywords. Read-only once built.
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

namespace pitchflick::cloud {

struct LibraryImage {
    std::string id;  // path under /v1/images/, e.g. "flags/es.png"
    std::filesystem::path file;
    std::vector<std::string> keywords;  // normalised words
    std::vector<std::string> names;     // normalised full names, for whole-phrase matches
};

class ImageLibrary {
public:
    // `assetsDir` holds Flags/, Logos/, Icons/ and data/*.csv; missing parts are skipped.
    void addGameAssets(const std::filesystem::path& assetsDir);
    // Every picture under `dir` (recursively), keywords from its folder and file names.
    void addFolder(const std::filesystem::path& dir);

    // Runs `build` (the adds above) on a thread of its own, so a service can answer its first
    // calls meanwhile; searches and lookups wait for it. A build that throws is logged and keeps
    // what it had added.
    void buildInBackground(std::function<void(ImageLibrary&)> build);

    // Best matches first, at most `limit`.
    std::vector<const LibraryImage*> search(const std::string& query, std::size_t limit) const;
    const LibraryImage* find(const std::string& id) const;
    std::size_t size() const {
        waitBuilt();
        return images_.size();
    }

    static std::vector<std::string> words(const std::string& text);
    static std::string contentType(const std::filesystem::path& file);

private:
    LibraryImage& add(const std::string& id, const std::filesystem::path& file);
    void addName(LibraryImage& image, const std::string& name);
    void waitBuilt() const {
        if (built_.valid()) built_.wait();
    }

    std::vector<LibraryImage> images_;
    std::unordered_map<std::string, std::size_t> byId_;
    int folders_ = 0;
    std::shared_future<void> built_;  // the background build; the last copy waits for it
};

}  // namespace pitchflick::cloud
