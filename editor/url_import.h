#pragma once
// The logo panel's web address import: downloads the address typed in the field and hands the
// picture to the adjuster; every failure shows in the panel's error banner.
#include <memory>

#include "platform/core/component.h"
#include "platform/ui/ui_factory.h"

namespace editor {

class ImageAdjuster;
class ErrorPanelManager;

// The longer side a downloaded picture is kept at: enough for the 800-unit view zoomed to 2.
inline constexpr int kWebPictureMaxSide = 1600;

class URLImportManager : public pf::Component {
public:
    pf::InputField* urlInputField = nullptr;
    ImageAdjuster* imageAdjuster = nullptr;
    pf::Button* importButton = nullptr;
    pf::GameObject* loadingPanel = nullptr;
    ErrorPanelManager* errorPanelManager = nullptr;

    void ImportImage();

protected:
    void Start() override;

private:
    void tintField();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace editor
