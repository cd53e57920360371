#pragma once
// A texture filled from a picture the cache folder holds, read straight into the texture's own
// pixels: the software renderer's first frame reads several megabytes of these.
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

// nullptr unless the folder holds exactly a width x height picture for `recipe`.
SDL_Texture* textureFromFolder(SDL_Renderer* renderer, const std::string& recipe, int width, int height);

}  // namespace pf
