/*
 * Lets the player choose the menu's language and keeps the choice in the player preferences. A
 * button press and the startup code both go through applyLanguage, which starts the SetLocale
 * routine; that selects the locale, recolours the buttons, swaps the flag and stores the code.
 * Codes, buttons and sprites are matched by position, so the three lists must share one order. If
 * the reading direction then differs from the one noted in Start, the rebuild callback runs, at
 * once with the panel closed, otherwise from closePanel.
 */
#include "menus/language_selector.h"

#include "menus/language_manager.h"
#include "menus/menu_controller.h"
#include "menus/menu_services.h"
#include "platform/l10n/localization.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/graphic.h"

using namespace pf;

const std::vector<std::string>& LanguageSelector::offeredCodes() {
    static const std::vector<std::string> codes{"ar", "en", "fr", "pt", "es", "tr", "id"};
    return codes;
}

void LanguageSelector::Start() {
    // Read before a language is applied here, so it holds the direction the screen was laid out
    // in.
    builtRightToLeft_ = LanguageManager::isRightToLeft();
    const auto& codes = offeredCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        langIndex[codes[i]] = static_cast<int>(i);
        if (i < languageButtons.size())
            if (Button* b = languageButtons[i].get()) b->onClick.AddListener([this, code = codes[i]] { applyLanguage(code); });
    }
    if (Button* b = closeButton.get()) b->onClick.AddListener([this] { closePanel(); });
    if (Button* b = saveButton.get()) b->onClick.AddListener([this] { closePanel(); });

    if (PlayerPrefs::HasKey("language2")) {
        choosenLanguage = PlayerPrefs::GetString("language2", "en");
        applyLanguage(choosenLanguage);
    } else {
        // The panel opens first, so SetLocale sees it open and leaves a change of direction to
        // closePanel. SetLocale also stores the key, so the next start takes the other branch.
        openLanguagePanel();
        applyLanguage("en");
    }
}

void LanguageSelector::openLanguagePanel() {
    if (panel) panel->SetActive(true);
    MenuController::langPanelOpen = true;
}

void LanguageSelector::closePanel() {
    if (panel) panel->SetActive(false);
    MenuController::langPanelOpen = false;
    if (directionChanged_ && onDirectionChanged) {
        // Cleared before the call, so closing again does not ask for a second rebuild.
        directionChanged_ = false;
        onDirectionChanged();
    }
}

void LanguageSelector::applyLanguage(const std::string& code) { StartRoutine(SetLocale(code)); }

// The code is taken by value because the routine can suspend and outlive the caller's string.
Routine LanguageSelector::SetLocale(std::string code) {
    if (!Localization::IsInitialized()) {
        Localization::Initialize();
        co_await until([] { return Localization::IsInitialized(); });
    }
    for (const Locale& l : Localization::AvailableLocales())
        if (l.code == code) {
            Localization::SetSelectedLocale(l);
            break;
        }
    auto it = langIndex.find(code);
    // A code without an index gives -1: the buttons all turn white and the flag stays as it was.
    int index = it == langIndex.end() ? -1 : it->second;
    for (size_t i = 0; i < languageButtons.size(); ++i)
        if (Button* b = languageButtons[i].get())
            if (auto* img = b->gameObject().GetComponent<Image>())
                img->color = static_cast<int>(i) == index ? kChosenColor : Color::white();
    if (index >= 0 && index < static_cast<int>(langSprites.size()) && languageButtonFlag)
        languageButtonFlag->texture = langSprites[static_cast<size_t>(index)];
    PlayerPrefs::SetString("language2", code);
    choosenLanguage = code;
    if (MenuServices::analytics)
        if (const Locale* selected = Localization::SelectedLocale())
            MenuServices::analytics->SetUserProperty("language", selected->displayName);
    // Compared with the laid-out direction, not the previous language, so switching away and back
    // before closing ends at false.
    directionChanged_ = LanguageManager::isRightToLeft() != builtRightToLeft_;
    // Outside the panel (the stored language at start) the screen is rebuilt at once.
    if (directionChanged_ && !MenuController::langPanelOpen && onDirectionChanged) {
        directionChanged_ = false;
        onDirectionChanged();
    }
}
