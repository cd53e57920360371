#pragma once
// Offscreen frames with SDL's software renderer: no display or video driver needed.
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace pf {

class Renderer;
class Texture;

// A width x height RGBA surface with a software renderer and a scene Renderer on it. Keeping one
// across frames keeps its text and texture caches warm.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Renders the current scene; Screen is set to this size for the frame and restored after.
    bool render();
    std::shared_ptr<Texture> toTexture() const;
    bool savePNG(const std::string& path, std::string* error = nullptr) const;

    Renderer* renderer() { return renderer_.get(); }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::string error_;
};

// The current frame at width x height, written as a PNG. False (with the reason) on failure.
bool renderScreenshot(const std::string& pngPath, int width = 1280, int height = 720, std::string* error = nullptr);
// The current frame as pixels; nullptr (with the reason) on failure.
std::shared_ptr<Texture> renderToTexture(int width = 1280, int height = 720, std::string* error = nullptr);

}  // namespace pf
