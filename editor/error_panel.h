#pragma once
// The logo panel's error banner: one line of text over a red strip.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/ui_factory.h"

namespace editor {

class ErrorPanelManager : public pf::Component {
public:
    pf::Text* text = nullptr;  // may be absent

    void ShowError(const std::string& message);
    void HideError();
    bool shown() const;
    std::string message() const { return text ? text->text : std::string(); }
};

}  // namespace editor
