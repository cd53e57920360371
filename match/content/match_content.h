#pragma once
// Art of the match scene: the stadium around the pitch, the pitch surface, the score board,
// the shot-clock bars, the goal banner and the five result pictures. Everything is generated
// in code; textures are made once per run and shared by later matches.
//
// Draw order (SpriteRenderer/ShapeRenderer sortingLayer): the ground art uses negative layers
// (backdrop -100 up to the goal posts -40), so units and ball on layer 0 and above draw over
// it; the score board uses 100 and the banner 200.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/global_game_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pf {
class Texture;
class WorldText;
class SpriteRenderer;
}  // namespace pf

namespace match_content {

namespace layers {
inline constexpr int kBackdrop = -100;
inline constexpr int kStands = -90;
inline constexpr int kBoards = -80;
inline constexpr int kApron = -70;
inline constexpr int kPitch = -60;
inline constexpr int kNets = -50;
inline constexpr int kGoalPosts = -40;
inline constexpr int kHud = 100;
inline constexpr int kBanner = 200;
}  // namespace layers

// What tells one stadium from another: the stands' concrete and seats, the crowd's colours, the
// night behind the stands, the floodlights and which boards lead. `key` names the look; its
// pictures are made once per run.
struct StadiumStyle {
    std::string key = "default";
    pf::Color backdrop = pf::Color::FromBytes(18, 22, 28);
    pf::Color stepLight = pf::Color::FromBytes(58, 63, 72), stepDark = pf::Color::FromBytes(50, 55, 64);
    pf::Color stepLip = pf::Color::FromBytes(92, 98, 108);
    pf::Color seat = pf::Color::FromBytes(36, 70, 120);
    pf::Color homeShirt = pf::Color::FromBytes(52, 120, 220), awayShirt = pf::Color::FromBytes(218, 70, 64);
    pf::Color floodlight = {1, 0.95f, 0.8f, 0.2f};
    int firstBoard = 0;
    uint32_t seed = 0;
};

// Stands with the crowd, advertising boards and both goal nets with their posts, under a root
// object "Stadium" (returned; "Stadium-KEY" for another look). The nets lie behind the goal
// lines, kGoalDepth deep.
pf::GameObject& buildStadium(pf::Transform* parent = nullptr);
pf::GameObject& buildStadium(const StadiumStyle& style, pf::Transform* parent = nullptr);

// The look's picture laid on the pitch rectangle (object "PitchSurface", returned), over a
// strip of matching ground that reaches the boards. Without a picture only the ground is made.
pf::GameObject& buildPitchSurface(const FieldObject& look, pf::Transform* parent = nullptr);

// The "GOAL!" banner, 14 x 4 world units, one sprite centred on its object. It reads the same
// when turned 180 degrees about y (the renderers turn sprites by z only, and it has no
// off-centre children), so the controller may create it as it likes.
pf::Prefab goalBannerPrefab();

// Result pictures, 512 x 512 with transparent corners, in this order: 0 "YOU WIN", 1 "YOU LOSE",
// 2 "PLAYER 1 WINS", 3 "PLAYER 2 WINS", 4 "DRAW".
std::vector<std::shared_ptr<pf::Texture>> makeStatusPictures();
inline constexpr int kStatusPictureCount = 5;
// One of them, painted the first time it is asked for (nullptr outside 0..4).
std::shared_ptr<pf::Texture> statusPicture(int index);

// Where a shot-clock bar goes: its left end (centre of its height) and its full size.
struct HudBarSlot {
    pf::Vector3 leftEnd;
    float length = 0;
    float height = 0;
};

// The score board plate at the top centre, with its texts made and styled (empty strings until
// the controller fills them) and image objects for the logos and flags (sprites without a
// texture until one is set). The online player tags start hidden.
struct HudFrame {
    pf::GameObject* root = nullptr;  // "ScoreBoard"
    pf::WorldText* teamAName = nullptr;
    pf::WorldText* teamBName = nullptr;
    pf::WorldText* scoreA = nullptr;
    pf::WorldText* scoreB = nullptr;
    pf::WorldText* clock = nullptr;
    pf::SpriteRenderer* logoA = nullptr;
    pf::SpriteRenderer* logoB = nullptr;
    // Online only: the two players' names and flags on tags beside the board.
    pf::GameObject* player1Tag = nullptr;
    pf::GameObject* player2Tag = nullptr;
    pf::WorldText* player1Name = nullptr;
    pf::WorldText* player2Name = nullptr;
    pf::SpriteRenderer* player1Flag = nullptr;
    pf::SpriteRenderer* player2Flag = nullptr;
    // The shot-clock bar troughs under the team names (A left, B right).
    HudBarSlot barA, barB;
    // Room for a team name, world units; see fitText.
    float nameWidth = 0;
};
HudFrame buildHudFrame(pf::Transform* parent = nullptr);

// A wider clock tab (`halfWidth` world units either side of the centre) on the score board
// ("ScoreBoard", from buildHudFrame), for a caption longer than the clock. Returns the room for
// the clock's text, world units.
float widenClockTab(pf::GameObject& scoreBoard, float halfWidth);

// Shrinks the text's font (never grows it) so its current string fits `maxWidth` world units.
void fitText(pf::WorldText& text, float maxWidth);

// Side colours of the shot-clock bars.
inline constexpr pf::Color kBarColorA{0.25f, 0.72f, 1.0f, 1};
inline constexpr pf::Color kBarColorB{1.0f, 0.45f, 0.25f, 1};

// A shot-clock bar filling `slot`, pivoted at its left end: the controller sets its local x
// scale from 1 (full) to 0 (empty) and it shrinks towards the left.
pf::GameObject& buildTimeBar(pf::Transform* parent, const HudBarSlot& slot, pf::Color color, const std::string& name = "TimeBar");

// A team's colours as its badge shows them: the main one and the one beside it.
struct TeamColours {
    pf::Color primary, secondary;
};
// Read from the badge's opaque, vivid pixels (white, greys and black are its ink, not its
// colours); a badge without colour gives a dark main colour and white.
TeamColours badgeColours(const pf::Texture& badge);
// True when the two would be hard to tell apart across the pitch.
bool coloursClash(pf::Color a, pf::Color b);
// The colours a side wears against a rival: its own, else swapped, else white (or dark) with
// its colour as the band.
TeamColours awayColours(const TeamColours& own, const TeamColours& rival);

// A unit's look, kUnitDiscPixels square, drawn at the disc's diameter: a disc in the team's
// main colour with a band of the other one and a light rim, the crest fitted inside the inner
// circle whatever its shape. Supersampled; made once per crest and colours.
inline constexpr int kUnitDiscPixels = 128;
std::shared_ptr<pf::Texture> unitDiscArt(const std::shared_ptr<pf::Texture>& crest, const TeamColours& colours);

}  // namespace match_content
