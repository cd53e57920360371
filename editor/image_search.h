#pragma once
// The logo panel's image search: asks the cloud function "scrapeDuckDuckGoImage" for picture
// addresses, downloads each and shows it as a tile; a tapped tile goes to the adjuster.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_factory.h"

namespace editor {

class ImageAdjuster;
class ErrorPanelManager;

// One callable cloud function: `done` runs on the main thread with the function's result, or
// with no result and the reason.
using FunctionDone = std::function<void(std::optional<nlohmann::json> result, const std::string& error)>;
using CallFunction = std::function<void(const std::string& name, const nlohmann::json& data, FunctionDone done)>;

// The addresses of a search answer: the list under its last key. Throws std::runtime_error for an
// answer that is not a map of lists.
std::vector<std::string> searchResultAddresses(const nlohmann::json& answer);

class ImageSearchImport : public pf::Component {
public:
    static constexpr int kTileSide = 350;
    // More tiles than this from one answer are not downloaded.
    static constexpr std::size_t kMaxTiles = 24;

    pf::InputField* searchInputField = nullptr;
    ImageAdjuster* imageAdjuster = nullptr;
    pf::Button* searchButton = nullptr;
    pf::Transform* gridPanel = nullptr;
    ErrorPanelManager* errorPanelManager = nullptr;
    pf::GameObject* loadingPanel = nullptr;
    // The cloud functions client; without one the search button does nothing.
    CallFunction functions;
    // Makes one tile showing `picture` at `size` canvas units; a tap on it runs `tapped`.
    std::function<pf::Button&(pf::Transform&, std::shared_ptr<pf::Texture> picture, pf::Vector2 size)> tileTemplate;
    // Canvas units per panel unit of the tiles (the grid shows 350-unit tiles smaller).
    float tileScale = 1;

    void SearchImage();
    int tileCount() const;

protected:
    void Start() override;

private:
    void searchRoutine(const std::string& query);
    void tileRoutine(const std::string& address, int generation);
    void busy(bool on);
    void showError(const std::string& logLine, const std::string& shown);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    int generation_ = 0;
    int tilesMade_ = 0;
};

}  // namespace editor
