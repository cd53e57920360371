/*
 * Lays out the two chooser cards and hands their widgets to the selector components. chooserCard
 * builds a canvas with one panel on it, places the picture, lock, arrows and name inside, and
 * returns pointers to them in a Parts; attach copies those into the selector just added to the
 * card's own object. The picture, the name text and the arrow callbacks are not set here: the
 * selectors do that from Start on, so the pointers have to be in place before Start runs.
 */
#include "store/chooser_look.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/ui_factory.h"
#include "store/ring_selector.h"
#include "store/stadium_selector.h"
#include "store/store_pictures.h"

using namespace pf;

namespace {

// Under the screens' pop-up pickers (20) and panels.
constexpr int kCanvasOrder = 5;
// Canvas units: the heights of the caption and name lines, and the side of the square arrow
// buttons.
constexpr float kCaption = 20, kName = 24, kArrow = 36;

// A round gold arrow, as on the rest of the set-up screens.
Button& arrowButton(Transform& parent, const char* name, bool pointsRight, Rect r) {
    Button& b = ui::CreateButton(parent, name, pointsRight ? "\u25B6" : "\u25C0", r);
    // Half the width gives a circle only because both callers pass a square rect. A button whose
    // target graphic is not an Image keeps its default face.
    if (auto* face = dynamic_cast<Image*>(b.targetGraphic.get())) {
        face->color = Color::FromBytes(255, 196, 40);
        face->cornerRadius = r.width / 2;
    }
    // Found by name, so this depends on CreateButton calling its text "<name>.Label"; without a
    // match the label keeps its default style.
    if (Transform* t = b.transform().Find(std::string(name) + ".Label"))
        if (auto* label = t->gameObject().GetComponent<Text>()) {
            label->color = Color::FromBytes(60, 36, 0);
            label->fontSize = r.height * 0.5f;
        }
    return b;
}

struct Parts {
    GameObject* root;
    Image* image;
    GameObject* lock;
    Text* name;
    Button* previous;
    Button* next;
};

Parts chooserCard(const std::string& name, const char* captionKey, const char* captionEnglish, Rect at,
                  float pictureAspect) {
    Canvas& canvas = ui::CreateCanvas(name + "Canvas", kCanvasOrder);
    Panel& card = ui::CreatePanel(canvas.transform(), name, at);
    card.color = Color(0.06f, 0.09f, 0.15f, 0.92f);
    card.cornerRadius = 14;
    Transform& c = card.transform();
    const bool rtl = Localization::IsRightToLeft();
    // A short card drops the caption: the picture says what it is.
    const bool caption = at.height >= 104;
    // Top edge of the picture: 4 on a card without a caption, 24 with one.
    float top = 4;
    if (caption) {
        Text& t = ui::CreateText(c, "Caption", Localization::GetDisplayString("StorePanel", captionKey, captionEnglish),
                                 {8, 2, at.width - 16, kCaption}, 14);
        t.color = Color(1, 1, 1, 0.7f);
        t.rightToLeft = rtl;
        t.wrap = false;
        top += kCaption;
    }
    // The picture takes the height left between caption and name, then gives up width if it would
    // reach the arrows. Each arrow needs its 36, a margin of 6 and a gap of 6. A 200x120 card with
    // aspect 1.6 gets a height of 120 - 24 - 24 - 4 = 68 and a wanted width of 108.8, cut to 200 -
    // 96 = 104.
    const float pictureH = at.height - top - kName - 4;
    float pictureW = pictureH * pictureAspect;
    if (pictureW > at.width - 2 * (kArrow + 12)) pictureW = at.width - 2 * (kArrow + 12);
    const Rect picture{(at.width - pictureW) / 2, top, pictureW, pictureH};
    Image& image = ui::CreateImage(c, "Preview", picture, Color::white());
    image.preserveAspect = true;
    image.raycastTarget = false;

    // Covers exactly the picture's rect. Veil and padlock hang on one object, so a selector shows
    // or hides both with a single SetActive.
    GameObject& lock = ui::CreateObject("Lock", c, picture);
    Image& veil = lock.AddComponent<Image>();
    veil.color = Color(0, 0, 0, 0.5f);
    veil.cornerRadius = 6;
    veil.raycastTarget = false;
    // Measured on the shorter side so the padlock fits either picture shape; in a 104x68 picture
    // it is about 42 wide.
    const float padlock = std::min(pictureH, pictureW) * 0.62f;
    Image& icon = ui::CreateImage(lock.transform(), "Padlock", {(pictureW - padlock) / 2, (pictureH - padlock) / 2, padlock, padlock},
                                  Color::white());
    icon.texture = storePictures::padlock();
    icon.raycastTarget = false;

    const float arrowY = top + (pictureH - kArrow) / 2;
    // Like every other arrow pair of the set-up screens, in either reading direction.
    Button& previous = arrowButton(c, "previous", false, {6, arrowY, kArrow, kArrow});
    Button& next = arrowButton(c, "next", true, {at.width - kArrow - 6, arrowY, kArrow, kArrow});
    Text& label = ui::CreateText(c, "Name", "", {6, at.height - kName - 3, at.width - 12, kName}, 17);
    label.bold = true;
    label.wrap = false;
    return {&card.gameObject(), &image, &lock, &label, &previous, &next};
}

// A template so that each builder gets its own selector type back; both types need these five
// fields under the same names.
template <class Chooser>
Chooser& attach(const Parts& p, Chooser& chooser) {
    chooser.image = p.image;
    chooser.lockIcon = p.lock;
    chooser.nameText = p.name;
    chooser.previousButton = p.previous;
    chooser.nextButton = p.next;
    return chooser;
}

}  // namespace

StadiumSelector& buildStadiumSelector(Rect at) {
    Parts p = chooserCard("StadiumSelector", "CHOOSER_STADIUM", "Stadium", at, 1.6f);
    return attach(p, p.root->AddComponent<StadiumSelector>());
}

RingSelector& buildRingSelector(Rect at) {
    Parts p = chooserCard("RingSelector", "CHOOSER_RING", "Ring", at, 1.0f);
    return attach(p, p.root->AddComponent<RingSelector>());
}
