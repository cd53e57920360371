#include "menus/language_manager.h"

#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/render/world_renderers.h"
#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"

using namespace pf;

std::string LanguageManager::GetValueForKey(const std::string& key) {
    return Localization::GetLocalizedString("Language", key);
}

bool LanguageManager::isRightToLeft() {
    const Locale* l = Localization::SelectedLocale();
    // Only the exact code "ar" counts; with no locale selected the answer is false.
    return l && l->code == "ar";
}

namespace menus {

std::string displayable(std::string_view text) { return std::string(text); }

void fitToWidth(WorldText& text, float fontSize, float maxWidth) {
    text.fontSize = fontSize;
    if (text.text.empty() || maxWidth <= 0 || fontSize <= 0) return;
    // Widths grow with the font size, so measuring at any one scale will do; the margin covers
    // the rounding of small pixel sizes.
    constexpr float kCanvasPerUnit = 36;
    TextStyle style;
    style.fontSize = fontSize * kCanvasPerUnit;
    style.bold = text.bold;
    style.wrap = false;
    float width = TextLayout::layout(text.text, 0, style, 2.0f)->size().x / kCanvasPerUnit;
    // Font size 2 measuring 10 wide with a limit of 8 becomes 2 * 8 * 0.94 / 10, about 1.5.
    if (width > maxWidth) text.fontSize = fontSize * maxWidth * 0.94f / width;
}

std::string tr(std::string_view key) { return Localization::GetDisplayString("Menus", key); }

void LocalizedLabel::Awake() {
    listener_ = Localization::onSelectedLocaleChanged().add([this](const Locale&) { refresh(); });
    refresh();
}

void LocalizedLabel::OnDestroy() {
    // The listener captures this, so it must not outlive the label.
    if (listener_) Localization::onSelectedLocaleChanged().remove(listener_);
    listener_ = 0;
}

void LocalizedLabel::refresh() {
    std::string s = tr(key);
    bool rtl = LanguageManager::isRightToLeft();
    if (auto* t = uiText.get()) {
        t->text = s;
        t->rightToLeft = rtl;
    }
    if (worldText) {
        // The original size is kept once, because fitting overwrites fontSize and later languages
        // would otherwise start from an already shrunken text.
        if (baseFontSize_ <= 0) baseFontSize_ = worldText->fontSize;
        worldText->text = s;
        worldText->rightToLeft = rtl;
        if (maxWidth > 0) fitToWidth(*worldText, baseFontSize_, maxWidth);
    }
}

}  // namespace menus

void InputHandler::Update() {
    InputField* f = field.get();
    if (!f) f = gameObject().GetComponent<InputField>();
    if (!f) return;
    if (Input::BackPressed()) {
        if (f->text() != remembered_) f->setText(remembered_);
        return;
    }
    // Follow every change, emptying included: text the game cleared on purpose (a message
    // sent) must not come back with the next back key.
    remembered_ = f->text();
}
