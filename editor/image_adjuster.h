#pragma once
// The logo panel: the imported picture is moved and zoomed behind a fixed frame, and saving stores
// what shows through the frame, merged with it, as the logo of one team, league or cup.
//
// The panel's geometry is kept in logo units (the frame is 800 units across, one unit per logo
// pixel); the view on screen is smaller, and `view` says how large it is drawn.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "editor/error_panel.h"
#include "editor/logo_geometry.h"
#include "platform/core/component.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_factory.h"

namespace editor {

class ImageAdjuster : public pf::Component, public pf::IPointerHandler {
public:
    pf::RectTransform* imageRect = nullptr;  // the picture's rectangle inside the view
    pf::Image* sourceImage = nullptr;
    pf::Image* resultImage = nullptr;
    pf::Button* SaveButton = nullptr;
    pf::Button* restoreButton = nullptr;  // present, not wired
    pf::Button* previewButton = nullptr;  // runs PrintResult()
    pf::Button* close = nullptr;
    // 800x800: key green outside the badge, clear where the picture shows, the border opaque.
    std::shared_ptr<pf::Texture> resultFrameTexture;
    float zoomSpeed = 0.05f;  // scale per wheel notch, and per pixel of pinch
    float minScale = 0.5f;
    float maxScale = 2;
    ErrorPanelManager* errorPanelManager = nullptr;
    pf::GameObject* loadingPanel = nullptr;
    pf::GameObject* panel = nullptr;  // shown and hidden as a whole
    float viewSide = 400;             // canvas units the 800 logo units are drawn in

    std::shared_ptr<TeamObject> team;
    std::shared_ptr<LeagueObject> league;
    std::shared_ptr<Cup32Teams> cup;
    std::function<void()> onChange;
    bool isZoomingIn = false, isZoomingOut = false;  // never set

    void OpenPanelTeam(std::shared_ptr<TeamObject> team, std::function<void()> onChange);
    void OpenPanelLeague(std::shared_ptr<LeagueObject> league, std::function<void()> onChange);
    void OpenPanelCup(std::shared_ptr<Cup32Teams> cup, std::function<void()> onChange);
    void Init(std::shared_ptr<pf::Texture> sourceTexture);
    void AdjustZoom(float increment);
    // nullptr (with the banner) when there is nothing to cut.
    std::shared_ptr<pf::Texture> ExtractAdjustedImage();
    std::shared_ptr<pf::Texture> mergeTexture(const std::shared_ptr<pf::Texture>& extracted,
                                              const std::shared_ptr<pf::Texture>& frame);
    void Save();
    void PrintResult();
    void Close();
    void applyBackronudColor(pf::Texture& texture);

    void showBusy(bool on);
    void ShowError(const std::string& text);
    void HideError();
    bool isOpen() const;

    void OnPointerDown(const pf::PointerEventData& e) override;
    void OnDrag(const pf::PointerEventData& e) override;
    bool OnScroll(const pf::PointerEventData& e) override;

    const AdjusterGeometry& geometry() const { return geometry_; }
    const std::shared_ptr<pf::Texture>& picture() const { return picture_; }
    // "print state logopanel".
    nlohmann::json state() const;
    static ImageAdjuster* current() { return current_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void open(std::shared_ptr<pf::Texture> currentLogo, std::function<void()> changed);
    void layoutPicture();
    AdjusterGeometry geometry_;
    std::shared_ptr<pf::Texture> picture_;
    pf::Vector2 lastMousePosition_;
    static inline ImageAdjuster* current_ = nullptr;
};

// The zoom buttons: a click zooms one step, holding zooms on at zoomAmount per second.
class ZoomController : public pf::Component {
public:
    pf::Button* ZoomInButton = nullptr;
    pf::Button* ZoomOutButton = nullptr;
    ImageAdjuster* imageAdjuster = nullptr;
    float zoomAmount = 0.07f;
    float minScale = 0.1f, maxScale = 3;  // not used: the adjuster's own limits apply
    bool isZoomingIn = false, isZoomingOut = false;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace editor
