// Names cut to fit their box keep whole characters: a letter with its marks, an Arabic letter,
// an emoji sequence or a flag is either shown whole or dropped whole.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "competitions/screens/screen_look.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "platform/ui/ui_factory.h"
#include "platform/text/valid_utf8.h"

namespace {

struct NameCase {
    const char* what;
    std::vector<std::string> characters;  // what a reader sees as one character each
};

const NameCase kNames[] = {
    {"Arabic", {"ا", "ل", "ن", "ا", "د", "ي", " ", "ا", "ل", "أ", "ه", "ل", "ي", " ", "ا", "ل", "س", "ع", "و", "د", "ي",
                " ", "ل", "ل", "م", "ح", "ت", "ر", "ف", "ي", "ن"}},
    {"Arabic with marks", {"مُ", "حَ", "مَّ", "دٌ", " ", "ا", "ل", "ر", "ي", "ا", "ض", "ي", " ", "ا", "ل", "م", "ت", "ح",
                           "د", " ", "ا", "ل", "ك", "ب", "ي", "ر"}},
    {"accented Latin", {"É", "s", "p", "o", "r", "t", "e", " ", "C", "l", "u", "b", "e", " ", "S", "ã", "o", " ", "J",
                        "o", "s", "é", " ", "d", "o", "s", " ", "C", "a", "m", "p", "o", "s"}},
    {"decomposed accents", {"A", "t", "l", "e\u0301", "t", "i", "c", "o", " ", "S", "a\u0303", "o", " ", "J", "o", "s",
                            "e\u0301", " ", "M", "u\u0308", "n", "c", "h", "e", "n", " ", "U", "n", "i", "d", "o", "s"}},
    {"emoji", {"F", "C", " ", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "\U0001F1E7\U0001F1F7",
               "\u26BD\uFE0F", "\U0001F44D\U0001F3FD", "\U0001F3F3\uFE0F\u200D\U0001F308", " ", "S", "t", "a", "r",
               "s", " ", "\U0001F525", "\U0001F525", "\U0001F525", " ", "U", "n", "i", "t", "e", "d"}},
};

class FittedNames : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Engine::get().reset();
        pf::Screen::setSize(1280, 720);
        std::string error;
        ASSERT_TRUE(pf::Fonts::available(&error)) << error;
    }
    void TearDown() override { pf::Engine::get().reset(); }
    // What a name box `width` canvas units wide shows, and whether that fits it.
    static std::string shownIn(float width, const std::string& name, bool& fits) {
        pf::Canvas& canvas = pf::ui::CreateCanvas("Root");
        pf::Text& text = pf::ui::CreateText(canvas.transform(), "Name", "", {0, 0, width, 40}, 24);
        comps::look::setFitted(text, name, 24);
        std::string shown = text.text;
        fits = pf::TextLayout::measure(shown, 0, text.style()).x <= width - 4;
        pf::GameObject::Destroy(&canvas.gameObject());
        pf::Engine::get().runFrame(1.0f / 60);
        return shown;
    }
};

TEST_F(FittedNames, CutOnlyBetweenWholeCharacters) {
    const std::string ellipsis = "\u2026";
    for (const NameCase& c : kNames) {
        const std::string name = std::accumulate(c.characters.begin(), c.characters.end(), std::string());
        for (float width : {60.0f, 110.0f, 170.0f, 240.0f}) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(int(width)));
            bool fits = false;
            const std::string shown = shownIn(width, name, fits);
            ASSERT_TRUE(pf::text::isValidUtf8(shown)) << shown;
            EXPECT_TRUE(fits) << shown;
            if (width < 100) EXPECT_NE(shown, name);  // too narrow for any of them, even shrunk
            if (shown == name) continue;
            ASSERT_GE(shown.size(), ellipsis.size()) << shown;
            ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << shown;
            const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
            // The kept start is the first k characters (spaces it ends in may go).
            std::string start;
            bool whole = kept.empty();
            for (const std::string& ch : c.characters) {
                start += ch;
                std::string trimmed = start;
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                if (start == kept || trimmed == kept) whole = true;
            }
            EXPECT_TRUE(whole) << "cut inside a character: " << shown;
        }
    }
}

}  // namespace
