#pragma once
// Pictures the store draws itself: a stadium's preview from its look, and the small icons of the
// store rows and choosers (coin, padlock, tick). Each is drawn once and shared.
#include <memory>

namespace pf {
class Texture;
}
struct Stadium;

namespace storePictures {

// The stadium seen from above: night sky, stands with the crowd, boards, lights and the pitch.
// Kept on the record (`stadiumTexture`) after the first call.
std::shared_ptr<pf::Texture> stadiumPreview(Stadium& stadium);
std::shared_ptr<pf::Texture> coin();
std::shared_ptr<pf::Texture> padlock();
std::shared_ptr<pf::Texture> tick();

}  // namespace storePictures
