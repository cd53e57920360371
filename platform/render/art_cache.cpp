/*
 * Looks a picture up by its recipe in a map of shared textures, then in a folder of raw-pixel
 * files, and runs the caller's painter last, writing the result back to the folder. The map serves
 * get() and whenShown(); the other loaders go through the folder alone. One State behind one mutex
 * holds the map, the folder, its listing and the counters. The lock is let go before a painter
 * runs or a picture's file is read or written, so a painter may itself ask the cache for pictures.
 * A hash picks the file name, but the full key stored inside the file decides whether it is the
 * right one.
 */
#include "platform/render/art_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/texture.h"

namespace pf {
namespace {

// Eight characters fill the array with no closing zero, so it is compared and written by length
// and cannot be used as a C string.
constexpr char kMagic[8] = {'P', 'F', 'A', 'R', 'T', '0', '1', '\n'};

// The mutex guards all the other members. It is not recursive, so helpers that lock it themselves,
// such as folder(), mayHold() and writeFile(), must be called without it held.
struct State {
    std::mutex mutex;
    std::string folder;
    // Keyed by the plain recipe: the build stamp matters only for files, which outlive the
    // process. An entry keeps its texture alive until clearMemory().
    std::map<std::string, std::shared_ptr<Texture>> memory;
    // The folder's file names, listed once, so asking for what it does not hold costs no file
    // system call (shapes that move are asked for anew every frame).
    std::optional<std::unordered_set<std::string>> listing;
    // Counts pictures painted through the cache and those handed to keep(), with or without a
    // folder in the first case.
    int made = 0;
    int read = 0;
};

// Built on first use, which C++ makes thread-safe, so it also works when called while other
// globals are being set up.
State& state() {
    static State s;
    return s;
}

// A new build may paint differently: its pictures are kept apart from those of other builds.
const std::string& buildStamp() {
    static const std::string stamp = [] {
        // Size and modification time of the running program: 1000 bytes changed at second 5,
        // nanosecond 7 gives "1000-5.7". If it cannot be looked up, the stamp is a fixed word and
        // the recipe alone tells pictures apart.
        struct stat st{};
        if (::stat("/proc/self/exe", &st) != 0) return std::string("unknown-build");
        return std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    }();
    return stamp;
}

// What a file is kept under: the recipe within this build's pictures.
std::string stampedKey(const std::string& recipe) { return buildStamp() + "\n" + recipe; }

// Mixes in one byte at a time, relying on unsigned 64-bit wrap-around. Bytes are taken as unsigned
// so that non-ASCII text hashes alike whether char is signed or not. Changing either number
// renames every file, so pictures already kept are no longer found.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A hash of 255 gives "00000000000000ff.art", always 20 characters. Two keys with the same hash
// share one file, which then holds whichever was written last; readHeader() turns it down for the
// other.
std::string fileFor(const std::string& folder, const std::string& key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.art", static_cast<unsigned long long>(fnv1a(key)));
    return folder + "/" + name;
}

// Header: magic, key length, key, name length, name, width, height (32-bit little-endian), then RGBA rows.
// Leaves `in` at the first row; false for a file that is not this picture's.
bool readHeader(std::ifstream& in, const std::string& key, std::string& name, int32_t& w, int32_t& h) {
    if (!in) return false;
    char magic[8];
    uint32_t keyLength = 0;
    if (!in.read(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return false;
    // The length is checked against the expected key before it sizes a buffer, so a damaged file
    // cannot ask for a huge one.
    if (!in.read(reinterpret_cast<char*>(&keyLength), 4) || keyLength != key.size()) return false;
    std::string stored(keyLength, '\0');
    if (!in.read(stored.data(), keyLength) || stored != key) return false;  // another picture's file
    uint32_t nameLength = 0;
    // The same limit to which writeFile() cuts names; raising it there alone would make files with
    // long names unreadable.
    if (!in.read(reinterpret_cast<char*>(&nameLength), 4) || nameLength > 4096) return false;
    name.assign(nameLength, '\0');
    if (!in.read(name.data(), nameLength)) return false;
    if (!in.read(reinterpret_cast<char*>(&w), 4) || !in.read(reinterpret_cast<char*>(&h), 4)) return false;
    // Checked before the caller sizes a texture or a row from these numbers.
    return w >= 1 && h >= 1 && w <= Texture::kMaxSide && h <= Texture::kMaxSide;
}

// After the rows: nothing more, as written. Marks the file as in use, so trimming the folder
// removes what no run has read for longest.
bool finishRead(std::ifstream& in, const std::string& path) {
    // A file too short has already failed while its rows were read; a byte left over here means
    // one too long for its width and height.
    if (in.peek() != std::char_traits<char>::eof()) return false;
    // An error in setting the time is ignored: the pixels are good, and the file merely looks
    // older to trimFolder().
    std::error_code ec;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
    return true;
}

// Returns null for a missing, foreign or damaged file alike, and the caller then paints the
// picture. The texture starts with unset pixels, so it is dropped unless every row arrives.
std::shared_ptr<Texture> readFile(const std::string& path, const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    std::string name;
    int32_t w = 0, h = 0;
    if (!readHeader(in, key, name, w, h)) return nullptr;
    auto tex = Texture::CreateUninitialized(w, h);
    if (!in.read(reinterpret_cast<char*>(tex->data()), static_cast<std::streamsize>(tex->byteSize()))) return nullptr;
    if (!finishRead(in, path)) return nullptr;
    tex->name = std::move(name);
    tex->Apply();
    return tex;
}

// The rows straight into `pixels` (rows `pitch` bytes apart), for a picture of exactly w x h.
bool readFileInto(const std::string& path, const std::string& key, int width, int height, uint8_t* pixels, int pitch) {
    std::ifstream in(path, std::ios::binary);
    std::string name;
    int32_t w = 0, h = 0;
    if (!readHeader(in, key, name, w, h) || w != width || h != height) return false;
    // Four bytes a pixel: a picture 100 wide has rows of 400 bytes. With a pitch of 400 one read
    // fills everything; with 512 each row is read on its own and the 112 bytes after it are left
    // alone.
    const std::streamsize row = std::streamsize(w) * 4;
    if (pitch == row) {
        if (!in.read(reinterpret_cast<char*>(pixels), row * h)) return false;
    } else {
        for (int y = 0; y < h; ++y)
            if (!in.read(reinterpret_cast<char*>(pixels + std::size_t(y) * pitch), row)) return false;
    }
    return finishRead(in, path);
}

// Failures are not returned, since the caller already holds the picture and only the next run
// would gain from the file.
void writeFile(const std::string& folder, const std::string& path, const std::string& key, const Texture& tex) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        log::errorf("Pictures are not kept between runs: the cache folder {} cannot be made ({})", folder, ec.message());
        return;
    }
    // A whole new file renamed into place: a reader sees the old file or the new one. A cache
    // needs no sync: a torn file fails its checks and is painted again.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    {
        // The process id in the temporary name keeps two running games from writing into the same
        // one, and its ending is not ".art", so trimFolder() passes over it. The block closes the
        // stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const uint32_t keyLength = static_cast<uint32_t>(key.size());
        const int32_t w = tex.width(), h = tex.height();
        out.write(kMagic, 8);
        out.write(reinterpret_cast<const char*>(&keyLength), 4);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        // Longer names are cut to what readHeader() accepts, and the stored length is that of the
        // cut name.
        const uint32_t nameLength = static_cast<uint32_t>(std::min<std::size_t>(tex.name.size(), 4096));
        out.write(reinterpret_cast<const char*>(&nameLength), 4);
        out.write(tex.name.data(), nameLength);
        out.write(reinterpret_cast<const char*>(&w), 4);
        out.write(reinterpret_cast<const char*>(&h), 4);
        out.write(reinterpret_cast<const char*>(tex.data()), static_cast<std::streamsize>(tex.byteSize()));
        // A failed stream stays failed, so this one test covers all the writes above.
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            log::errorf("A picture could not be kept in {}", folder);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Without a listing there is nothing to update: the next mayHold() reads the folder and finds
    // the new file there.
    if (s.listing) s.listing->insert(std::filesystem::path(path).filename().string());
}

// Whether the folder may hold `path`: false only when its listing says it does not.
bool mayHold(const std::string& folder, const std::string& path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.listing) {
        // Set before the folder is read, so a missing folder counts as listed and empty instead of
        // being tried again on each call. The lock stays held throughout, so a name added by
        // writeFile() cannot be lost to a listing still being built.
        s.listing.emplace();
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            s.listing->insert(it->path().filename().string());
    }
    return s.listing->count(std::filesystem::path(path).filename().string()) != 0;
}

}  // namespace

namespace {

// From the folder, else made and written there; counts which.
std::shared_ptr<Texture> fromFolder(const std::string& folder, const std::string& recipe,
                                    const std::function<std::shared_ptr<Texture>()>& make) {
    const std::string key = stampedKey(recipe);
    const std::string path = folder.empty() ? std::string() : fileFor(folder, key);
    std::shared_ptr<Texture> tex = path.empty() ? nullptr : readFile(path, key);
    const bool fromDisk = tex != nullptr;
    if (!tex) {
        // Runs without the lock, as painting may be slow. An exception leaves from here with
        // nothing written or counted.
        tex = make();
        if (!tex || tex->width() < 1 || tex->height() < 1) return nullptr;
        if (!path.empty()) writeFile(folder, path, key, *tex);
    }
    // Set for both sources, so a picture read from disk is recognised by its recipe when drawn,
    // just like a fresh one.
    tex->setRecipe(recipe);
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++(fromDisk ? s.read : s.made);
    return tex;
}

}  // namespace

std::shared_ptr<Texture> ArtCache::get(const std::string& recipe,
                                       const std::function<std::shared_ptr<Texture>()>& make) {
    State& s = state();
    std::string folder;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.memory.find(recipe); it != s.memory.end()) return it->second;
        // Copied so the file work can go on unlocked; a setFolder() during it affects later calls
        // only.
        folder = s.folder;
    }
    auto tex = fromFolder(folder, recipe, make);
    if (!tex) return tex;
    std::lock_guard lock(s.mutex);
    // Another thread may have made it meanwhile: everyone shares the first one kept.
    return s.memory.emplace(recipe, std::move(tex)).first->second;
}

// Each call that succeeds reads or paints anew and leaves the map alone, so the caller must hold
// on to the result.
std::shared_ptr<Texture> ArtCache::load(const std::string& recipe,
                                        const std::function<std::shared_ptr<Texture>()>& make) {
    return fromFolder(folder(), recipe, make);
}

std::shared_ptr<Texture> ArtCache::loadWhenShown(const std::string& recipe, int width, int height,
                                                 std::function<std::shared_ptr<Texture>()> make) {
    auto deferred = Texture::CreateDeferred(width, height, [recipe, make = std::move(make)](Texture& self) {
        // The folder is asked for when the pixels are needed, so one chosen after this texture was
        // created still counts.
        auto tex = fromFolder(folder(), recipe, make);
        if (!tex) return;  // the failure is the painter's to log
        if (tex->width() != self.width() || tex->height() != self.height()) {
            log::errorf("The picture {} came out {}x{} instead of {}x{}; it is left empty", tex->name,
                        tex->width(), tex->height(), self.width(), self.height());
            return;
        }
        // Callers already hold `self`, so the pixels are copied into it and the picture just
        // loaded is thrown away. The size check above is what makes the byte counts agree.
        std::memcpy(self.data(), tex->data(), tex->byteSize());
        if (self.name.empty()) self.name = tex->name;
    });
    // Set at once, so the picture can be told from others without its pixels being made.
    deferred->setRecipe(recipe);
    return deferred;
}

// The map may hold a texture from either get() or this method. The size takes no part in the
// lookup, which is why the recipe must spell it out.
std::shared_ptr<Texture> ArtCache::whenShown(const std::string& recipe, int width, int height,
                                             std::function<std::shared_ptr<Texture>()> make) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.memory.find(recipe); it != s.memory.end()) return it->second;
    }
    auto tex = loadWhenShown(recipe, width, height, std::move(make));
    std::lock_guard lock(s.mutex);
    // If another thread stored one first, that one is returned and this one goes unused, with
    // nothing painted for it.
    return s.memory.emplace(recipe, std::move(tex)).first->second;
}

bool ArtCache::storedInto(const std::string& recipe, int width, int height, uint8_t* pixels, int pitch) {
    const std::string dir = folder();
    if (dir.empty()) return false;
    const std::string key = stampedKey(recipe);
    const std::string path = fileFor(dir, key);
    // The listing is asked first, so a picture not kept costs a set lookup instead of a failed
    // open.
    if (!mayHold(dir, path) || !readFileInto(path, key, width, height, pixels, pitch)) return false;
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.read;
    return true;
}

void ArtCache::keep(const std::string& recipe, const Texture& picture) {
    const std::string dir = folder();
    if (dir.empty() || picture.width() < 1 || picture.height() < 1) return;
    const std::string key = stampedKey(recipe);
    writeFile(dir, fileFor(dir, key), key, picture);
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.made;
}

// Only ".art" files count towards the limit or are removed.
std::uintmax_t ArtCache::trimFolder(std::uintmax_t maxBytes) {
    const std::string dir = folder();
    if (dir.empty()) return 0;
    struct File {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<File> pictures;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".art") continue;
        // A file whose time or size cannot be read, perhaps because another process just removed
        // it, is skipped without ending the walk.
        std::error_code timeError, sizeError;
        File f{it->path(), it->last_write_time(timeError), it->file_size(sizeError)};
        if (timeError || sizeError) continue;
        total += f.bytes;
        pictures.push_back(std::move(f));
    }
    if (total <= maxBytes) return 0;
    std::sort(pictures.begin(), pictures.end(), [](const File& a, const File& b) { return a.used < b.used; });
    std::uintmax_t removed = 0;
    // Oldest first, one at a time: with 300 MB held, a limit of 256 and oldest files of 20 and 30
    // MB, both go, leaving 250. A file that could not be removed is not counted, so the loop goes
    // on to newer ones.
    for (const File& f : pictures) {
        if (total - removed <= maxBytes) break;
        if (std::filesystem::remove(f.path, ec)) removed += f.bytes;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The listing still names the removed files; the next mayHold() builds it afresh.
    s.listing.reset();
    return removed;
}

void ArtCache::setFolder(const std::string& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    // The listing describes the old folder. Pictures in memory stay, as they do not depend on it.
    // Closing slashes are then dropped, "/a/b//" becoming "/a/b", but a lone "/" is kept.
    s.listing.reset();
    while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
}

std::string ArtCache::folder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

std::string ArtCache::defaultFolder() {
    // A variable set to nothing counts as unset. With neither one set the result is empty, which
    // setFolder() takes as memory only.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/pitchflick";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/pitchflick";
    return "";
}

// Textures that callers still hold live on; asking for the same recipe again gives a different
// object.
void ArtCache::clearMemory() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.memory.clear();
}

int ArtCache::made() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.made;
}

int ArtCache::read() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.read;
}

}  // namespace pf
