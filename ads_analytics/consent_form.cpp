/*
 * Builds the consent dialog on its own canvas and reports back once when it closes. The two entry
 * points check the consent status and whether a form is already up, store the caller's callback in
 * the single OpenForm record, then call build(). A choice button stores the consent and then calls
 * dismiss(), which takes the form down and runs the callback. The close and reset buttons exist in
 * the privacy options variant and dismiss without storing anything; what a reset does is up to
 * whoever listens to that button.
 */
#include "ads_analytics/consent_form.h"

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/ui_factory.h"

using namespace pf;

namespace {

constexpr int kCanvasOrder = 300;  // over every screen and over an advert
// Both cards are centred on the 1280 x 720 backdrop: 250 + 780 / 2 is 640, and 90 + 540 / 2 and 60
// + 600 / 2 are both 360. They share a width, so the rows fit either one.
constexpr Rect kCard{250, 90, 780, 540};
// The privacy options add a row for the reset button.
constexpr Rect kOptionsCard{250, 60, 780, 600};

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Ads", key, english); }

// The one form that can be open. `canvas` decides whether it is showing; the callback is held
// until dismiss() takes it.
struct OpenForm {
    GameObject::Ref canvas;
    ConsentForm::Dismissed onDismissed;
    Button* reset = nullptr;
};
OpenForm& open() {
    static OpenForm form;
    return form;
}

void dismiss(std::optional<FormError> error) {
    OpenForm& f = open();
    // The reference may already be empty when the canvas has gone some other way; the callback
    // still has to run.
    if (GameObject* c = f.canvas.get()) GameObject::Destroy(c);
    f.canvas = {};
    f.reset = nullptr;
    // The callback is moved out and the record emptied before it runs, so it sees no form showing
    // and may open another one, whose own callback is then not overwritten.
    auto done = std::move(f.onDismissed);
    f.onDismissed = nullptr;
    if (done) done(std::move(error));
}

void setLabel(Button& b, const std::string& text, bool rtl) {
    // The label is a child named after its button, as in "reset.Label". A button without such a
    // child is left as it is.
    if (Transform* t = b.transform().Find(b.gameObject().name() + ".Label"))
        if (auto* label = t->gameObject().GetComponent<Text>()) {
            label->text = text;
            label->rightToLeft = rtl;
        }
}

Text& line(Transform& parent, const char* name, const std::string& text, Rect r, float size, bool rtl) {
    Text& t = ui::CreateText(parent, name, text, r, size);
    t.rightToLeft = rtl;
    return t;
}

void build(bool privacyOptions) {
    if (GameObject* old = open().canvas.get()) GameObject::Destroy(old);
    const bool rtl = Localization::IsRightToLeft();
    Canvas& canvas = ui::CreateCanvas("ConsentCanvas", kCanvasOrder);
    // The form is kept through a scene change, so a pending question is not lost with the screen
    // under it.
    GameObject::DontDestroyOnLoad(&canvas.gameObject());
    open().canvas = canvas.gameObject().ref();

    // The dim backdrop takes every press, so nothing behind the form is reached while it is up.
    Panel& shade = ui::CreatePanel(canvas.transform(), "ConsentForm", {0, 0, 1280, 720});
    shade.color = Color(0.02f, 0.03f, 0.06f, 0.72f);
    shade.cornerRadius = 0;
    const Rect cardRect = privacyOptions ? kOptionsCard : kCard;
    Panel& card = ui::CreatePanel(shade.transform(), "Card", cardRect);
    card.color = Color(0.08f, 0.11f, 0.17f, 0.98f);
    card.shadowOffset = 8;
    Image& band = ui::CreateImage(card.transform(), "Band", {kCard.width / 2 - 80, 84, 160, 4}, Color::FromBytes(40, 200, 120));
    // Decoration that should not catch presses.
    band.raycastTarget = false;
    band.cornerRadius = 2;
    Text& title = line(card.transform(), "Title", tr("CONSENT_TITLE", "Adverts in Pitchflick"), {40, 24, 700, 56}, 36,
                       rtl);
    title.bold = true;
    Text& body = line(card.transform(), "Body", tr("CONSENT_BODY", ""), {50, 100, 680, 124}, 21, rtl);
    body.color = Color::FromBytes(208, 216, 228);

    const AdsConsent current = ConsentInformation::consent();
    // consent() reads None both for a stored "none" and for no choice at all. This tells them
    // apart, so "No adverts" is not ticked for a player who has never chosen.
    const bool chosen = ConsentInformation::storedValue() != "unset";
    struct Choice { AdsConsent value; const char* key; const char* english; };
    const Choice choices[] = {
        {AdsConsent::Personalised, "CONSENT_PERSONALISED", "Personalised adverts"},
        {AdsConsent::NonPersonalised, "CONSENT_NON_PERSONALISED", "Adverts, not personalised"},
        {AdsConsent::None, "CONSENT_NONE", "No adverts"},
    };
    // Rows start at 236, 316 and 396; the last ends at 462, just above the note at 472.
    float y = 236;
    for (const Choice& c : choices) {
        // The button is named after the stored value, such as "non_personalised", whatever the
        // language. It starts without text because setLabel() also sets the reading direction.
        Button& b = ui::CreateButton(card.transform(), ConsentInformation::name(c.value), "", {90, y, 600, 66});
        std::string label = tr(c.key, c.english);
        const bool isCurrent = privacyOptions && chosen && c.value == current;
        if (isCurrent) label = "\u2713 " + label;
        setLabel(b, label, rtl);
        if (auto* img = b.gameObject().GetComponent<Image>())
            img->color = isCurrent ? Color::FromBytes(40, 170, 105) : Color::FromBytes(38, 110, 220);
        // Copied for the listener, since `choices` is gone by the time a button is pressed.
        const AdsConsent value = c.value;
        b.onClick.AddListener([value] {
            // Stored first, so the new choice is in force when the dismissal callback runs.
            ConsentInformation::store(value);
            dismiss(std::nullopt);
        });
        y += 80;
    }
    Text& note = line(card.transform(), "Note", tr("CONSENT_NOTE", ""), {50, 472, 680, 44}, 18, rtl);
    note.color = Color::FromBytes(160, 170, 186);

    if (privacyOptions) {
        Button& reset = ui::CreateButton(card.transform(), "reset", "", {190, 530, 400, 48});
        setLabel(reset, tr("CONSENT_RESET", "Ask me again at the next start"), rtl);
        if (auto* img = reset.gameObject().GetComponent<Image>()) img->color = Color::FromBytes(70, 78, 96);
        // Recorded before the hook below runs, so resetButton() already returns the button there.
        open().reset = &reset;
        // Reading-end corner, as the game's other panels place it.
        Button& close = ui::CreateButton(card.transform(), "close", "X", {rtl ? 14.0f : kCard.width - 70, 16, 56, 56});
        close.onClick.AddListener([] { dismiss(std::nullopt); });
        // The hook comes before the dismissing listener is added, so a listener it attaches is
        // registered ahead of that one.
        if (ConsentForm::onResetButtonBuilt) ConsentForm::onResetButtonBuilt(reset);
        reset.onClick.AddListener([] { dismiss(std::nullopt); });
    }
}

}  // namespace

void ConsentForm::LoadAndShowConsentFormIfRequired(Dismissed onDismissed) {
    // Unknown counts as not required too, so ConsentInformation::Update() has to run first for the
    // form to appear.
    if (ConsentInformation::status() != ConsentStatus::Required) {
        if (onDismissed) onDismissed(std::nullopt);
        return;
    }
    if (isShowing()) {
        // One form at a time: the later caller is told the form could not be shown.
        if (onDismissed) onDismissed(FormError{2, "a consent form is already showing"});
        return;
    }
    // Stored only after the check above; otherwise a second caller would replace the callback of
    // the form on screen.
    open().onDismissed = std::move(onDismissed);
    build(false);
}

void ConsentForm::ShowPrivacyOptionsForm(Dismissed onDismissed) {
    if (isShowing()) {
        if (onDismissed) onDismissed(FormError{2, "a consent form is already showing"});
        return;
    }
    // This fails until ConsentInformation::Update(), store() or Reset() has moved the status away
    // from Unknown.
    if (ConsentInformation::PrivacyOptionsRequirementStatus() != PrivacyOptionsRequirement::Required) {
        if (onDismissed) onDismissed(FormError{3, "privacy options are not available yet"});
        return;
    }
    open().onDismissed = std::move(onDismissed);
    build(true);
}

bool ConsentForm::isShowing() { return open().canvas.get() != nullptr; }

// Tied to isShowing(), so a button is not handed out once its canvas is gone.
Button* ConsentForm::resetButton() { return isShowing() ? open().reset : nullptr; }
