/*
 * Drives the interface widgets from synthetic input and checks their state, their callbacks and
 * what they draw. A test queues pointer, key or text events and then runs an engine frame, in
 * which the widgets react and call the listeners the test added. Drawing is checked through a
 * context that stores its calls instead of painting, except in the last test, which reads pixels
 * from a real render. Engine, input queue and screen size are global state, so the fixture resets
 * them before and after a test. Coordinates are canvas units, which equal window pixels at the
 * fixture's 1280x720.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/automation/object_lookup.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"

#include <nlohmann/json.hpp>
#include "platform/ui/ui.h"
#include "platform/ui/utf8_edit.h"

using namespace pf;

namespace {

// Records what widgets draw; text is 10 units per character so caret positions are predictable.
class RecordingContext : public DrawContext {
public:
    // One recorded call. clipDepth is the number of clips open at that moment, so a test can tell
    // clipped drawing from unclipped after the draw has ended.
    struct Op {
        std::string kind;
        Rect rect;
        Color color;
        std::string text;
        int clipDepth = 0;
    };
    std::vector<Op> ops;
    // Works as a live stack, not a history: it is empty again once the pushes and pops of a draw
    // have balanced.
    std::vector<Rect> clips;

    void fillRect(const Rect& r, Color c) override { add("rect", r, c); }
    // Recorded as the same kind as a plain rectangle, so tests do not depend on whether a widget
    // has rounded corners.
    void fillRoundedRect(const Rect& r, float, Color c) override { add("rect", r, c); }
    void fillCircle(Vector2, float, Color) override {}
    void ring(Vector2, float, float, Color) override {}
    void line(Vector2, Vector2, float, Color) override {}
    void arrow(Vector2, Vector2, float, float, Color) override {}
    void texture(const Texture&, const Rect& r, Color c, float, Vector2, const Rect&, bool) override {
        add("texture", r, c);
    }
    void text(std::string_view s, const Rect& box, const TextStyle& st) override {
        add("text", box, st.color, std::string(s));
    }
    // Width counts characters rather than bytes: "é" takes two bytes but measures 10, the same as
    // "e".
    Vector2 measureText(std::string_view s, float, const TextStyle& st) override {
        return {10.0f * static_cast<float>(utf8::length(s)), st.fontSize};
    }
    void pushClip(const Rect& r) override { clips.push_back(r); }
    void popClip() override { clips.pop_back(); }

    // Returns the first match, or null if that text was never drawn. The pointer leads into ops,
    // so it is valid only until ops is cleared or another call is recorded.
    const Op* findText(const std::string& s) const {
        for (auto& op : ops)
            if (op.kind == "text" && op.text == s) return &op;
        return nullptr;
    }

private:
    // Reads the clip count when the call arrives; by the time a test looks at the op, the stack
    // has already unwound.
    void add(const char* kind, const Rect& r, Color c, std::string text = {}) {
        ops.push_back({kind, r, c, std::move(text), static_cast<int>(clips.size())});
    }
};

// The result is in canvas units. It can be passed straight to press or click only while the window
// is 1280x720; at other sizes it has to go through Screen::canvasToScreen first.
Vector2 centre(const Component& c) {
    Rect r = RectTransform::of(c.gameObject()).rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        InputEvents::clear();
        Screen::setSize(1280, 720);
        // canvas and root belong to the scene built here. A test that resets the engine again must
        // build a canvas of its own, as the table of click cases does.
        canvas = &ui::CreateCanvas("Canvas");
        root = &canvas->transform();
    }
    void TearDown() override {
        Engine::get().reset();
        InputEvents::clear();
        Screen::setSize(1280, 720);
    }

    void frame() { Engine::get().runFrame(1 / 60.f); }
    // The move is queued before the button goes down, so the press happens at p and not where the
    // pointer was last. One frame handles both events.
    void press(Vector2 p) {
        InputEvents::pointerMove(p);
        InputEvents::pointerDown(p);
        frame();
    }
    void release(Vector2 p) {
        InputEvents::pointerUp(p);
        frame();
    }
    // Press and release fall in separate frames, so widgets see a held button in between, as with
    // a real click.
    void click(Vector2 p) {
        press(p);
        release(p);
    }
    // Shift goes down before the key and comes up after it, so the key is handled with shift held.
    // The second frame delivers the releases, which lets the same key be pressed again by the next
    // call.
    void key(KeyCode k, bool shift = false) {
        if (shift) InputEvents::keyDown(KeyCode::LeftShift);
        InputEvents::keyDown(k);
        frame();
        InputEvents::keyUp(k);
        if (shift) InputEvents::keyUp(KeyCode::LeftShift);
        frame();
    }
    // Sends text events with no key codes, so characters such as a newline arrive as text and not
    // as the Return key.
    void type(const std::string& s) {
        InputEvents::text(s);
        frame();
    }

    Canvas* canvas = nullptr;
    Transform* root = nullptr;
};

TEST_F(UiTest, OnlyTheTopMostButtonIsClickedAndThePressIsClaimed) {
    // The fixture canvas was created first, but its order puts it above the later one.
    canvas->sortingOrder = 5;
    Canvas& low = ui::CreateCanvas("Low", 0);
    Button& onTop = ui::CreateButton(*root, "OnTop", "A", {100, 100, 200, 80});
    Button& under = ui::CreateButton(low.transform(), "Under", "B", {100, 100, 200, 80});
    Button& sibling = ui::CreateButton(*root, "Sibling", "C", {500, 100, 200, 80});
    // Overlaps Sibling: they span x 500..700 and 520..720, y 100..180 and 120..200, so a click at
    // (600, 150) lies inside both.
    Button& later = ui::CreateButton(*root, "Later", "D", {520, 120, 200, 80});  // last sibling draws on top

    std::vector<std::string> clicks;
    // The button pointer is captured by value because b changes with the loop; clicks is shared by
    // reference.
    for (Button* b : {&onTop, &under, &sibling, &later})
        b->onClick.AddListener([&clicks, b] { clicks.push_back(b->gameObject().name()); });
    // A throwing listener is logged; the listeners after it still run.
    log::setConsoleEnabled(false);
    // Added between two recording listeners, so "OnTop" followed by "after-throw" in the result
    // shows that the exception stopped neither the one before it nor the one after.
    onTop.onClick.AddListener([] { throw std::runtime_error("boom"); });
    onTop.onClick.AddListener([&clicks] { clicks.push_back("after-throw"); });

    // Inside both OnTop and Under, which have equal rectangles on different canvases. The claim is
    // read while the button is still held.
    press({150, 130});
    EXPECT_TRUE(PointerCapture::pressClaimed());
    release({150, 130});
    click({600, 150});
    log::setConsoleEnabled(true);
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnTop", "after-throw", "Later"}));

    press({1000, 600});  // nothing there: the world gets this one
    EXPECT_FALSE(PointerCapture::pressClaimed());
    release({1000, 600});
}

TEST_F(UiTest, ClickNeedsAnInteractableVisibleButtonPressedAndReleasedOnIt) {
    struct Case {
        const char* name;
        std::function<void(Button&, GameObject& panel)> setup;
        Vector2 releaseAt;
        int clicks;
        bool claimed;
    };
    // The button sits at (50, 50) inside a panel at (50, 50), so it covers x 100..300 and y
    // 100..180 on the canvas, and this point is its centre.
    const Vector2 on{200, 140};
    // Claiming and clicking are separate results: a button that is not interactable, or whose
    // component is disabled, gives no click, yet the press does not reach the world. Only the
    // hidden panel lets it through.
    const std::vector<Case> cases = {
        {"plain", [](Button&, GameObject&) {}, on, 1, true},
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }, on, 0, true},
        {"listeners removed", [](Button& b, GameObject&) { b.onClick.RemoveAllListeners(); }, on, 0, true},
        {"panel hidden", [](Button&, GameObject& p) { p.SetActive(false); }, on, 0, false},
        {"button disabled", [](Button& b, GameObject&) { b.setEnabled(false); }, on, 0, true},
        {"released elsewhere", [](Button&, GameObject&) {}, {900, 500}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty scene; otherwise buttons from earlier cases would stay
        // under the pointer and take the press.
        Engine::get().reset();
        Canvas& cv = ui::CreateCanvas("Canvas");
        Panel& panel = ui::CreatePanel(cv.transform(), "Panel", {50, 50, 400, 300});
        Button& b = ui::CreateButton(panel.transform(), "Ok", "OK", {50, 50, 200, 80});
        int clicks = 0;
        b.onClick.AddListener([&] { ++clicks; });
        // Runs after the counter is attached, so the case that removes the listeners really has
        // one to remove.
        c.setup(b, panel.gameObject());
        press(on);
        EXPECT_EQ(PointerCapture::pressClaimed(), c.claimed);
        release(c.releaseAt);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    Toggle& t = ui::CreateToggle(*root, "Sound", "Sound", {100, 100, 300, 40});
    std::vector<bool> seen;
    t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    click({350, 120});  // on the label: the whole row toggles
    click({115, 120});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The two clicks left the toggle off, so this turns it on from code. seen has been compared
    // already, so the test does not say whether setIsOn notifies.
    t.setIsOn(true);
    RecordingContext ctx;
    drawInterface(ctx);
    ASSERT_TRUE(t.checkmark);
    EXPECT_TRUE(t.checkmark->enabled());
}

TEST_F(UiTest, InputFieldTypesMovesTheCaretAndDeletesByCharacter) {
    InputField& f = ui::CreateInputField(*root, "Name", "Your name", {100, 100, 400, 50});
    std::vector<std::string> changes;
    f.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });

    // Must leave no trace: the list of changes at the end begins with "héllo".
    type("ignored");  // not focused yet
    click(centre(f));
    ASSERT_TRUE(f.isFocused());
    type("héllo");
    EXPECT_EQ(f.text(), "héllo");
    // Caret positions count characters: "héllo" is six bytes long, but its end is position 5.
    EXPECT_EQ(f.caretPosition(), 5);

    // Two steps left put the caret at 3, after "hél". Backspace takes the l before it and leaves
    // the caret at 2, right after the é that the next Backspace removes.
    key(KeyCode::Left);
    key(KeyCode::Left);
    key(KeyCode::Backspace);
    EXPECT_EQ(f.text(), "hélo");
    key(KeyCode::Backspace);  // the two-byte é goes as one character
    EXPECT_EQ(f.text(), "hlo");
    // Delete takes the character after the caret, here the l at position 1, and the caret stays
    // between h and o. That is why the x typed next lands in the middle.
    key(KeyCode::Delete);
    EXPECT_EQ(f.text(), "ho");
    type("x\n\t");  // control characters are dropped
    EXPECT_EQ(f.text(), "hxo");

    // From position 0, two shifted steps select "hx", the range 0..2 with its end excluded.
    key(KeyCode::Home);
    key(KeyCode::Right, true);
    key(KeyCode::Right, true);
    EXPECT_EQ(f.selectionStart(), 0);
    EXPECT_EQ(f.selectionEnd(), 2);
    type("Z");  // replaces the selection
    EXPECT_EQ(f.text(), "Zo");
    key(KeyCode::End);
    key(KeyCode::Right);  // stays at the end
    EXPECT_EQ(f.caretPosition(), 2);

    // One notification per edited frame; caret moves send none.
    EXPECT_EQ(changes, (std::vector<std::string>{"héllo", "hélo", "hlo", "ho", "hxo", "Zo"}));
}

TEST_F(UiTest, InputFieldLimitReadOnlyAndEndOfEdit) {
    InputField& f = ui::CreateInputField(*root, "Code", "", {100, 100, 400, 50});
    Button& other = ui::CreateButton(*root, "Other", "Go", {100, 300, 200, 60});
    // The limit counts characters, so "ñandú" keeps its first four, which are five bytes. Text
    // over the limit is cut to fit rather than refused whole.
    f.characterLimit = 4;
    std::vector<std::string> ends;
    f.onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    click(centre(f));
    type("ñandú");  // five characters, seven bytes
    EXPECT_EQ(f.text(), "ñand");
    type("x");
    EXPECT_EQ(f.text(), "ñand");
    // Return both drops the focus and sends the final text to onEndEdit, once.
    key(KeyCode::Return);
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"ñand"});

    // Setting text from code obeys the same limit as typing, even without focus.
    f.setText("abcdefg");
    EXPECT_EQ(f.text(), "abcd");

    // A read-only field can still be focused and left. Its content stays the same, but leaving it
    // reports the end of an edit, which adds "abcd" to ends.
    f.readOnly = true;
    click(centre(f));
    type("z");
    key(KeyCode::Backspace);
    EXPECT_EQ(f.text(), "abcd");
    int clicked = 0;
    other.onClick.AddListener([&] { ++clicked; });
    click(centre(other));  // the press elsewhere ends the edit, and still clicks what it hit
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(ends, (std::vector<std::string>{"ñand", "abcd"}));
}

TEST_F(UiTest, InputFieldPlacesTheCaretWherePressedAndDrawsIt) {
    InputField& f = ui::CreateInputField(*root, "Name", "Your name", {100, 100, 400, 50});
    f.setText("abcdef");
    RecordingContext ctx;
    // Has to come before the click: a press is turned into a caret position with the measurements
    // taken while drawing.
    drawInterface(ctx);  // measures the text: 10 units a character from x = 114
    ASSERT_NE(ctx.findText("abcdef"), nullptr);
    EXPECT_FLOAT_EQ(ctx.findText("abcdef")->rect.x, 100 + f.paddingX);

    // The click is 31 units into the text. Character boundaries lie every 10 units, so the nearest
    // is 30, after the third character.
    click({100 + f.paddingX + 31, 125});
    EXPECT_EQ(f.caretPosition(), 3);
    // Drops the first draw's calls, so the search below sees only the frame drawn after the click.
    ctx.ops.clear();
    drawInterface(ctx);
    bool caretDrawn = false;
    // The caret is a bar two units wide centred on its boundary, so its left edge is one unit
    // before it: 100 + 14 + 30 - 1 = 143.
    for (auto& op : ctx.ops)
        if (op.kind == "rect" && op.rect.width == 2 && op.rect.x == 100 + f.paddingX + 30 - 1) caretDrawn = true;
    EXPECT_TRUE(caretDrawn);
    EXPECT_FALSE(f.placeholder->enabled());
}

TEST_F(UiTest, DropdownListChoosesAnOptionOverEverythingElse) {
    Dropdown& d = ui::CreateDropdown(*root, "Team", {"Red", "Blue", "Green"}, {100, 100, 300, 50});
    // Sits where the open list will be, on a canvas above the dropdown's.
    Canvas& hud = ui::CreateCanvas("Hud", 10);
    // The dropdown ends at y 150 and its list opens below it, over this button. The canvas order
    // of 10 would normally give the button the press; the open list has to win regardless.
    Button& behind = ui::CreateButton(hud.transform(), "Behind", "X", {100, 150, 300, 200});
    int behindClicks = 0;
    behind.onClick.AddListener([&] { ++behindClicks; });
    std::vector<int> chosen;
    d.onValueChanged.AddListener([&](int v) { chosen.push_back(v); });

    click(centre(d));
    ASSERT_TRUE(d.isExpanded());
    // Items are named by their zero-based index, so Item2 is the third option, "Green".
    GameObject* item = automation::findObject("Team.Item2", false);
    ASSERT_NE(item, nullptr);
    auto at = uiScreenPointOf(*item);
    ASSERT_TRUE(at);
    // Choosing an item does four things at once: it notifies, stores the index, updates the
    // caption and closes the list.
    click(*at);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.captionText->text, "Green");
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(behindClicks, 0);

    nlohmann::json j;
    d.describe(j);
    EXPECT_EQ(j["value"], 2);
    EXPECT_EQ(j["text"], "Green");

    // A press outside the open list closes it and reaches nothing else.
    click(centre(d));
    ASSERT_TRUE(d.isExpanded());
    // Nothing is at this point, so the press can only dismiss the list. The size of chosen stays
    // 1, which shows that closing this way makes no choice.
    click({1000, 600});
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(chosen.size(), 1u);
    click({250, 300});
    EXPECT_EQ(behindClicks, 1);  // with the list gone the button is reachable again
}

TEST_F(UiTest, ScrollViewScrollsClampsAndClipsItsContent) {
    // Created first, so rows scrolled over it would be on top of it were they not clipped.
    Button& outside = ui::CreateButton(*root, "Outside", "O", {100, 20, 300, 70});
    ScrollRect& view = ui::CreateScrollView(*root, "List", {100, 100, 300, 200});
    auto& column = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
    // Lets the content grow with its rows; the scroll range is the content height minus the
    // viewport height.
    column.fitHeight = true;
    column.spacing = 10;
    std::vector<Button*> items;
    // Sized up front, since the listeners below write to their own slot through a reference to
    // this vector.
    std::vector<int> clicks(10, 0);
    for (int i = 0; i < 10; ++i) {
        items.push_back(&ui::CreateButton(view.content->transform(), "Row" + std::to_string(i), "row",
                                          {0, 0, 300, 50}));
        items.back()->onClick.AddListener([&clicks, i] { clicks[static_cast<size_t>(i)]++; });
    }
    frame();  // lays the column out: 10 rows of 50 with 10 between = 590 high

    // The wheel acts on the view under the pointer, so the pointer is first moved inside the
    // viewport, x 100..400 and y 100..300.
    InputEvents::pointerMove({250, 200});
    InputEvents::wheel({0, -1});
    frame();
    // A wheel value of -1 moves the content up by one step of scrollSensitivity.
    EXPECT_FLOAT_EQ(view.scrollOffset().y, view.scrollSensitivity);
    InputEvents::wheel({0, -100});
    frame();
    // The large step stops at the end of the content: 590 high less the 200 visible gives 390.
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 590 - 200);
    InputEvents::wheel({0, 100});
    frame();
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 0);

    // Row 1 (y 160..210) scrolled 120 up lies at 40..90: over "Outside", outside the viewport.
    view.setScrollOffset({0, 120});
    int outsideClicks = 0;
    outside.onClick.AddListener([&] { ++outsideClicks; });
    // Lies in Outside (y 20..90) and in the scrolled Row 1 (y 40..90). The row is higher in
    // drawing order, so only clipping the hit test to the viewport can send the click to Outside.
    click({250, 60});
    EXPECT_EQ(clicks[1], 0);
    EXPECT_EQ(outsideClicks, 1);

    RecordingContext ctx;
    drawInterface(ctx);
    // The draw must close all the clips it opened.
    ASSERT_EQ(ctx.clips.size(), 0u);
    const RecordingContext::Op* row = nullptr;
    // Outside begins at y 20, so a rectangle at y 40 with height 50 is Row 1. It is still
    // submitted for drawing; the clip is what hides it.
    for (auto& op : ctx.ops)
        if (op.kind == "rect" && op.rect.y == 40 && op.rect.height == 50) row = &op;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->clipDepth, 1);  // drawn inside the viewport's clip
}

TEST_F(UiTest, DraggingAListScrollsItInsteadOfClickingTheRow) {
    ScrollRect& view = ui::CreateScrollView(*root, "List", {100, 100, 300, 200});
    auto& column = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
    column.fitHeight = true;
    int clicks = 0;
    for (int i = 0; i < 8; ++i)
        ui::CreateButton(view.content->transform(), "Row" + std::to_string(i), "row", {0, 0, 300, 50})
            .onClick.AddListener([&] { ++clicks; });
    frame();

    press({250, 280});
    // Eight steps of 10 units, from 270 down to 200, with a frame for each so that they arrive as
    // separate drag moves. With the press at 280 the total is 80, and the offset must match it in
    // full.
    for (float y = 270; y >= 200; y -= 10) {
        InputEvents::pointerMove({250, y});
        frame();
    }
    // The pointer is still over the list here, so it is the movement that cancels the click, not
    // the place of release.
    release({250, 200});
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 80);
    EXPECT_EQ(clicks, 0);

    click({250, 280});  // a still press does click
    EXPECT_EQ(clicks, 1);
}

// Logs where a press begins and ends, rounded to whole units, and adds up the drag deltas in
// between. The sum should equal the distance from the press to the last move, however many moves
// there were.
struct DragRecorder : Component, IPointerHandler {
    std::vector<std::string> log;
    Vector2 moved;
    static std::string at(Vector2 p) { return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)); }
    void OnPointerDown(const PointerEventData& e) override { log.push_back("down " + at(e.position)); }
    void OnDrag(const PointerEventData& e) override { moved += e.delta; }
    void OnPointerUp(const PointerEventData& e) override { log.push_back("up " + at(e.position)); }
};

TEST_F(UiTest, PointerHandlersGetCanvasPositionsInALetterboxedWindow) {
    // The canvas stays 1280x720 units and is scaled by 1920 / 1280 = 1.5. That makes it 1080
    // pixels high, and the remaining 120 are split between the two bars.
    Screen::setSize(1920, 1200);  // canvas 1920x1080 with 60-pixel bars above and below
    Image& picture = ui::CreateImage(*root, "Picture", {400, 200, 200, 200}, Color::white());
    Image& child = ui::CreateImage(picture.transform(), "Corner", {0, 0, 50, 50}, Color::red());
    auto& rec = picture.gameObject().AddComponent<DragRecorder>();

    // The child's centre is (400 + 25, 200 + 25) in canvas units. In window pixels that is 637.5
    // across and 60 + 337.5 = 397.5 down.
    auto childAt = uiScreenPointOf(child.gameObject());
    ASSERT_TRUE(childAt);
    EXPECT_FLOAT_EQ(childAt->x, 425 * 1.5f);
    EXPECT_FLOAT_EQ(childAt->y, 60 + 225 * 1.5f);

    press(*childAt);  // lands on the child; the handler above it takes the press
    EXPECT_TRUE(PointerCapture::pressClaimed());
    // One move inside the picture and one far outside it, so the drag is seen both over the
    // handler and away from it.
    InputEvents::pointerMove(Screen::canvasToScreen({465, 245}));
    frame();
    InputEvents::pointerMove(Screen::canvasToScreen({1200, 700}));
    frame();
    release(Screen::canvasToScreen({1200, 700}));  // far outside: still the same handler
    // Handlers receive canvas units: the press made at pixel (637.5, 397.5) is reported as
    // 425,225.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"down 425,225", "up 1200,700"}));
    // From (425, 225) to (1200, 700) is 775 across and 475 down. The tolerance covers rounding in
    // the conversion to pixels and back.
    EXPECT_NEAR(rec.moved.x, 775, 1e-3);
    EXPECT_NEAR(rec.moved.y, 475, 1e-3);

    // Having a rect transform is not enough for a screen point; there must be an enabled canvas
    // above the object. Otherwise the result is empty, and callers have to check it.
    GameObject& loose = GameObject::Create("Loose");
    RectTransform::of(loose);
    EXPECT_FALSE(uiScreenPointOf(loose));  // not under a canvas
    canvas->setEnabled(false);
    EXPECT_FALSE(uiScreenPointOf(child.gameObject()));
    EXPECT_FALSE(automation::screenPointOf(child.gameObject()));
}

TEST_F(UiTest, LayoutGroupsPlaceActiveChildrenAndFitTheirContent) {
    GameObject& col = ui::CreateObject("Column", *root, {100, 100, 300, 400});
    auto& v = col.AddComponent<VerticalLayoutGroup>();
    // In the order left, right, top, bottom: the inner area starts at (110, 120) and measures 280
    // by 360.
    v.padding = {10, 10, 20, 20};
    v.spacing = 5;
    // Rows keep their own width of 100 and are centred in the inner 280: 110 + 90 = 200.
    v.controlChildWidth = false;
    v.childAlignment = TextAlign::MiddleCenter;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(&RectTransform::of(ui::CreateObject("R", col.transform(), {0, 0, 100, 40})));
    // An inactive child takes neither height nor spacing, so the visible rows need 40 + 5 + 40 =
    // 85.
    rows[1]->gameObject().SetActive(false);

    GameObject& grid = ui::CreateObject("Grid", *root, {500, 100, 330, 10});
    // The grid starts 10 high and its cells 1x1; the layout replaces both sizes, through fitHeight
    // and cellSize.
    auto& g = grid.AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 60};
    g.spacing = {10, 10};
    g.padding = {5, 5, 5, 5};
    g.fitHeight = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&RectTransform::of(ui::CreateObject("C", grid.transform(), {0, 0, 1, 1})));

    // Runs the layout directly, without an engine frame.
    UiSystem::get().refresh();
    auto expectRect = [](const RectTransform& rt, Rect want) {
        Rect r = rt.rect();
        EXPECT_FLOAT_EQ(r.x, want.x);
        EXPECT_FLOAT_EQ(r.y, want.y);
        EXPECT_FLOAT_EQ(r.width, want.width);
        EXPECT_FLOAT_EQ(r.height, want.height);
    };
    // Two visible rows (85 high) centred in the 360-high inner area starting at y 120.
    expectRect(*rows[0], {200, 120 + (360 - 85) / 2.0f, 100, 40});
    expectRect(*rows[2], {200, 120 + (360 - 85) / 2.0f + 45, 100, 40});
    // 320 inner width fits three 100-wide cells with 10 between; five cells make two rows.
    expectRect(*cells[0], {505, 105, 100, 60});
    // Columns are 110 apart, the cell plus its spacing, so the third begins at 505 + 220.
    expectRect(*cells[2], {725, 105, 100, 60});
    // Index 4 with three columns is row 1, column 1: x is 505 + 110 and y is 105 + 70.
    expectRect(*cells[4], {615, 175, 100, 60});
    EXPECT_FLOAT_EQ(RectTransform::of(grid).rect().height, 5 + 60 + 10 + 60 + 5);
}

TEST_F(UiTest, CanvasesDrawInOrderParentsBeforeChildrenAndSkipHiddenObjects) {
    Canvas& back = ui::CreateCanvas("Back", -1);  // created later, drawn first
    ui::CreateImage(back.transform(), "BackImage", {0, 0, 10, 10}, Color(0, 0, 1));
    Image& parent = ui::CreateImage(*root, "Parent", {0, 0, 100, 100}, Color(1, 0, 0));
    ui::CreateImage(parent.transform(), "Child", {0, 0, 50, 50}, Color(0, 1, 0));
    ui::CreateImage(*root, "Hidden", {0, 0, 50, 50}, Color(1, 1, 0)).gameObject().SetActive(false);

    RecordingContext ctx;
    drawInterface(ctx);
    std::vector<std::string> order;
    // Colours identify the images: blue is back, green is child, anything else is parent. The
    // hidden yellow image would count as a second "child" if it were drawn, so the comparison
    // would catch it.
    for (auto& op : ctx.ops)
        if (op.kind == "rect") order.push_back(op.color.b > 0.5f ? "back" : op.color.g > 0.5f ? "child" : "parent");
    EXPECT_EQ(order, (std::vector<std::string>{"back", "parent", "child"}));
}

TEST_F(UiTest, RectTransformResolvesAnchorsPivotAndStretch) {
    GameObject& box = ui::CreateObject("Box", *root, {0, 0, 1, 1});
    RectTransform& rt = RectTransform::of(box);
    // With both anchors on one point the rectangle has a fixed size, and its position is the
    // offset of its pivot from that point. The box's bottom-right corner therefore lies 20 left of
    // and 10 above the canvas corner.
    rt.anchorMin = rt.anchorMax = {1, 1};  // bottom-right corner of the canvas
    rt.pivot = {1, 1};
    rt.anchoredPosition = {-20, -10};
    rt.sizeDelta = {200, 100};
    Rect r = rt.rect();
    EXPECT_FLOAT_EQ(r.x, 1280 - 20 - 200);
    EXPECT_FLOAT_EQ(r.y, 720 - 10 - 100);

    GameObject& inner = ui::CreateObject("Inner", box.transform(), {0, 0, 1, 1});
    RectTransform& irt = RectTransform::of(inner);
    // Insets from the parent in the order left, top, right, bottom: 10 + 30 come off the width and
    // 20 + 40 off the height.
    irt.stretch(10, 20, 30, 40);
    Rect ir = irt.rect();
    EXPECT_FLOAT_EQ(ir.x, r.x + 10);
    EXPECT_FLOAT_EQ(ir.y, r.y + 20);
    EXPECT_FLOAT_EQ(ir.width, 200 - 40);
    EXPECT_FLOAT_EQ(ir.height, 100 - 60);
    // A stretched rectangle takes its size from its parent, so setHeight must make the resolved
    // height 70, not add 70 to the parent's 100.
    irt.setHeight(70);
    EXPECT_FLOAT_EQ(irt.rect().height, 70);
}

TEST_F(UiTest, TheRendererDrawsCanvasesThroughTheInterfacePass) {
    ui::CreateImage(*root, "Red", {100, 100, 200, 100}, Color::red());
    // Covers the red image exactly and sorts above it, so if a hidden canvas were drawn the sample
    // would be green.
    Canvas& hidden = ui::CreateCanvas("Hidden", 1);
    ui::CreateImage(hidden.transform(), "Green", {100, 100, 200, 100}, Color(0, 1, 0));
    hidden.gameObject().SetActive(false);
    std::string error;
    auto shot = renderToTexture(640, 360, &error);  // half size: canvas units map to the window
    ASSERT_TRUE(shot) << error;
    // At half size the image covers x 50..150 and y 50..100. The first sample is its centre, the
    // second lies well outside it.
    Color inside = shot->GetPixel(100, 75), outside = shot->GetPixel(20, 20);
    EXPECT_GT(inside.r, 0.95f);
    EXPECT_LT(inside.g, 0.05f);
    EXPECT_LT(outside.r, 0.5f);
}

}  // namespace
