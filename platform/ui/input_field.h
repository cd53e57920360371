#pragma once
// A one-line text field: typing, caret, selection, character limit and edit-end events.
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/selectable.h"

namespace pf {

class InputField : public Selectable {
public:
    InputField();

    // How the typed text is drawn (the field wraps nothing and scrolls to keep the caret in view).
    TextStyle textStyle;
    // Inset of the text area inside the field's rectangle.
    float paddingX = 14;
    float paddingY = 4;
    // Shown while the text is empty.
    ComponentRef<Graphic> placeholder;
    // Maximum length in characters (code points); 0 for no limit.
    int characterLimit = 0;
    // Focusable and selectable, but typing changes nothing.
    bool readOnly = false;
    // Selects the whole text when the field gains focus.
    bool selectAllOnFocus = false;
    Color caretColor = Color(0.1f, 0.1f, 0.12f, 1);
    Color selectionColor = Color(0.25f, 0.5f, 1.0f, 0.35f);

    // Every change of the text, typed or set.
    UiEvent<std::string> onValueChanged;
    // Return, Escape, or focus lost to a press elsewhere.
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to characterLimit; notifies onValueChanged when the text changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    bool isFocused() const;
    void focus();
    void endEdit();

    // Positions are in characters.
    int caretPosition() const { return caret_; }
    void setCaretPosition(int position);
    int selectionStart() const { return std::min(anchor_, caret_); }
    int selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    void selectAll();

    void refresh() override;
    void drawAfterChildren(DrawContext& ctx) override;
    void describe(nlohmann::json& out) const override;
    void OnDisable() override;

protected:
    void pointerPressed(const PointerEventData& e) override;

private:
    friend class UiSystem;
    void processKeyboard();
    void focusGained();
    void focusLost();

    int length() const;
    void replaceSelection(const std::string& insert);
    void eraseRange(int from, int to);
    void moveCaret(int to, bool extend);
    bool keyFires(KeyCode key);
    Rect textArea() const;
    void measure(DrawContext& ctx);

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    float blinkStart_ = 0;
    KeyCode repeatKey_ = KeyCode::None;
    float repeatTimer_ = 0;
    bool gainedByPress_ = false;

    // x of the caret at each reading position (0..length), from where the text starts.
    float caretOffset(int position) const;

    // From the last draw: where each character is shown, and where the text started.
    std::vector<CharSpan> spans_;
    float total_ = 0;
    std::string measuredText_;
    float measuredSize_ = 0;
    bool measuredBold_ = false;
    bool measuredRightToLeft_ = false;
    float originX_ = 0;
    float scrollX_ = 0;
};

}  // namespace pf
