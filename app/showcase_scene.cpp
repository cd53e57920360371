/*
 * Builds a self-running demo: a walled table with six discs that are pushed at intervals, and
 * beside it a panel of sample widgets. buildShowcaseScene settles the language first, because both
 * the label texts and the side the panel stands on depend on it. The world and the interface share
 * no state; the discs are found by their tag, not through stored pointers.
 */
#include "app/showcase_scene.h"

#include <string>

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/ui_factory.h"

namespace pitchflick {

using namespace pf;

namespace {

// Called like a function with a key from the "Showcase" table. The direction is fixed when the
// object is made, so a later language change does not move the panel.
struct Labels {
    bool rtl = false;
    std::string operator()(const char* key) const {
        return Localization::GetLocalizedString("Showcase", key);
    }
};

// Discs that keep knocking each other about, so the engine has something to move.
struct Agitator : Component {
    // Seconds left until the next push. It starts at 1 so that the scene soon moves; after that
    // the pushes are about 2.5 seconds apart.
    float next = 1;
    void Update() override {
        next -= Time::deltaTime();
        if (next > 0) return;
        next = 2.5f;
        for (GameObject* d : GameObject::FindGameObjectsWithTag("ShowcaseDisc"))
            if (auto* rb = d->GetComponent<Rigidbody>())
                rb->AddForce({Random::Range(-30.0f, 30.0f), Random::Range(-30.0f, 30.0f), 0}, ForceMode::Impulse);
    }
};

void buildWorld() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10.5f});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 9.0f;
    camera.backgroundColor = Color::FromBytes(22, 92, 52);

    GameObject& field = GameObject::Create("Field");
    auto& lines = field.AddComponent<ShapeRenderer>();
    lines.kind = ShapeKind::RoundedRect;
    lines.size = {30, 16};
    lines.cornerRadius = 0.6f;
    lines.color = Color::FromBytes(30, 122, 66);
    lines.sortingOrder = -10;

    // Walls round the table.
    struct Wall { const char* name; Vector3 pos; Vector3 size; };
    // The inner faces meet the edges of the 30 by 16 field: the top wall is centred at 8.25 and
    // 0.5 thick, so its face lies at y = 8, and the left wall's face lies at x = -15. The lengths
    // of 31 and 17 make the walls overlap at the corners, leaving no gap for a disc.
    for (Wall w : {Wall{"WallTop", {0, 8.25f, 0}, {31, 0.5f, 1}}, Wall{"WallBottom", {0, -8.25f, 0}, {31, 0.5f, 1}},
                   Wall{"WallLeft", {-15.25f, 0, 0}, {0.5f, 17, 1}}, Wall{"WallRight", {15.25f, 0, 0}, {0.5f, 17, 1}}}) {
        GameObject& go = GameObject::Create(w.name);
        go.transform().setPosition(w.pos);
        auto& box = go.AddComponent<BoxCollider>();
        box.setSize(w.size);
        box.setBounciness(0.7f);
    }

    for (int i = 0; i < 6; ++i) {
        GameObject& disc = GameObject::Create("Disc-" + std::to_string(i + 1));
        disc.setTag("ShowcaseDisc");
        // Places the discs 4 apart in two staggered rows: disc 0 at (-10, -2.5), disc 1 at (-6,
        // 2.5), and disc 5 at (10, 2.5). The same odd-even test picks the colour, so each row has
        // one colour.
        disc.transform().setPosition({-10.0f + 4.0f * i, (i % 2 ? 2.5f : -2.5f), -0.5f});
        auto& body = disc.AddComponent<Rigidbody>();
        body.setMass(4);
        body.setDrag(1.2f);
        auto& col = disc.AddComponent<CircleCollider>();
        // The collider's radius must match the radius of the fill and the rim, or discs would
        // appear to overlap or to bounce before touching.
        col.setRadius(0.9f);
        col.setBounciness(0.5f);
        auto& look = disc.AddComponent<ShapeRenderer>();
        look.radius = 0.9f;
        look.color = i % 2 ? Color::FromBytes(220, 60, 60) : Color::FromBytes(50, 110, 230);
        // The rim is a child of the disc, so it follows the body without needing one of its own.
        auto& rim = GameObject::Create("Rim", &disc.transform()).AddComponent<ShapeRenderer>();
        rim.kind = ShapeKind::Ring;
        rim.radius = 0.9f;
        rim.thickness = 0.12f;
        rim.color = Color::white();
        rim.sortingOrder = 1;
    }
    GameObject::Create("Agitator").AddComponent<Agitator>();
}

void buildInterface(const Labels& t) {
    Canvas& canvas = ui::CreateCanvas("ShowcaseCanvas");
    Transform& root = canvas.transform();
    // Leaves 40 units to the screen's edge on either side: left to right, 820 + 420 ends at 1240
    // of 1280. The widgets inside span the panel's width less 24 at each edge, so their places
    // need no mirroring.
    Panel& panel = ui::CreatePanel(root, "Panel", {t.rtl ? 40.0f : 820.0f, 40, 420, 640});
    Transform& p = panel.transform();
    TextAlign side = t.rtl ? TextAlign::MiddleRight : TextAlign::MiddleLeft;

    ui::CreateText(p, "Title", t("TITLE"), {24, 16, 372, 56}, 34, side).bold = true;
    ui::CreateButton(p, "PlayButton", t("PLAY"), {24, 88, 372, 60});
    ui::CreateToggle(p, "SoundToggle", t("SOUND"), {24, 164, 372, 44}, true);
    auto& field = ui::CreateInputField(p, "NameField", t("NAME"), {24, 224, 372, 52});
    field.characterLimit = 16;
    ui::CreateDropdown(p, "DurationDropdown", {t("ONE_MINUTE"), t("THREE_MINUTES"), t("FIVE_MINUTES")},
                       {24, 292, 372, 52});
    ScrollRect& list = ui::CreateScrollView(p, "TeamList", {24, 360, 372, 256});
    Transform& content = list.content->transform();
    // The group stacks the buttons, which is why they are all created at 0, 0. Twelve of 44 with
    // eleven gaps of 6 need 594 units against the view's 256, so the list has something to scroll.
    auto& layout = content.gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 6;
    layout.fitHeight = true;
    for (int i = 1; i <= 12; ++i)
        ui::CreateButton(content, "Team-" + std::to_string(i), t("TEAM") + " " + std::to_string(i), {0, 0, 372, 44});
}

}  // namespace

void buildShowcaseScene() {
    // With nothing stored the code is "en". If no locale matches the stored code, the current
    // selection stays and the panel is laid out left to right.
    const Locale* chosen = Localization::FindLocale(PlayerPrefs::GetString("language2", "en"));
    if (chosen) Localization::SetSelectedLocale(*chosen);
    Labels labels{chosen && chosen->code == "ar"};
    buildWorld();
    buildInterface(labels);
}

}  // namespace pitchflick
