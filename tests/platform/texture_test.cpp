/*
 * Checks the pixel storage of Texture, its PNG and JPEG decoding, its resizing and file loading,
 * and the shader names Material accepts. Most tests build a small image in memory, encode it, load
 * it back and compare the bytes or the colours within a tolerance. Failures are expected to return
 * null, fill the caller's error string and log an error, which the fixture captures. The helpers
 * at the top produce inputs the class itself cannot, such as JPEG data and a PNG with an altered
 * size in its header.
 */
#include "platform/render/material.h"
#include "platform/render/texture.h"

#include "platform/log/log.h"
#include "tests/common/log_capture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pf {
namespace {

// Console output is off because many tests provoke errors on purpose; the capture still receives
// them.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsoleEnabled(false);
    }
    void TearDown() override {
        log::setConsoleEnabled(true);
    }
    bool loggedError(std::string_view fragment) const { return log_.loggedError(fragment); }
    LogCapture log_;
    // An alias into log_, so log_ has to be declared before it.
    std::vector<std::string>& errors = log_.errors;
};

void fill(Texture& t, Color c) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, c);
}

// Encodes through SDL_image into a memory buffer. The surface borrows the texture's pixels without
// copying, so the texture must outlive it. The const_cast is needed because SDL takes a non-const
// pointer, though saving just reads from it.
std::vector<uint8_t> encodeJpeg(const Texture& t, int quality = 95) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.data()), t.width(), t.height(), 32,
                                                        t.width() * 4, SDL_PIXELFORMAT_RGBA32);
    // A memory stream cannot grow, so the buffer is sized for the raw pixels plus 4096 bytes for
    // the headers of tiny images.
    std::vector<uint8_t> buffer(std::size_t(t.width()) * t.height() * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    // The 0 keeps the stream open after saving, since its position is still needed to learn the
    // encoded length.
    EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 0, quality), 0) << SDL_GetError();
    buffer.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buffer;
}

// Bitwise CRC-32 as PNG uses it, starting from all ones and inverted at the end. It is slow but
// needs no table, which is fine for 17 bytes.
uint32_t crc32(const uint8_t* p, std::size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores integers with the high byte first: 9000 is 0x2328 and becomes 00 00 23 28.
void putBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// A PNG whose header (with a valid checksum) claims w x h but whose pixel data is for a tiny image.
std::vector<uint8_t> pngClaiming(uint32_t w, uint32_t h) {
    Texture tiny(2, 2);
    auto png = tiny.EncodeToPNG();
    // The signature takes 8 bytes and the chunk's length and type 4 each, so the width is at 16
    // and the height at 20. The 13 header bytes end at 29, where the checksum sits. It is
    // rewritten last because it depends on both sizes.
    putBE32(png.data() + 16, w);
    putBE32(png.data() + 20, h);
    putBE32(png.data() + 29, crc32(png.data() + 12, 17));  // CRC covers "IHDR" and its 13 data bytes
    return png;
}

TEST_F(TextureTest, NewTextureIsTransparentBlackAndPixelAccessIsTopDownRGBA) {
    Texture t(3, 2);
    ASSERT_EQ(t.width(), 3);
    ASSERT_EQ(t.height(), 2);
    ASSERT_EQ(t.byteSize(), 3u * 2u * 4u);
    for (const Color& c : t.GetPixels()) EXPECT_EQ(c, Color::clear());

    t.SetPixel(2, 1, Color::FromBytes(10, 20, 30, 40));
    const uint8_t* last = t.data() + (1 * 3 + 2) * 4;  // row 1 is the second row from the top
    EXPECT_EQ((std::vector<uint8_t>(last, last + 4)), (std::vector<uint8_t>{10, 20, 30, 40}));
    // Copying the four bytes into a word gives the same value as pixels32() on either byte order.
    // Pixel (2, 1) has index 1 * 3 + 2 = 5.
    uint32_t word;
    std::memcpy(&word, last, 4);
    EXPECT_EQ(t.pixels32()[5], word);
    EXPECT_EQ(t.GetPixel(2, 1), Color::FromBytes(10, 20, 30, 40));

    // Out of range: reads clamp to the edge, writes are dropped.
    EXPECT_EQ(t.GetPixel(99, 99), t.GetPixel(2, 1));
    // Valid x values are 0 to 2, so these two writes miss the row by one on each side.
    t.SetPixel(-1, 0, Color::white());
    t.SetPixel(3, 0, Color::white());
    EXPECT_EQ(t.GetPixel(0, 0), Color::clear());

    // Components outside 0..1 are clamped rather than wrapped.
    t.SetPixel(0, 0, Color(2.0f, -1.0f, 0.5f, 1.0f));
    EXPECT_EQ(t.data()[0], 255);
    EXPECT_EQ(t.data()[1], 0);
    // 0.5 * 255 = 127.5, which rounds up to 128; cutting off the fraction would give 127.
    EXPECT_EQ(t.data()[2], 128);
}

TEST_F(TextureTest, SetPixelsNeedsOneColourPerPixelAndApplyBumpsVersion) {
    Texture t(2, 2);
    std::vector<Color> colours = {Color::red(), Color::white(), Color::black(), Color::clear()};
    ASSERT_TRUE(t.SetPixels(colours));
    EXPECT_EQ(t.GetPixels(), colours);
    // Colours are listed row by row, so index 2 is the first pixel of the second row.
    EXPECT_EQ(t.GetPixel(0, 1), Color::black());

    // A wrong count is refused as a whole and leaves the earlier pixels untouched.
    EXPECT_FALSE(t.SetPixels({Color::red()}));
    EXPECT_TRUE(loggedError("SetPixels got 1 colours"));
    EXPECT_EQ(t.GetPixels(), colours);

    // Each Apply counts, even when no pixel has changed since the last one.
    uint64_t before = t.version();
    t.Apply();
    t.Apply();
    EXPECT_EQ(t.version(), before + 2);
}

TEST_F(TextureTest, PngRoundTripKeepsEveryByteIncludingAlpha) {
    Texture t(7, 5);
    // The factors give varied values in each channel that still fit a byte: at most 6 * 36 = 216
    // for red, 4 * 60 = 240 for green and 34 * 7 = 238 for alpha.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            t.SetPixel(x, y, Color::FromBytes(x * 36, y * 60, (x * y * 13) % 256, (x + y * 7) * 7));
    t.SetPixel(0, 0, Color::FromBytes(200, 100, 50, 0));  // colour under zero alpha must survive too

    auto png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    std::string error;
    auto back = Texture::LoadImage(png, &error);
    ASSERT_NE(back, nullptr) << error;
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 5);
    // Raw bytes are compared, so any rounding, premultiplying or swapped channel would show.
    EXPECT_EQ(std::vector<uint8_t>(back->data(), back->data() + back->byteSize()),
              std::vector<uint8_t>(t.data(), t.data() + t.byteSize()));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextureTest, JpegDecodesToApproximatelyTheRightColours) {
    // Four 16x16 quadrants so block artefacts stay away from the sampled centres.
    Texture t(32, 32);
    const Color quad[4] = {Color::FromBytes(220, 30, 30), Color::FromBytes(30, 200, 40), Color::FromBytes(20, 40, 210),
                           Color::FromBytes(240, 240, 240)};
    // Integer division picks the quadrant: x = 20, y = 5 gives 0 * 2 + 1 = 1, the top right one.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t.SetPixel(x, y, quad[(y / 16) * 2 + x / 16]);

    auto jpeg = encodeJpeg(t);
    // FF D8 is the marker that opens a JPEG stream, which confirms the helper did not produce
    // another format.
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8);
    auto back = Texture::LoadImage(jpeg);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width(), 32);
    ASSERT_EQ(back->height(), 32);
    for (int q = 0; q < 4; ++q) {
        // Samples the middle of each quadrant; quadrant 3 is read at (24, 24). The tolerance of
        // 0.05 is about 13 steps of 255, enough for lossy compression.
        Color got = back->GetPixel((q % 2) * 16 + 8, (q / 2) * 16 + 8);
        EXPECT_NEAR(got.r, quad[q].r, 0.05f) << "quadrant " << q;
        EXPECT_NEAR(got.g, quad[q].g, 0.05f) << "quadrant " << q;
        EXPECT_NEAR(got.b, quad[q].b, 0.05f) << "quadrant " << q;
        EXPECT_EQ(got.a, 1.0f);
    }
}

TEST_F(TextureTest, ResizedAveragesNeighboursWithoutDarkFringes) {
    Texture t(4, 2);
    // The columns alternate red and blue, so each 2x2 group merged into one pixel holds two of
    // each and averages to half red, half blue.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) t.SetPixel(x, y, x % 2 == 0 ? Color::FromBytes(255, 0, 0) : Color::FromBytes(0, 0, 255));
    t.name = "stripes";

    auto half = t.Resized(2, 1);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->width(), 2);
    EXPECT_EQ(half->height(), 1);
    EXPECT_EQ(half->name, "stripes");
    for (int x = 0; x < 2; ++x) {
        Color c = half->GetPixel(x, 0);
        EXPECT_NEAR(c.r, 0.5f, 0.02f);
        EXPECT_NEAR(c.g, 0.0f, 0.02f);
        EXPECT_NEAR(c.b, 0.5f, 0.02f);
        EXPECT_NEAR(c.a, 1.0f, 0.01f);
    }

    // Opaque red beside fully transparent black: the blend stays red, only alpha halves.
    Texture edge(2, 2);
    // The right column keeps the transparent black of a new texture. Weighting colours by alpha
    // leaves red at 1.0, while a plain average would give 0.5.
    edge.SetPixel(0, 0, Color::red());
    edge.SetPixel(0, 1, Color::red());
    auto one = edge.Resized(1, 1);
    ASSERT_NE(one, nullptr);
    Color c = one->GetPixel(0, 0);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    EXPECT_NEAR(c.r, 1.0f, 0.02f);

    auto up = t.Resized(8, 4);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->width(), 8);
    EXPECT_EQ(up->height(), 4);

    // A side of zero is refused with null and a logged error instead of an empty texture.
    EXPECT_EQ(t.Resized(0, 5), nullptr);
    EXPECT_TRUE(loggedError("cannot resize"));
}

TEST_F(TextureTest, MalformedBytesGiveNullAndOneErrorLine) {
    Texture good(4, 4);
    fill(good, Color::red());
    auto png = good.EncodeToPNG();
    // The signature and header chunk take 33 bytes, so 40 bytes end inside the next chunk, before
    // its data begins.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + 40);
    std::vector<uint8_t> corrupt = png;
    // The last 12 bytes are the closing chunk and stay intact, so the damage is confined to what
    // lies between it and the header.
    for (std::size_t i = 41; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // scramble the pixel data
    std::vector<uint8_t> jpegHead = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"truncated png", truncated},
        {"scrambled png data", corrupt},
        {"jpeg marker only", jpegHead},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count of one below belongs to this input alone.
        errors.clear();
        std::string error;
        EXPECT_EQ(Texture::LoadImage(c.bytes, &error), nullptr) << c.what;
        EXPECT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(error.find("Could not decode image"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(TextureTest, ImagesOverTheSideLimitAreRefused) {
    // The limit applies to decoding and not to the constructor, which is what lets the test build
    // images one pixel too large.
    Texture wide(Texture::kMaxSide + 1, 1);
    Texture tall(1, Texture::kMaxSide + 1);
    Texture widest(Texture::kMaxSide, 1);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expectedError;  // nullptr: decodes
    };
    // The second case uses the largest 32-bit value to show that the size is reported unsigned and
    // not as -1. The last one proves that exactly 8192 is still accepted.
    const Case cases[] = {
        // The data behind this header is for 2x2: only a header check reports the size.
        {"png header claiming 9000x10", pngClaiming(9000, 10), "Image is too large: 9000x10 (limit 8192)"},
        {"png header claiming 10x4294967295", pngClaiming(10, 0xFFFFFFFFu), "Image is too large: 10x4294967295"},
        {"real png 8193x1", wide.EncodeToPNG(), "Image is too large: 8193x1 (limit 8192)"},
        {"real jpeg 1x8193", encodeJpeg(tall), "Image is too large: 1x8193 (limit 8192)"},
        {"png at the limit", widest.EncodeToPNG(), nullptr},
    };
    for (const auto& c : cases) {
        errors.clear();
        std::string error;
        auto tex = Texture::LoadImage(c.bytes, &error);
        if (c.expectedError) {
            EXPECT_EQ(tex, nullptr) << c.what;
            EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.what << ": " << error;
            EXPECT_TRUE(loggedError(c.expectedError)) << c.what;
        } else {
            ASSERT_NE(tex, nullptr) << c.what << ": " << error;
            EXPECT_EQ(tex->width(), Texture::kMaxSide);
        }
    }
}

TEST_F(TextureTest, LoadFromFileScalesGalleryPicturesDownToMaxSide) {
    // The process id keeps test processes running at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("pf_texture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Texture big(200, 100);
    fill(big, Color::FromBytes(0, 128, 255));
    auto png = big.EncodeToPNG();
    auto path = (dir / "photo.png").string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    auto full = Texture::LoadFromFile(path);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width(), 200);
    // The texture takes its name from the file name without the extension.
    EXPECT_EQ(full->name, "photo");

    struct Case {
        int maxSide, w, h;
    };
    // The longer side is brought down to the limit and the other follows: 50 gives 100 * 50 / 200
    // = 25, and 199 gives 99.5, rounded to 100. A limit at or above 200 never enlarges, and 0
    // means no limit.
    for (auto c : {Case{50, 50, 25}, Case{199, 199, 100}, Case{200, 200, 100}, Case{1000, 200, 100}, Case{0, 200, 100}}) {
        auto t = Texture::LoadFromFile(path, c.maxSide);
        ASSERT_NE(t, nullptr) << c.maxSide;
        EXPECT_EQ(t->width(), c.w) << c.maxSide;
        EXPECT_EQ(t->height(), c.h) << c.maxSide;
        // The picture has one flat colour, so scaling must not change it.
        EXPECT_NEAR(t->GetPixel(c.w / 2, c.h / 2).g, 128 / 255.0f, 0.01f);
    }

    std::string error;
    EXPECT_EQ(Texture::LoadFromFile((dir / "missing.png").string(), &error), nullptr);
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;

    auto junk = (dir / "junk.png").string();
    std::ofstream(junk) << "not an image";
    // The bytes are readable but no image, so the message has to carry both the decoding failure
    // and the file's name.
    EXPECT_EQ(Texture::LoadFromFile(junk, &error), nullptr);
    EXPECT_NE(error.find("Could not decode image"), std::string::npos) << error;
    EXPECT_NE(error.find("junk.png"), std::string::npos) << error;

    std::filesystem::remove_all(dir);
}

TEST_F(TextureTest, MaterialKnowsOnlyTheRendererShaders) {
    for (const char* shader : {"Unlit/Transparent", "Sprites/Default"}) {
        auto m = Material::Create(shader);
        ASSERT_NE(m, nullptr) << shader;
        EXPECT_EQ(m->shaderName, shader);
        EXPECT_EQ(m->color, Color::white());
        EXPECT_EQ(m->mainTexture, nullptr);
    }
    EXPECT_TRUE(errors.empty());
    // The name resembles an accepted one, but just the exact names count; anything else gives null
    // and an error.
    EXPECT_EQ(Material::Create("Unlit/Texture"), nullptr);
    EXPECT_TRUE(loggedError("Unknown shader: Unlit/Texture"));
}

}  // namespace
}  // namespace pf
