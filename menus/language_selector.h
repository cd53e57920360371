#pragma once
// The language panel of the main menu: one button per offered language, the flag of the
// chosen one on the menu's language button.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"

namespace pf {
class Texture;
class SpriteRenderer;
}  // namespace pf

class LanguageSelector : public pf::Component {
public:
    // Codes in the order of languageButtons; the position is each language's index.
    static const std::vector<std::string>& offeredCodes();
    static inline std::string choosenLanguage = "en";

    static constexpr pf::Color kChosenColor{0.3137255f, 0.8352941f, 0, 1};

    std::vector<pf::ComponentRef<pf::Button>> languageButtons;
    std::vector<std::shared_ptr<pf::Texture>> langSprites;
    std::map<std::string, int> langIndex;
    pf::GameObject* panel = nullptr;
    pf::SpriteRenderer* languageButtonFlag = nullptr;
    pf::ComponentRef<pf::Button> closeButton;
    pf::ComponentRef<pf::Button> saveButton;
    // Called after a language was applied whose reading direction differs from the one the
    // screen was laid out for.
    std::function<void()> onDirectionChanged;

    void Start() override;
    void openLanguagePanel();
    void closePanel();
    // Applies a language code (see the routine); starts it on this component.
    void applyLanguage(const std::string& code);
    pf::Routine SetLocale(std::string code);

private:
    bool builtRightToLeft_ = false;
    bool directionChanged_ = false;
};
