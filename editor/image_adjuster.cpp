/*
 * Lets the user place a picture behind a logo frame and stores the result for one team, league or
 * cup. An OpenPanel function picks the record, Init brings in a picture, and drag, wheel, pinch
 * and the zoom buttons change the shared geometry_, which layoutPicture turns into the rectangle
 * on screen. PrintResult and Save both cut picture_ by geometry_ and merge the cut with
 * resultFrameTexture; the first just shows it, the second hands it to the changes tracker.
 * Failures while loading, cutting, merging or saving are caught, logged and put on the error
 * banner.
 */
#include "editor/image_adjuster.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "catalogue/data_import_manager.h"
#include "catalogue/frame_merge.h"
#include "editor/editor_text.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/rect_transform.h"

using namespace pf;

namespace editor {

namespace {

TeamChangesTracker& store() { return DataImportManager::Instance().getTeamChangesTracker(); }

void rewire(Button* b, std::function<void()> f) {
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(f));
}

float distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void ImageAdjuster::Awake() { current_ = this; }

void ImageAdjuster::OnDestroy() {
    // An adjuster destroyed after a newer one has woken must not clear the newer one's
    // registration.
    if (current_ == this) current_ = nullptr;
}

void ImageAdjuster::Start() {
    rewire(SaveButton, [this] { Save(); });
    rewire(previewButton, [this] { PrintResult(); });
    rewire(close, [this] { Close(); });
}

bool ImageAdjuster::isOpen() const { return panel ? panel->activeInHierarchy() : gameObject().activeInHierarchy(); }

void ImageAdjuster::showBusy(bool on) {
    if (loadingPanel) loadingPanel->SetActive(on);
}

void ImageAdjuster::ShowError(const std::string& text) {
    if (errorPanelManager) errorPanelManager->ShowError(text);
}

void ImageAdjuster::HideError() {
    if (errorPanelManager) errorPanelManager->HideError();
}

void ImageAdjuster::open(std::shared_ptr<Texture> currentLogo, std::function<void()> changed) {
    onChange = std::move(changed);
    if (resultImage) resultImage->texture = std::move(currentLogo);
    // With the last picture dropped, Save fails until Init has run again, so a picture imported
    // for one record is not stored for the next.
    picture_ = nullptr;
    if (sourceImage) {
        sourceImage->texture = nullptr;
        sourceImage->gameObject().SetActive(false);
    }
    HideError();
    showBusy(false);
    if (panel) panel->SetActive(true);
}

void ImageAdjuster::OpenPanelTeam(std::shared_ptr<TeamObject> t, std::function<void()> changed) {
    // A null record leaves the panel and its present target as they were. Otherwise the other two
    // targets are cleared, because Save takes the first one that is set, in the order team,
    // league, cup.
    if (!t) return;
    team = std::move(t);
    league = nullptr;
    cup = nullptr;
    open(team->getTeamIcon(false, nullptr), std::move(changed));
}

void ImageAdjuster::OpenPanelLeague(std::shared_ptr<LeagueObject> l, std::function<void()> changed) {
    if (!l) return;
    team = nullptr;
    league = std::move(l);
    cup = nullptr;
    open(league->getLeagueIcon(), std::move(changed));
}

void ImageAdjuster::OpenPanelCup(std::shared_ptr<Cup32Teams> c, std::function<void()> changed) {
    if (!c) return;
    team = nullptr;
    league = nullptr;
    cup = std::move(c);
    open(cup->getCupIcon(), std::move(changed));
}

void ImageAdjuster::applyBackronudColor(Texture& texture) { whitenTransparent(texture); }

void ImageAdjuster::Init(std::shared_ptr<Texture> sourceTexture) {
    showBusy(false);
    try {
        // Thrown before the picture or geometry changes, so a bad import leaves the earlier ones
        // in place.
        if (!sourceTexture || sourceTexture->width() <= 0 || sourceTexture->height() <= 0)
            throw std::runtime_error("the picture is empty");
        // This rewrites the caller's texture in place. Running it again on the same texture, as a
        // second tap on a search tile does, finds no pixel with alpha 0 and changes no colour.
        applyBackronudColor(*sourceTexture);
        const Vector2 size = fittedSize(sourceTexture->width(), sourceTexture->height());
        geometry_.width = size.x;
        geometry_.height = size.y;
        geometry_.viewWidth = geometry_.viewHeight = float(kLogoSize);
        picture_ = std::move(sourceTexture);
        if (sourceImage) {
            sourceImage->texture = picture_;
            sourceImage->gameObject().SetActive(true);
        }
        layoutPicture();
    } catch (const std::exception& e) {
        log::error(std::string("Error initializing texture: ") + e.what());
        ShowError(tr("ERROR_INIT") + e.what());
    }
}

void ImageAdjuster::layoutPicture() {
    if (!imageRect) return;
    // k turns logo units into canvas units: with viewSide 440 it is 0.55. An 800x450 picture at
    // scale 1 and no offset then gets left 0, top (400 - 225) * 0.55 = 96.25, width 440 and height
    // 247.5.
    const float k = viewSide / float(kLogoSize);
    const float w = geometry_.width * geometry_.scaleX, h = geometry_.height * geometry_.scaleY;
    imageRect->setRect((geometry_.viewWidth / 2 + geometry_.x0 - w / 2) * k,
                       (geometry_.viewHeight / 2 + geometry_.y0 - h / 2) * k, w * k, h * k);
}

void ImageAdjuster::AdjustZoom(float increment) {
    // Both axes take the same scale, so proportions hold. x0 and y0 place the picture's centre, so
    // it grows and shrinks about that point.
    const float s = zoomedScale(geometry_.scaleX, increment, minScale, maxScale);
    geometry_.scaleX = geometry_.scaleY = s;
    layoutPicture();
}

// OnDrag measures from this point, so a press has to set it before the first drag event; otherwise
// the picture would jump by the distance from where the last drag ended.
void ImageAdjuster::OnPointerDown(const PointerEventData& e) { lastMousePosition_ = e.position; }

void ImageAdjuster::OnDrag(const PointerEventData& e) {
    if (viewSide <= 0) return;
    // Pointer movement is in canvas units; the picture moves in logo units.
    const float perUnit = float(kLogoSize) / viewSide;
    // At viewSide 440 one canvas unit is 800 / 440 = 1.82 logo units, so dragging by 11 moves the
    // picture by 20.
    geometry_.x0 += (e.position.x - lastMousePosition_.x) * perUnit;
    geometry_.y0 += (e.position.y - lastMousePosition_.y) * perUnit;
    lastMousePosition_ = e.position;
    layoutPicture();
}

bool ImageAdjuster::OnScroll(const PointerEventData& e) {
    if (e.scrollDelta.y == 0) return false;
    AdjustZoom(e.scrollDelta.y * zoomSpeed);
    return true;
}

void ImageAdjuster::Update() {
    if (!isOpen() || Input::touchCount() != 2) return;
    const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    const float now = distance(a.position, b.position);
    // Taking each finger's movement off its position gives the previous gap, so no pinch state has
    // to be kept. A gap growing from 200 to 210 adds 10 * 0.05 = 0.5 to the scale.
    const float before = distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    if (now != before) AdjustZoom((now - before) * zoomSpeed);
}

std::shared_ptr<Texture> ImageAdjuster::ExtractAdjustedImage() {
    try {
        if (!picture_) throw std::runtime_error("no picture was imported");
        return extractAdjusted(*picture_, geometry_);
    } catch (const std::exception& e) {
        log::error(std::string("Error extracting adjusted image: ") + e.what());
        ShowError(tr("ERROR_EXTRACT") + e.what());
    }
    return nullptr;
}

std::shared_ptr<Texture> ImageAdjuster::mergeTexture(const std::shared_ptr<Texture>& extracted,
                                                     const std::shared_ptr<Texture>& frame) {
    try {
        return FrameMerge::merge(extracted, frame, kLogoSize);
    } catch (const std::exception& e) {
        log::error(std::string("Error merging textures: ") + e.what());
        ShowError(tr("ERROR_MERGE") + e.what());
    }
    return nullptr;
}

void ImageAdjuster::PrintResult() {
    try {
        auto extracted = ExtractAdjustedImage();
        // The helper has already logged and shown the reason, so the preview just ends.
        if (!extracted) return;
        auto merged = mergeTexture(extracted, resultFrameTexture);
        if (!merged) return;
        if (resultImage) resultImage->texture = std::move(merged);
    } catch (const std::exception& e) {
        log::error(std::string("Error printing result: ") + e.what());
        ShowError(tr("ERROR_PRINT") + e.what());
    }
}

void ImageAdjuster::Save() {
    showBusy(true);
    HideError();
    try {
        auto extracted = ExtractAdjustedImage();
        // The helpers report a failure and return null; throwing sends Save to its own handler,
        // which takes the busy overlay off and puts ERROR_SAVE in the banner over the helper's
        // message. The panel stays open.
        if (!extracted) throw std::runtime_error("there is no picture to cut");
        auto merged = mergeTexture(extracted, resultFrameTexture);
        if (!merged) throw std::runtime_error("the picture could not be framed");
        // The record's cached pictures go, so every view decodes the new logo.
        if (team) {
            // The change is stored before the cached pictures are dropped: if storing throws, the
            // record keeps them.
            store().AddTextureLogoChange(team->teamId, *merged);
            team->teamTexture = nullptr;
            team->maskTexture = nullptr;
        } else if (league) {
            store().AddLeagueTextureLogoChange(league->leagueId, *merged);
            league->leagueTexture = nullptr;
        } else if (cup) {
            store().AddCupTextureLogoChange(cup->cupId, *merged);
            cup->cupTexture = nullptr;
        } else {
            throw std::runtime_error("no team, league or cup is open");
        }
        // Called after the cached pictures are gone, so a caller that redraws from here asks the
        // record for its logo anew.
        if (onChange) onChange();
        showBusy(false);
        Close();
    } catch (const std::exception& e) {
        showBusy(false);
        log::error(std::string("Error saving image: ") + e.what());
        ShowError(tr("ERROR_SAVE") + e.what());
    }
}

void ImageAdjuster::Close() {
    showBusy(false);
    HideError();
    if (panel) panel->SetActive(false);
}

nlohmann::json ImageAdjuster::state() const {
    nlohmann::json target = nullptr;
    // nlohmann reads a braced pair with a string first as key and value, so the target becomes an
    // object such as team: 12. It stays null while no record has been opened.
    if (team) target = {{"team", team->teamId}};
    else if (league) target = {{"league", league->leagueId}};
    else if (cup) target = {{"cup", cup->cupId}};
    nlohmann::json s{{"open", isOpen()},
                     {"target", target},
                     {"picture", picture_ ? nlohmann::json{{"width", picture_->width()}, {"height", picture_->height()}}
                                          : nlohmann::json(nullptr)},
                     {"width", geometry_.width},
                     {"height", geometry_.height},
                     {"scale", geometry_.scaleX},
                     {"x", geometry_.x0},
                     {"y", geometry_.y0},
                     {"busy", loadingPanel && loadingPanel->activeSelf()},
                     {"error", errorPanelManager && errorPanelManager->shown() ? nlohmann::json(errorPanelManager->message())
                                                                                : nlohmann::json(nullptr)}};
    return s;
}

// ---- zoom buttons ---------------------------------------------------------------------------

void ZoomController::Start() {
    if (ZoomInButton) ZoomInButton->onClick.AddListener([this] {
            if (imageAdjuster) imageAdjuster->AdjustZoom(zoomAmount);
        });
    if (ZoomOutButton) ZoomOutButton->onClick.AddListener([this] {
            if (imageAdjuster) imageAdjuster->AdjustZoom(-zoomAmount);
        });
}

void ZoomController::Update() {
    isZoomingIn = ZoomInButton && ZoomInButton->isPressed();
    isZoomingOut = ZoomOutButton && ZoomOutButton->isPressed();
    if (!imageAdjuster) return;
    // Multiplying by the frame time keeps the speed independent of the frame rate: holding for
    // half a second adds 0.07 * 0.5 = 0.035. Zooming in wins when both buttons are held.
    if (isZoomingIn) imageAdjuster->AdjustZoom(zoomAmount * Time::deltaTime());
    else if (isZoomingOut) imageAdjuster->AdjustZoom(-zoomAmount * Time::deltaTime());
}

}  // namespace editor
