/*
 * Runs an image search through a cloud function and fills a grid with the pictures it finds.
 * SearchImage empties the grid and starts a new generation_, searchRoutine sends the query, and
 * its callback starts one tileRoutine per address, which downloads the picture and adds a tile; a
 * tap passes that picture to ImageAdjuster::Init. Answers may arrive after a newer search has
 * begun, so both callbacks compare the generation they were started with to the current one and
 * drop out when they differ.
 */
#include "editor/image_search.h"

#include <exception>
#include <stdexcept>

#include "editor/editor_text.h"
#include "editor/error_panel.h"
#include "editor/image_adjuster.h"
#include "editor/logo_geometry.h"
#include "editor/picture_download.h"
#include "editor/url_import.h"
#include "platform/log/log.h"

using namespace pf;

namespace editor {

std::vector<std::string> searchResultAddresses(const nlohmann::json& answer) {
    if (!answer.is_object()) throw std::runtime_error("the answer is not a map");
    std::vector<std::string> last;
    // nlohmann::json keeps object keys sorted, so the last key is the greatest one, not the last
    // one sent: lists under a and b give b's addresses whichever came first. Entries that are not
    // strings are skipped, and an empty map gives an empty list.
    for (const auto& [key, value] : answer.items()) {
        if (!value.is_array()) throw std::runtime_error("the answer's \"" + key + "\" is not a list");
        log::info("[Search] " + key + ": " + std::to_string(value.size()) + " addresses");
        last.clear();
        for (const auto& address : value)
            if (address.is_string()) last.push_back(address.get<std::string>());
    }
    return last;
}

void ImageSearchImport::Start() {
    if (!searchButton) return;
    searchButton->onClick.RemoveAllListeners();
    // Without the cloud's functions the button stays, doing nothing.
    if (functions) searchButton->onClick.AddListener([this] { SearchImage(); });
}

void ImageSearchImport::busy(bool on) {
    if (loadingPanel) loadingPanel->SetActive(on);
}

void ImageSearchImport::showError(const std::string& logLine, const std::string& shown) {
    log::error(logLine);
    if (errorPanelManager) errorPanelManager->ShowError(shown);
}

// Tiles that SearchImage has destroyed can still be among the children, so they are left out of
// the count.
int ImageSearchImport::tileCount() const {
    int n = 0;
    if (gridPanel)
        for (Transform* child : gridPanel->children())
            if (!child->gameObject().isDestroyed()) ++n;
    return n;
}

void ImageSearchImport::SearchImage() {
    busy(true);
    if (errorPanelManager) errorPanelManager->HideError();
    try {
        if (gridPanel)
            for (Transform* child : gridPanel->children()) GameObject::Destroy(&child->gameObject());
        // From here on, answers and downloads of earlier searches no longer match and are ignored.
        ++generation_;
        tilesMade_ = 0;
        searchRoutine(searchInputField ? searchInputField->text() : std::string());
    } catch (const std::exception& e) {
        busy(false);
        showError(std::string("Error searching image: ") + e.what(), tr("ERROR_SEARCH") + e.what());
    }
}

void ImageSearchImport::searchRoutine(const std::string& query) {
    if (!functions) throw std::runtime_error("the image search is not available");
    const int generation = generation_;
    std::weak_ptr<void> alive = alive_;
    functions("scrapeDuckDuckGoImage", nlohmann::json{{"query", query}},
              [this, alive, generation](std::optional<nlohmann::json> result, const std::string& error) {
                  // The alive test has to come first: once the component is gone, reading
                  // generation_ through this would touch freed memory.
                  if (alive.expired() || generation != generation_) return;
                  std::vector<std::string> addresses;
                  try {
                      if (!result) throw std::runtime_error(error.empty() ? "no answer" : error);
                      addresses = searchResultAddresses(*result);
                  } catch (const std::exception& e) {
                      log::error(std::string("[Search] Error searching image: ") + e.what());
                      if (errorPanelManager) errorPanelManager->ShowError(tr("ERROR_SEARCH_FAILED"));
                      busy(false);
                      return;
                  }
                  if (addresses.size() > kMaxTiles) addresses.resize(kMaxTiles);
                  for (const auto& address : addresses) tileRoutine(address, generation);
                  // The overlay goes once the downloads have been started; tiles appear as their
                  // pictures come in.
                  busy(false);
              });
}

void ImageSearchImport::tileRoutine(const std::string& address, int generation) {
    fetchPictureAsync(address, kWebPictureMaxSide, alive_, [this, generation](PictureResult r) {
        // Tiles of an earlier search stay out of this one's grid.
        if (generation != generation_) return;
        try {
            if (!r.picture) {
                showError("Error downloading image: " + r.error, tr("ERROR_DOWNLOAD") + r.error);
                busy(false);
                return;
            }
            if (gridPanel && tileTemplate) {
                // A 1600x900 picture is fitted to 350x196.9 panel units; with a tileScale of 116 /
                // 350 it is drawn at 116x65.25.
                const Vector2 size = fittedSize(r.picture->width(), r.picture->height(), float(kTileSide));
                // The click handler keeps its own copy of this pointer, so the texture lives at
                // least as long as the tile's listener.
                auto picture = r.picture;
                Button& tile = tileTemplate(*gridPanel, picture, {size.x * tileScale, size.y * tileScale});
                tile.gameObject().setName("Image-" + std::to_string(++tilesMade_));
                tile.onClick.AddListener([this, picture] {
                    if (imageAdjuster) imageAdjuster->Init(picture);
                });
            }
            busy(false);
        } catch (const std::exception& e) {
            showError(std::string("Exception occurred while processing the image: ") + e.what(),
                      tr("ERROR_PROCESS") + e.what());
            busy(false);
        }
    });
}

}  // namespace editor
