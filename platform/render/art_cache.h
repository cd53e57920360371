#pragma once
// Pictures the game paints for itself (badges, banners, stands, pitches, discs), made when first
// asked for and kept: in memory for the run, and as raw pixels in the cache folder so the next
// start reads them instead of painting them again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {

class Texture;

class ArtCache {
public:
    // The picture `recipe` names: from memory, else from the cache folder, else made by `make`
    // (and written to the folder). A recipe must spell out everything the picture is made from
    // (kind, wording, colours, sizes), so two recipes that are equal make equal pictures.
    // A failed `make` (nullptr or an exception) is passed on and nothing is kept.
    static std::shared_ptr<Texture> get(const std::string& recipe, const std::function<std::shared_ptr<Texture>()>& make);
    // The same through the cache folder only, for pictures their caller keeps in its own bounded
    // memory (one per team, say).
    static std::shared_ptr<Texture> load(const std::string& recipe, const std::function<std::shared_ptr<Texture>()>& make);

    // Like get() for a picture of a size known in advance, which is read from the folder or
    // made only when its pixels are first needed (it is drawn, or read): a run that never shows
    // it, such as a match played without a window, never pays for it. `make` is called then, on
    // the thread that first needs the pixels, and must make a picture of exactly that size;
    // otherwise the picture stays transparent and the mismatch is logged.
    static std::shared_ptr<Texture> whenShown(const std::string& recipe, int width, int height,
                                              std::function<std::shared_ptr<Texture>()> make);
    // The same, kept by the caller only (as load()).
    static std::shared_ptr<Texture> loadWhenShown(const std::string& recipe, int width, int height,
                                                  std::function<std::shared_ptr<Texture>()> make);

    // For pictures painted elsewhere (by the renderer): what the cache folder holds for
    // `recipe`, read straight into `pixels` (rows `pitch` bytes apart) - false, with the pixels
    // perhaps partly written, unless it holds exactly a width x height picture (also without a
    // folder); and keeping one there.
    static bool storedInto(const std::string& recipe, int width, int height, uint8_t* pixels, int pitch);
    static void keep(const std::string& recipe, const Texture& picture);

    // Where pictures are kept between runs; empty keeps them in memory only (the default, so
    // tests never touch a user's folder). The game sets $XDG_CACHE_HOME/pitchflick, else
    // ~/.cache/pitchflick, or its --cache-dir.
    static void setFolder(const std::string& folder);
    static std::string folder();
    static std::string defaultFolder();

    // Removes the pictures read or written longest ago until the folder holds at most
    // `maxBytes` of them; the game does it as it closes. Returns the bytes removed.
    static constexpr std::uintmax_t kFolderBudget = std::uintmax_t(256) << 20;
    static std::uintmax_t trimFolder(std::uintmax_t maxBytes = kFolderBudget);

    // Forgets what is in memory (the folder keeps its files).
    static void clearMemory();

    // Counters since the start: pictures made, and pictures read back from the folder.
    static int made();
    static int read();
};

}  // namespace pf
