#include "catalogue_fixture.h"

#include <cmath>

#include "catalogue/flag_controller.h"
#include "catalogue/frame_merge.h"
#include "catalogue/texture_util.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/selectable.h"

using pf::Color;
using pf::Texture;

class ImagesTest : public CatalogueTest {};

TEST_F(ImagesTest, LoadTextureTrimsTheNameAndHasNoFallBack) {
    image("Logos/cup.png", Color::red(), 3, 2);
    auto cup = TextureUtil::LoadTexture("  cup \t");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->width(), 3);
    EXPECT_TRUE(errors.empty());

    // Joined to the Logos folder, "../Logos/cup" would lead to the image written above, yet it is
    // refused like an absent name.
    for (const char* name : {"absent", "../Logos/cup", ""}) {
        errors.clear();
        EXPECT_EQ(TextureUtil::LoadTexture(name), nullptr) << name;
        EXPECT_EQ(errorsContaining(std::string("Failed to load texture: Logos/") + name), 1) << name;
    }
    // A file that exists but cannot be decoded gives null too, with a different message from a
    // missing one.
    write("Logos/broken.png", "not a picture");
    errors.clear();
    EXPECT_EQ(TextureUtil::LoadTexture("broken"), nullptr);
    EXPECT_EQ(errorsContaining("Error loading texture: broken "), 1);
}

TEST_F(ImagesTest, LoadFlagByLowerCaseCodeWithTheDefaultFlagBehind) {
    image("Flags/br.png", Color::FromBytes(0, 150, 0), 5, 3);
    image("Flags/default.png", Color::white(), 2, 2);
    EXPECT_EQ(TextureUtil::LoadFlag("BR")->name, "br");
    EXPECT_EQ(TextureUtil::LoadFlag("")->name, "default");
    EXPECT_EQ(TextureUtil::LoadFlag("Unknown")->name, "default") << "the account found no country";
    EXPECT_TRUE(errors.empty());
    auto unknown = TextureUtil::LoadFlag("XX");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->name, "default");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errorsContaining("Failed to load texture: Flags/XX"), 1);

    std::filesystem::remove(dir_ / "Flags/default.png");
    errors.clear();
    EXPECT_EQ(TextureUtil::LoadFlag("default"), nullptr);
    EXPECT_EQ(TextureUtil::LoadFlag("XX"), nullptr);  // one miss, then the missing default: no loop
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(ImagesTest, ResizeTextureGivesTheNewSizeAndRefusesNothing) {
    auto source = Texture::Create(8, 8);
    auto resized = TextureUtil::ResizeTexture(source, 2, 3);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->width(), 2);
    EXPECT_EQ(resized->height(), 3);
    // A null source or a zero side gives null, where FrameMerge::merge throws for the same kind of
    // input.
    EXPECT_EQ(TextureUtil::ResizeTexture(nullptr, 2, 2), nullptr);
    EXPECT_EQ(TextureUtil::ResizeTexture(source, 0, 2), nullptr);
}

namespace {

// The usual size of 2 equals the output size the merge tests ask for, so one pixel of the result
// speaks for all of them.
std::shared_ptr<Texture> plain(Color c, int size = 2) {
    auto t = Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
    return t;
}

// A frame pixel `distance` away from the key colour, moved along red and blue.
Color nearKey(float distance) {
    // Two equal steps of distance / √2 add up to the full distance: for 0.19 each is about 0.134,
    // which gives red 0.534 and blue 0.134.
    float d = distance / std::sqrt(2.f);
    return {0.4f + d, 1.f, d, 1.f};
}

}  // namespace

// The distance runs over all four channels, alpha included, and the limit itself is kept. Alpha
// 204 is 51 steps from 255, exactly 0.2, and stays; alpha 205 is 50 steps, 0.196, and is cut.
TEST(FrameMerge, KeyColourCutsThePictureOutBelowAFifth) {
    auto picture = plain(Color::FromBytes(200, 50, 50));
    struct Case {
        const char* what;
        Color frame;
        bool cut;
    } cases[] = {
        {"exact key", FrameMerge::kKeyColor, true},
        {"0.19 away", nearKey(0.19f), true},
        {"0.2 away", Color(0.6f, 1, 0, 1), false},  // 51 of 255 in red alone: 0.2 exactly
        {"0.2 away in alpha", Color(0.4f, 1, 0, 0.8f), false},
        {"0.196 away in alpha", Color::FromBytes(102, 255, 0, 205), true},
    };
    for (auto& c : cases) {
        auto out = FrameMerge::merge(picture, plain(c.frame), 2);
        Color px = out->GetPixel(1, 1);
        // A cut pixel must be fully clear, colour included. A kept one is opaque whatever the
        // frame's alpha, so alpha alone tells the two apart.
        if (c.cut)
            EXPECT_EQ(px, Color::clear()) << c.what;
        else
            EXPECT_EQ(px.a, 1.f) << c.what;
    }
}

TEST(FrameMerge, FrameIsLaidOverByItsAlphaAndEverythingElseIsOpaque) {
    // The frame's alpha weighs its colour against the picture's. Alpha 51 is a fifth, so white
    // over black gives 255 * 0.2 = 51; alpha 1 leaves 255 / 255 = 1 of red. White appears only
    // when both alphas are 0.
    struct Case {
        const char* what;
        Color picture, frame, expected;
    } cases[] = {
        {"clear frame shows the picture, opaque", Color::FromBytes(10, 20, 30, 128), Color::FromBytes(255, 0, 0, 0),
         Color::FromBytes(10, 20, 30, 255)},
        {"opaque frame covers it", Color::FromBytes(10, 20, 30), Color::FromBytes(0, 0, 255), Color::FromBytes(0, 0, 255)},
        {"half frame blends", Color::FromBytes(0, 0, 0), Color::FromBytes(255, 255, 255, 51),
         Color::FromBytes(51, 51, 51)},
        {"both transparent: white", Color::FromBytes(10, 20, 30, 0), Color::FromBytes(90, 90, 90, 0), Color::white()},
        {"transparent picture under a faint frame stays coloured", Color::FromBytes(0, 0, 0, 0),
         Color::FromBytes(255, 0, 0, 1), Color::FromBytes(1, 0, 0)},
    };
    for (auto& c : cases) {
        auto out = FrameMerge::merge(plain(c.picture), plain(c.frame), 2);
        EXPECT_EQ(out->GetPixel(0, 0), c.expected) << c.what;
    }
}

TEST(FrameMerge, OutputSizeAndEdgesAndMissingImages) {
    // Nothing is stretched to the output size: column 1 of the picture lands in column 1 of the
    // output, and the keyed corner of the frame cuts one output pixel.
    auto picture = Texture::Create(2, 2);
    picture->SetPixel(1, 0, Color::red());
    picture->SetPixel(1, 1, Color::red());
    auto frame = plain(Color::clear(), 3);
    frame->SetPixel(0, 0, FrameMerge::kKeyColor);
    auto out = FrameMerge::merge(picture, frame, 4);
    EXPECT_EQ(out->width(), 4);
    EXPECT_EQ(out->height(), 4);
    EXPECT_EQ(out->GetPixel(0, 0), Color::clear());  // keyed
    EXPECT_EQ(out->GetPixel(1, 0), Color::red());
    EXPECT_EQ(out->GetPixel(3, 3), Color::red());  // past the picture: its edge pixel
    EXPECT_EQ(out->GetPixel(0, 3), Color::white());
    EXPECT_THROW(FrameMerge::merge(nullptr, frame, 4), std::invalid_argument);
    EXPECT_THROW(FrameMerge::merge(picture, nullptr, 4), std::invalid_argument);
    EXPECT_THROW(FrameMerge::merge(picture, frame, 0), std::invalid_argument);
}

TEST_F(ImagesTest, FlagControllerFollowsThePlayersCountryAndItsClearButton) {
    image("Flags/br.png", Color::FromBytes(0, 150, 0));
    image("Flags/fr.png", Color::FromBytes(0, 0, 150));
    image("Flags/default.png", Color::white());
    // Keeps the preferences in the test's own folder; the last line of the test points them away
    // again before that folder is deleted.
    pf::PlayerPrefs::ResetForTests(dir_.string());
    pf::PlayerPrefs::SetString("userCountry", "BR");
    FlagController* flag = nullptr;
    pf::Button* button = nullptr;
    pf::Image* img = nullptr;
    {
        // The fields are set before the scope closes, so the controller already has its button and
        // its mode when it wakes.
        pf::Engine::ConstructionScope scope;
        auto& go = pf::GameObject::Create("flag");
        img = &go.AddComponent<pf::Image>();
        flag = &go.AddComponent<FlagController>();
        button = &pf::GameObject::Create("clear").AddComponent<pf::Button>();
        flag->playerFlag = true;
        flag->editable = true;
        flag->editButton = button;
    }
    pf::Engine::get().runFrame(1 / 60.f);
    EXPECT_EQ(flag->playerCountry, "BR");
    ASSERT_NE(img->texture, nullptr);
    EXPECT_EQ(img->texture->name, "br");

    // No call tells the controller about the new country; it notices the stored value on the next
    // frame.
    pf::PlayerPrefs::SetString("userCountry", "fr");
    pf::Engine::get().runFrame(1 / 60.f);
    EXPECT_EQ(img->texture->name, "fr");

    button->onClick.Invoke();
    // The fallback "x" tells a stored empty country from a key that was removed. The button takes
    // effect at once, since no frame has run since the click.
    EXPECT_EQ(pf::PlayerPrefs::GetString("userCountry", "x"), "");
    EXPECT_EQ(flag->playerCountry, "");
    EXPECT_EQ(img->texture->name, "default");
    pf::Engine::get().runFrame(1 / 60.f);
    EXPECT_EQ(img->texture->name, "default");  // an empty country is not followed
    pf::PlayerPrefs::ResetForTests("");
}

TEST(FrameMerge, WholeRowsAgreeWithThePixelRuleOnEveryKindOfPixel) {
    // Random pixels, with some frame pixels near the key and some alphas at 0, over odd widths.
    for (int size : {1, 5, 37}) {
        auto picture = Texture::Create(size, size), frame = Texture::Create(size, size);
        uint32_t seed = 12345u + uint32_t(size);
        // Unsigned arithmetic wraps around, so the sequence is well defined and the same on each
        // run, and a failing pixel can be found again.
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < size * size; ++i) {
            uint32_t p = next(), f = next();
            // Each byte moves by at most 31, so the distance reaches at most 62 of 255, about
            // 0.243. That puts these pixels on both sides of the 0.2 limit.
            if (i % 5 == 0) f = 0xFF00FF66u ^ (next() & 0x1F1F1F1Fu);  // close to (102, 255, 0, 255)
            if (i % 7 == 0) p &= 0x00FFFFFFu;
            // Where i divides by both 7 and 11, as at 0 and 77, both alphas are 0 and the white
            // case is met.
            if (i % 11 == 0) f &= 0x00FFFFFFu;
            picture->pixels32()[i] = p;
            frame->pixels32()[i] = f;
        }
        auto out = FrameMerge::merge(picture, frame, size);
        for (int i = 0; i < size * size; ++i)
            ASSERT_EQ(out->pixels32()[i], FrameMerge::mergePixel(picture->pixels32()[i], frame->pixels32()[i]))
                << "size " << size << " pixel " << i;
    }
}
