#pragma once
// Interface language: the lookups code makes by key, the text of the menu screens, and
// the back-key guard of text fields.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/ui/ui_event.h"

namespace pf {
class InputField;
class Text;
class WorldText;
}  // namespace pf

class LanguageManager {
public:
    // The "Language" table's text for the key in the selected language; "" when missing.
    static std::string GetValueForKey(const std::string& key);
    // True while the selected language reads right to left.
    static bool isRightToLeft();
};

namespace menus {
// A text of the menu screens ("Menus" table), as the player reads it.
std::string tr(std::string_view key);
// Catalogue or player text for display: as it reads (the text layout shapes Arabic).
std::string displayable(std::string_view text);
// Scales a world text's font down (never up from `fontSize`) until one line of it is at most
// `maxWidth` world units wide: translations run longer than the English they replace.
void fitToWidth(pf::WorldText& text, float fontSize, float maxWidth);

// Keeps a text on the menu screens in the selected language, also after it changes.
class LocalizedLabel : public pf::Component {
public:
    std::string key;
    pf::ComponentRef<pf::Text> uiText;
    pf::WorldText* worldText = nullptr;
    // World texts only: the widest one line may be, in world units (0: no limit).
    float maxWidth = 0;

    void Awake() override;
    void OnDestroy() override;
    void refresh();

private:
    int listener_ = 0;
    float baseFontSize_ = 0;
};
}  // namespace menus

// Attached to a text field: the back key must not wipe what was typed, nor bring back what
// the game cleared.
class InputHandler : public pf::Component {
public:
    pf::ComponentRef<pf::InputField> field;
    void Update() override;

private:
    std::string remembered_;
};
