#pragma once
// Textures the software renderer keeps in the cache folder between runs: filled from a picture
// the folder holds, read straight into the texture's own pixels (a first frame reads several
// megabytes of these), and kept there from the render target they were painted into.
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

// nullptr unless the folder holds exactly a width x height picture for `recipe`.
SDL_Texture* textureFromFolder(SDL_Renderer* renderer, const std::string& recipe, int width, int height);

// Keeps the renderer's current target, width x height, in the folder under `recipe` (nothing
// without a folder). Reading pixels back stalls a GPU, once per picture.
void keepTargetInFolder(SDL_Renderer* renderer, const std::string& recipe, int width, int height, const char* name);

}  // namespace pf
