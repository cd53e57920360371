/*
 * Builds the logo panel's widget tree and connects its parts. buildLogoPanel puts ImageAdjuster,
 * ZoomController, URLImportManager and ImageSearchImport on one view object inside a card, and
 * gives both importers the same adjuster, error banner and busy overlay. Picture files come
 * through a separate popup made by buildPictureBrowser, which is handed the adjuster too.
 * Components hold their widgets as plain pointers, so the widgets must exist for as long as they
 * are used. Both popups start hidden.
 */
#include "editor/logo_panel_builder.h"

#include "catalogue/frame_merge.h"
#include "editor/editor_text.h"
#include "editor/editor_widgets.h"
#include "editor/error_panel.h"
#include "editor/image_adjuster.h"
#include "editor/picture_browser.h"
#include "editor/url_import.h"
#include "menus/menu_look.h"
#include "platform/files/assets.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
using namespace editor::widgets;
namespace mlk = menus::look;

namespace editor {

namespace {

constexpr float kViewSide = 440;
constexpr float kTileCell = 124;
// Popups over the editor are opaque: the rows behind would show through the lighter card.
constexpr Color kPopupCard = Color(0.06f, 0.09f, 0.15f, 1);

// The frame as the player sees it over the picture: the cut-away part darkened, not green.
std::shared_ptr<Texture> displayFrame(const std::shared_ptr<Texture>& frame) {
    // A null frame gives a null overlay. Otherwise the copy is for display alone; the original,
    // key colour included, remains the one that mergeTexture is given.
    if (!frame) return nullptr;
    auto shown = Texture::Create(frame->width(), frame->height());
    const std::uint32_t* src = frame->pixels32();
    std::uint32_t* dst = shown->pixels32();
    // Red is in the low byte and alpha in the high one, so this is a dark blue at 225 / 255, about
    // 88 percent opaque.
    const std::uint32_t shade = 10u | (14u << 8) | (22u << 16) | (225u << 24);
    for (int i = 0; i < frame->width() * frame->height(); ++i) dst[i] = FrameMerge::isKey(src[i]) ? shade : src[i];
    shown->Apply();
    return shown;
}

// thumbnail is an output: null for a folder, which has just an icon, and for a file the still
// empty image that can take its picture later.
Button& pictureEntry(Transform& parent, const FolderEntry& entry, Image*& thumbnail) {
    const float w = 740;
    GameObject& go = ui::CreateObject("PictureEntry", parent, {0, 0, w, 72});
    auto& bg = go.AddComponent<Image>();
    bg.color = entry.folder ? mlk::kSlate : kRow;
    bg.cornerRadius = 10;
    auto& b = go.AddComponent<Button>();
    b.targetGraphic = &bg;
    thumbnail = nullptr;
    if (entry.folder) {
        Image& icon = ui::CreateImage(go.transform(), "Icon", place({14, 14, 56, 44}, w), entry.up ? mlk::kSlate : mlk::kGold);
        icon.cornerRadius = 6;
        icon.raycastTarget = false;
        if (entry.up) label(icon.transform(), "Up", "..", {0, 0, 56, 44}, 26, Color::white());
    } else {
        Image& frame = ui::CreateImage(go.transform(), "ThumbnailBack", place({8, 4, 64, 64}, w), Color::white());
        frame.cornerRadius = 6;
        frame.raycastTarget = false;
        thumbnail = &logo(frame.transform(), "Thumbnail", {2, 2, 60, 60}, nullptr);
    }
    const std::string name = entry.up ? tr("FOLDER_UP") : entry.path.filename().string();
    label(go.transform(), "Name", name, place({86, 0, w - 100, 72}, w), 20, Color::white(), TextAlign::MiddleLeft, false);
    return b;
}

PictureBrowser& buildPictureBrowser(Transform& popups, ImageAdjuster& adjuster) {
    // The component sits on a holder of its own, not on the dimmer that is shown and hidden, so
    // hiding the popup leaves the browser's object active.
    GameObject& holder = ui::CreateObject("pictureBrowserHolder", popups, {0, 0, 0, 0});
    auto& browser = holder.AddComponent<PictureBrowser>();
    Panel& dim = dimmer(popups, "pictureBrowser");
    Image& box = card(dim.transform(), "Card", {250, 30, 780, 660}, kPopupCard);
    label(box.transform(), "Title", tr("PICK_PICTURE"), {20, 10, 740, 44}, 28, mlk::kGold);
    browser.folderText = &label(box.transform(), "Folder", "", {20, 56, 740, 28}, 16, kMuted, TextAlign::MiddleLeft, false);
    browser.entryContainer = &scrollList(box.transform(), "pictureEntries", {10, 90, 760, 480}, 6);
    browser.entryTemplate = pictureEntry;
    wrapped(box.transform(), "DropHint", tr("DROP_HINT"), place({20, 582, 500, 64}, 780), 18).color = kMuted;
    Button& close = button(box.transform(), "pictureBrowserClose", tr("CANCEL"), place({540, 586, 220, 56}, 780),
                           mlk::kSlate);
    // Capturing this reference by reference binds to the component itself, not to the local name,
    // so the handler still works after the function has returned, as long as the component exists.
    close.onClick.AddListener([&browser] { browser.hide(); });
    browser.panel = &dim.gameObject();
    browser.imageAdjuster = &adjuster;
    dim.gameObject().SetActive(false);
    return browser;
}

Button& searchTile(Transform& parent, std::shared_ptr<Texture> picture, Vector2 size) {
    GameObject& go = ui::CreateObject("Image", parent, {0, 0, kTileCell, kTileCell});
    auto& bg = go.AddComponent<Image>();
    bg.color = Color::white();
    bg.cornerRadius = 8;
    auto& b = go.AddComponent<Button>();
    b.targetGraphic = &bg;
    // size already includes tileScale. The picture is centred in the cell: one of 116x65.25 starts
    // at (124 - 116) / 2 = 4 across and (124 - 65.25) / 2 = 29.375 down.
    Image& shown = logo(go.transform(), "Picture", {(kTileCell - size.x) / 2, (kTileCell - size.y) / 2, size.x, size.y},
                        std::move(picture));
    // size already has the picture's proportions, so filling the rectangle does not distort it.
    shown.preserveAspect = false;
    return b;
}

}  // namespace

ImageAdjuster& buildLogoPanel(Transform& popups, CallFunction functions) {
    const float w = 1100, h = 672;
    Panel& dim = dimmer(popups, "imageAdjuster");
    Image& box = card(dim.transform(), "Card", {90, 24, w, h}, kPopupCard);
    label(box.transform(), "Title", tr("LOGO_TITLE"), {20, 8, w - 40, 50}, 30, mlk::kGold);

    // The view: the picture under the frame, drawn 440 units across for the logo's 800.
    GameObject& view = ui::CreateObject("logoView", box.transform(), place({30, 70, kViewSide, kViewSide}, w));
    // The background is also what the pointer hits: the picture and the frame over it are not
    // raycast targets, so drags and the wheel reach the adjuster on this same object.
    auto& viewBg = view.AddComponent<Image>();
    viewBg.color = Color::white();
    // Cuts off what a zoomed or moved picture would draw outside the view.
    view.AddComponent<RectMask>();
    auto& adjuster = view.AddComponent<ImageAdjuster>();
    // Has to equal the side the view is drawn at, or the picture would not line up with the frame
    // and would move faster or slower than the pointer.
    adjuster.viewSide = kViewSide;
    GameObject& picture = ui::CreateObject("sourceImage", view.transform(), {0, 0, kViewSide, kViewSide});
    auto& pictureImage = picture.AddComponent<Image>();
    pictureImage.raycastTarget = false;
    adjuster.sourceImage = &pictureImage;
    adjuster.imageRect = RectTransform::find(picture);
    adjuster.resultFrameTexture = Texture::LoadFromFile(assetPath(kLogoFrameAsset));
    // Created after the picture so that it is drawn over it.
    Image& frame = ui::CreateImage(view.transform(), "frame", {0, 0, kViewSide, kViewSide}, Color::white());
    frame.texture = displayFrame(adjuster.resultFrameTexture);
    frame.raycastTarget = false;

    auto& zoom = view.AddComponent<ZoomController>();
    zoom.imageAdjuster = &adjuster;
    zoom.ZoomOutButton = &button(box.transform(), "ZoomOutButton", "-", place({30, 522, 64, 56}, w), mlk::kBlue, 32);
    zoom.ZoomInButton = &button(box.transform(), "ZoomInButton", "+", place({104, 522, 64, 56}, w), mlk::kBlue, 32);
    wrapped(box.transform(), "MoveHint", tr("MOVE_HINT"), place({178, 518, 292, 64}, w), 16).color = kMuted;

    // The current logo and the preview of the new one.
    const float x = 510, cw = 560;
    // The right column runs from 510 to 510 + 560 = 1070, which leaves the same 30 units at the
    // card's right edge as the view has at its left.
    label(box.transform(), "CurrentLabel", tr("CURRENT_LOGO"), place({x, 70, 200, 28}, w), 18, kMuted,
          TextAlign::MiddleLeft);
    Image& resultBack = ui::CreateImage(box.transform(), "resultBack", place({x, 102, 150, 150}, w), Color(1, 1, 1, 0.08f));
    resultBack.cornerRadius = 12;
    resultBack.raycastTarget = false;
    adjuster.resultImage = &logo(resultBack.transform(), "resultImage", {5, 5, 140, 140}, nullptr);
    adjuster.previewButton = &button(box.transform(), "previewButton", tr("PREVIEW"), place({x + 180, 102, 190, 56}, w),
                                     mlk::kSlate);
    Button& fromFile =
        button(box.transform(), "uploadButton", tr("FROM_FILE"), place({x + 180, 168, 380, 56}, w), mlk::kBlue);

    // From a web address.
    label(box.transform(), "UrlLabel", tr("WEB_ADDRESS"), place({x, 262, cw, 28}, w), 18, kMuted, TextAlign::MiddleLeft);
    auto& urlImport = view.AddComponent<URLImportManager>();
    urlImport.urlInputField =
        &ui::CreateInputField(box.transform(), "urlInputField", tr("URL_HINT"), place({x, 294, cw - 150, 52}, w));
    urlImport.urlInputField->characterLimit = 2000;
    urlImport.urlInputField->selectAllOnFocus = true;
    urlImport.importButton =
        &button(box.transform(), "importButton", tr("IMPORT"), place({x + cw - 140, 294, 140, 52}, w), mlk::kBlue);
    urlImport.imageAdjuster = &adjuster;

    // The image search and its tiles.
    label(box.transform(), "SearchLabel", tr("IMAGE_SEARCH"), place({x, 354, cw, 28}, w), 18, kMuted,
          TextAlign::MiddleLeft);
    auto& search = view.AddComponent<ImageSearchImport>();
    // The parameter must not be relied on after this move, so the tests below ask
    // search.functions.
    search.functions = std::move(functions);
    search.searchInputField =
        &ui::CreateInputField(box.transform(), "searchInputField", tr("SEARCH_HINT"), place({x, 386, cw - 150, 52}, w));
    search.searchInputField->characterLimit = 100;
    search.searchButton = &button(box.transform(), "searchButton", tr("SEARCH"), place({x + cw - 140, 386, 140, 52}, w),
                                  search.functions ? mlk::kBlue : mlk::kSlate);
    if (!search.functions) search.searchButton->interactable = false;
    ScrollRect& grid = ui::CreateScrollView(box.transform(), "gridPanel", place({x, 446, cw, 136}, w));
    auto& cells = grid.content->gameObject().AddComponent<GridLayoutGroup>();
    // Four cells in a row take 4 * 124 + 3 * 8 + 2 * 4 = 528 of the 560 units and a fifth would
    // need 660, so a full answer of 24 tiles makes six rows, which scroll.
    cells.cellSize = {kTileCell, kTileCell};
    cells.spacing = {8, 8};
    cells.fitHeight = true;
    cells.padding = {4, 4, 4, 4};
    search.gridPanel = &grid.content->transform();
    search.tileTemplate = searchTile;
    // The longer side of a tile's picture becomes 350 * 116 / 350 = 116 units, which leaves a
    // margin of 4 on either side in the 124-unit cell.
    search.tileScale = (kTileCell - 8) / float(ImageSearchImport::kTileSide);
    search.imageAdjuster = &adjuster;

    adjuster.close = &button(box.transform(), "logoClose", tr("CANCEL"), place({x + 90, 600, 220, 56}, w), mlk::kSlate);
    adjuster.SaveButton = &button(box.transform(), "logoSave", tr("SAVE"), place({x + 340, 600, 220, 56}, w), mlk::kGreen);

    Image& banner = ui::CreateImage(box.transform(), "errorPanel", place({30, 592, 440, 68}, w), mlk::kRed);
    banner.cornerRadius = 10;
    // The component sits on the banner's own object, so ShowError and HideError switch the red
    // strip along with the text.
    auto& errors = banner.gameObject().AddComponent<ErrorPanelManager>();
    errors.text = &wrapped(banner.transform(), "Text", "", {10, 2, 420, 64}, 16);
    adjuster.errorPanelManager = &errors;
    urlImport.errorPanelManager = &errors;
    search.errorPanelManager = &errors;

    // Made after the card's other widgets and at its full size, so that it covers the controls
    // while work is running.
    Panel& busy = ui::CreatePanel(box.transform(), "loadingPanel", {0, 0, w, h});
    busy.color = Color(0, 0, 0, 0.55f);
    label(busy.transform(), "Text", tr("WORKING"), {0, h / 2 - 30, w, 60}, 30);
    adjuster.loadingPanel = &busy.gameObject();
    urlImport.loadingPanel = &busy.gameObject();
    search.loadingPanel = &busy.gameObject();
    busy.gameObject().SetActive(false);
    banner.gameObject().SetActive(false);
    adjuster.panel = &dim.gameObject();

    // Built after the panel under the same parent, so that it comes up over it.
    PictureBrowser& browser = buildPictureBrowser(popups, adjuster);
    fromFile.onClick.AddListener([&browser] { browser.UploadImage(); });
    dim.gameObject().SetActive(false);
    return adjuster;
}

}  // namespace editor
