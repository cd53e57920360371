/*
 * Wires the import button to a picture download and routes the outcome to the image adjuster or
 * the error banner. A click shows the loading panel, clears the previous error and starts an
 * asynchronous fetch, whose callback handles the result later. Each scene reference may be null
 * and is tested before use.
 */
#include "editor/url_import.h"

#include <exception>

#include "editor/editor_text.h"
#include "editor/error_panel.h"
#include "editor/image_adjuster.h"
#include "editor/picture_download.h"
#include "platform/log/log.h"

using namespace pf;

namespace editor {

void URLImportManager::Start() {
    if (!importButton) return;
    // Clearing first leaves one import per click, even if the button already had a handler or
    // Start runs again.
    importButton->onClick.RemoveAllListeners();
    importButton->onClick.AddListener([this] { ImportImage(); });
}

void URLImportManager::tintField() {
    // Stays red after a later success, so the player sees which address failed.
    if (urlInputField)
        if (auto* bg = urlInputField->gameObject().GetComponent<Image>()) bg->color = Color(1, 0, 0, 1);
}

void URLImportManager::ImportImage() {
    if (loadingPanel) loadingPanel->SetActive(true);
    if (errorPanelManager) errorPanelManager->HideError();
    try {
        const std::string url = urlInputField ? urlInputField->text() : std::string();
        // The callback has its own try because the outer one no longer covers it once ImportImage
        // has returned.
        fetchPictureAsync(url, kWebPictureMaxSide, alive_, [this](PictureResult r) {
            try {
                if (!r.picture) {
                    // The address stays out of the log: it may carry a private token.
                    log::error("Error downloading image: " + r.error);
                    if (errorPanelManager) errorPanelManager->ShowError(tr("ERROR_DOWNLOAD") + r.error);
                    tintField();
                } else if (imageAdjuster) {
                    imageAdjuster->Init(std::move(r.picture));
                }
            } catch (const std::exception& e) {
                log::error(std::string("Exception occurred while processing the image: ") + e.what());
                if (errorPanelManager) errorPanelManager->ShowError(tr("ERROR_PROCESS") + e.what());
                tintField();
            }
            // Placed after the inner catch, so success, a failed download and a processing
            // exception all close the panel.
            if (loadingPanel) loadingPanel->SetActive(false);
        });
    } catch (const std::exception& e) {
        if (loadingPanel) loadingPanel->SetActive(false);
        log::error(std::string("Error importing image: ") + e.what());
        if (errorPanelManager) errorPanelManager->ShowError(tr("ERROR_IMPORT") + e.what());
    }
}

}  // namespace editor
