/*
 * Shows and hides the banner by switching its whole game object, so shown() reads that object's
 * own active flag.
 */
#include "editor/error_panel.h"

namespace editor {

void ErrorPanelManager::ShowError(const std::string& message) {
    if (text) text->text = message;
    gameObject().SetActive(true);
}

void ErrorPanelManager::HideError() { gameObject().SetActive(false); }

bool ErrorPanelManager::shown() const { return gameObject().activeSelf(); }

}  // namespace editor
