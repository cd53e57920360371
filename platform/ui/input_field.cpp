/*
 * Edits one line of UTF-8 text through a caret and an anchor counted in characters, turned into
 * byte offsets only where the string is cut or extended. The selection is whatever lies between
 * the two, and is empty when they are equal. processKeyboard() applies typing and keys, while
 * drawAfterChildren() measures, scrolls and paints. Drawing also records where each character is
 * shown, and pointerPressed() uses that record to place the caret. UiSystem holds which field has
 * focus, so gaining or ending it goes through there.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/time.h"
#include "platform/text/text_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8_edit.h"

namespace pf {

namespace {
// A held key fires at once, again after 0.45 seconds, then about 25 times a second.
constexpr float kRepeatDelay = 0.45f;
constexpr float kRepeatInterval = 0.04f;
constexpr float kBlinkPeriod = 1.0f;

// Share of the spare width that goes to the left of the text.
float horizontalFraction(TextAlign a) {
    switch (a) {
        case TextAlign::UpperCenter: case TextAlign::MiddleCenter: case TextAlign::LowerCenter: return 0.5f;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}
}  // namespace

InputField::InputField() {
    textStyle.fontSize = 26;
    textStyle.color = Color(0.1f, 0.1f, 0.12f, 1);
    textStyle.align = TextAlign::MiddleLeft;
    textStyle.wrap = false;
    colors.normal = {1, 1, 1, 1};
    colors.highlighted = {0.96f, 0.97f, 1, 1};
    colors.pressed = {0.92f, 0.93f, 0.96f, 1};
}

int InputField::length() const { return static_cast<int>(utf8::length(text_)); }

void InputField::setText(std::string text) {
    std::string before = text_;
    setTextWithoutNotify(std::move(text));
    // Compared after the cut to characterLimit, so an overlong string whose kept part equals the
    // current text sends no event.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::setTextWithoutNotify(std::string text) {
    if (characterLimit > 0) text = std::string(utf8::prefix(text, static_cast<size_t>(characterLimit)));
    text_ = std::move(text);
    // Both ends may lie past a shorter text and are clamped separately: a selection of 1..5 over a
    // new three-character text becomes 1..3.
    caret_ = std::clamp(caret_, 0, length());
    anchor_ = std::clamp(anchor_, 0, length());
}

bool InputField::isFocused() const { return UiSystem::get().focusedField() == this; }
void InputField::focus() {
    if (isActiveAndEnabled() && interactable) UiSystem::get().setFocus(this);
}
void InputField::endEdit() {
    // Only the focused field may clear the focus; OnDisable() calls this for any field, and must
    // not take focus from another one.
    if (isFocused()) UiSystem::get().setFocus(nullptr);
}

void InputField::setCaretPosition(int position) { moveCaret(position, false); }

void InputField::selectAll() {
    anchor_ = 0;
    caret_ = length();
}

void InputField::moveCaret(int to, bool extend) {
    // Clamping here lets callers pass caret_ - 1 or caret_ + 1 without checking the ends.
    caret_ = std::clamp(to, 0, length());
    if (!extend) anchor_ = caret_;
    blinkStart_ = Time::unscaledTime();
}

// Needs from <= to, both within the text, since b - a is unsigned and would wrap. Sends no event;
// processKeyboard() compares the text afterwards.
void InputField::eraseRange(int from, int to) {
    size_t a = utf8::byteOffset(text_, static_cast<size_t>(from));
    size_t b = utf8::byteOffset(text_, static_cast<size_t>(to));
    text_.erase(a, b - a);
    caret_ = anchor_ = from;
}

void InputField::replaceSelection(const std::string& insert) {
    int from = selectionStart(), to = selectionEnd();
    std::string piece = insert;
    if (characterLimit > 0) {
        // Selected characters count as free room: limit 10, 9 characters and 3 selected leave 10 -
        // (9 - 3) = 4. Room is negative when the limit was lowered below the current length, hence
        // the max before the unsigned cast.
        int room = characterLimit - (length() - (to - from));
        piece = std::string(utf8::prefix(piece, static_cast<size_t>(std::max(0, room))));
    }
    // A full field leaves a selection alone rather than deleting it for nothing.
    if (piece.empty() && !insert.empty()) return;
    eraseRange(from, to);
    text_.insert(utf8::byteOffset(text_, static_cast<size_t>(from)), piece);
    caret_ = anchor_ = from + static_cast<int>(utf8::length(piece));
}

// Down this frame, or held long enough to repeat (the input stream reports a key down only once).
bool InputField::keyFires(KeyCode key) {
    // There is one repeat slot, so the newest key takes it over and an older key still held stops
    // repeating.
    if (Input::GetKeyDown(key)) {
        repeatKey_ = key;
        repeatTimer_ = kRepeatDelay;
        return true;
    }
    if (repeatKey_ != key) return false;
    if (!Input::GetKey(key)) {
        repeatKey_ = KeyCode::None;
        return false;
    }
    repeatTimer_ -= Time::unscaledDeltaTime();
    if (repeatTimer_ > 0) return false;
    // Adding instead of assigning carries the overshoot forward, which keeps the average rate
    // steady when frames do not line up with the interval.
    repeatTimer_ += kRepeatInterval;
    return true;
}

void InputField::processKeyboard() {
    // Snapshots let several edits in one pass end in a single onValueChanged with the final text.
    const std::string before = text_;
    const int caretBefore = caret_, anchorBefore = anchor_;
    bool shift = Input::GetKey(KeyCode::LeftShift);

    if (Input::GetKey(KeyCode::LeftControl) && Input::GetKeyDown(KeyCode::A)) selectAll();
    std::string typed = utf8::withoutControls(Input::inputString());
    if (!readOnly && !typed.empty()) replaceSelection(typed);

    if (keyFires(KeyCode::Backspace) && !readOnly) {
        if (hasSelection()) eraseRange(selectionStart(), selectionEnd());
        else if (caret_ > 0) eraseRange(caret_ - 1, caret_);
    }
    if (keyFires(KeyCode::Delete) && !readOnly) {
        if (hasSelection()) eraseRange(selectionStart(), selectionEnd());
        else if (caret_ < length()) eraseRange(caret_, caret_ + 1);
    }
    if (keyFires(KeyCode::Left)) {
        // Without Shift an arrow drops the selection at its matching edge instead of stepping:
        // from 2..5, Left goes to 2 and Right to 5.
        if (hasSelection() && !shift) moveCaret(selectionStart(), false);
        else moveCaret(caret_ - 1, shift);
    }
    if (keyFires(KeyCode::Right)) {
        if (hasSelection() && !shift) moveCaret(selectionEnd(), false);
        else moveCaret(caret_ + 1, shift);
    }
    if (Input::GetKeyDown(KeyCode::Home)) moveCaret(0, shift);
    if (Input::GetKeyDown(KeyCode::End)) moveCaret(length(), shift);

    if (caret_ != caretBefore || anchor_ != anchorBefore || text_ != before) blinkStart_ = Time::unscaledTime();
    if (text_ != before) onValueChanged.Invoke(text_);
    // Comes last so that this pass's text change is announced before editing ends.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) endEdit();
}

void InputField::focusGained() {
    repeatKey_ = KeyCode::None;
    // When a press gives the focus, pointerPressed() has already placed the caret, so only other
    // ways of focusing move it to the end.
    if (selectAllOnFocus) {
        selectAll();
    } else if (!gainedByPress_) {
        moveCaret(length(), false);
    }
    blinkStart_ = Time::unscaledTime();
}

void InputField::focusLost() {
    anchor_ = caret_;
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    endEdit();
}

void InputField::pointerPressed(const PointerEventData& e) {
    bool wasFocused = isFocused();
    // Where the press lands sets the caret, unless focusing selects everything.
    int at = length();
    // The recorded positions count only if they belong to the current text; otherwise the caret
    // goes to the end.
    if (spans_.size() == static_cast<size_t>(length()) && measuredText_ == text_) {
        float best = INFINITY;
        // Tries every caret position, including the one after the last character. With offsets 0,
        // 10 and 20, an origin of 100 and a press at 117, the distances are 17, 7 and 3, so
        // position 2 wins.
        for (int i = 0; i <= length(); ++i) {
            float d = std::fabs(originX_ + caretOffset(i) - e.position.x);
            if (d < best) {
                best = d;
                at = i;
            }
        }
    }
    if (!wasFocused) {
        gainedByPress_ = true;
        // Placed before the focus changes, because moving the caret afterwards would undo a
        // select-all.
        moveCaret(at, false);
        UiSystem::get().setFocus(this);
        gainedByPress_ = false;
    } else {
        moveCaret(at, Input::GetKey(KeyCode::LeftShift));
    }
}

void InputField::refresh() {
    Selectable::refresh();
    if (Graphic* p = placeholder.get())
        if (p->enabled() != text_.empty()) p->setEnabled(text_.empty());
}

Rect InputField::textArea() const {
    Rect r = rectTransform().rect();
    return {r.x + paddingX, r.y + paddingY, std::max(0.0f, r.width - 2 * paddingX),
            std::max(0.0f, r.height - 2 * paddingY)};
}

float InputField::caretOffset(int position) const {
    if (spans_.empty()) return 0;
    // Each position uses its character's leading edge; the end position has no character and uses
    // the last one's trailing edge.
    if (position < static_cast<int>(spans_.size())) return spans_[static_cast<size_t>(std::max(0, position))].leading();
    return spans_.back().trailing();
}

void InputField::measure(DrawContext& ctx) {
    const bool rtl = textStyle.rightToLeft || TextLayout::interfaceRightToLeft();
    // Runs on every draw, so it measures again only when the text, size, weight or direction has
    // changed.
    if (measuredText_ == text_ && measuredSize_ == textStyle.fontSize && measuredBold_ == textStyle.bold &&
        measuredRightToLeft_ == rtl && spans_.size() == static_cast<size_t>(length()))
        return;
    TextStyle s = textStyle;
    s.wrap = false;
    // The text is edited in reading order and shown shaped, so carets come from the shown spans.
    spans_ = ctx.characterSpans(text_, s);
    // Keeps one span per character, which indexing by caret position and the size test above both
    // rely on.
    if (spans_.size() != static_cast<size_t>(length())) spans_.resize(static_cast<size_t>(length()));
    total_ = text_.empty() ? 0 : ctx.measureText(text_, 1e6f, s).x;
    for (auto& sp : spans_) total_ = std::max(total_, sp.right);
    measuredText_ = text_;
    measuredSize_ = textStyle.fontSize;
    measuredBold_ = textStyle.bold;
    measuredRightToLeft_ = rtl;
}

void InputField::drawAfterChildren(DrawContext& ctx) {
    // Must come first: the scrolling, selection and caret below all read the spans and total_.
    measure(ctx);
    Rect area = textArea();
    const float total = total_;
    const float caretX = caretOffset(std::clamp(caret_, 0, length()));
    if (total <= area.width) {
        scrollX_ = 0;
        // Alignment matters only while the text fits: 120 of text centred in 200 starts 40 in.
        originX_ = area.x + (area.width - total) * horizontalFraction(textStyle.align);
    } else {
        // Keep the caret in view when the text is wider than the field.
        if (caretX - scrollX_ > area.width) scrollX_ = caretX - area.width;
        if (caretX - scrollX_ < 0) scrollX_ = caretX;
        // Pulls the text back after it gets shorter, so no gap opens on the right: in a 200 area,
        // a scroll of 300 drops to 200 once the text is 400 wide.
        scrollX_ = std::clamp(scrollX_, 0.0f, total - area.width);
        originX_ = area.x - scrollX_;
    }
    const bool focused = isFocused();
    const float lineH = textStyle.fontSize * 1.25f;
    const float lineY = area.y + (area.height - lineH) * 0.5f;

    // The margin of 2 on each side keeps the caret, drawn 1 unit either side of its position,
    // whole at the edges.
    ctx.pushClip({area.x - 2, area.y, area.width + 4, area.height});
    if (focused && hasSelection()) {
        // Mixed directions can split a selection into pieces on screen: one rectangle per piece.
        std::vector<std::pair<float, float>> pieces;
        for (int k = selectionStart(); k < selectionEnd() && k < static_cast<int>(spans_.size()); ++k)
            pieces.push_back({spans_[static_cast<size_t>(k)].left, spans_[static_cast<size_t>(k)].right});
        std::sort(pieces.begin(), pieces.end());
        for (std::size_t i = 0; i < pieces.size();) {
            float a = pieces[i].first, b = pieces[i].second;
            // Sorted pieces that touch within half a unit merge, so translucent rectangles do not
            // overlap: 0-10, 10-18 and 40-50 become 0-18 and 40-50.
            for (++i; i < pieces.size() && pieces[i].first <= b + 0.5f; ++i) b = std::max(b, pieces[i].second);
            ctx.fillRect({originX_ + a, lineY, b - a, lineH}, selectionColor);
        }
    }
    if (!text_.empty()) {
        TextStyle s = textStyle;
        s.wrap = false;
        // originX_ already contains the alignment, so applying the style's own here would shift
        // the text twice.
        s.align = TextAlign::MiddleLeft;
        s.color = MultiplyColors(s.color, interactable ? Color::white() : colors.disabled);
        ctx.text(text_, {originX_, area.y, total + 4, area.height}, s);
    }
    // Counting from blinkStart_ shows the caret for the first half second after each move or edit,
    // so it never vanishes while typing.
    bool caretOn = std::fmod(Time::unscaledTime() - blinkStart_, kBlinkPeriod) < kBlinkPeriod * 0.5f;
    if (focused && !hasSelection() && caretOn && !readOnly)
        ctx.fillRect({originX_ + caretX - 1, lineY, 2, lineH}, caretColor);
    ctx.popClip();
}

void InputField::describe(nlohmann::json& out) const {
    Selectable::describe(out);
    out["text"] = text_;
}

}  // namespace pf
