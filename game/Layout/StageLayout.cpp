#include <cmath>
#include <numbers>
#include <string>

#include "game/ContentKinds.h"
#include "game/Layout/LayoutTools.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/Model/PlaceCard.h"
#include "game/Model/RoleCard.h"
#include "game/TheatreMgr.h"
#include "game/UI/FitText.h"
#include "runtime/Camera.h"
#include "runtime/Light.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Canvas.h"

// The table lies in the world's x-z plane; cards lie on it at height 0.1, the resting height of
// a card, face up. The camera looks down on it from the player's side (+z), so a card's top edge
// points away from the player.

namespace {

constexpr float kCardHeight = 0.1f;
constexpr rt::Vec3 kLyingFlat{-90, 0, 0};

// Role cards stand in a row near the player; place cards behind them, like a backdrop.
constexpr float kRoleRowZ = 1.1f;
constexpr float kPlaceRowZ = -1.9f;
constexpr float kRoleSpacing = 2.3f;
constexpr float kPlaceSpacing = 3.1f;
constexpr int kRolePositions = content::kRoleCardPlaces;
constexpr int kPlacePositions = content::kPlaceCardPlaces;

constexpr rt::Vec2 kRoleCardSize{1.6f, 2.24f};    // the portraits' 400x560
constexpr rt::Vec2 kPlaceCardSize{2.8f, 2.0f};    // the places' 560x400

// The card's name is written on the card itself, so it rises, tilts and takes the light with
// it. Its label is laid out in pixels of the card's picture: the blank name plate of a portrait
// (tools/pictures/roles.py) and the blank ribbon of a place (tools/pictures/places.py).
//
// The cards lie on the table and the camera sees them from above at a slant, so a name stands
// far smaller on the screen than in its picture: in the default 1280x720 window, 0.27 to 0.28
// screen pixels a picture pixel on a role card's plate and 0.26 to 0.27 on a place card's
// ribbon at the back. A long name shrinks to fit its plate, but no further than the size that still stands
// 12 px tall there (tests/game/CardNameOnScreenTest.cpp); a name that does not fit even then is
// reported by `storytool proof`. The boxes are tall enough for a line of the CJK faces (about
// 1.45 font sizes) at the largest size.
struct NamePlate {
    rt::Vec2 pictureSize;
    float centreY;          // pixels from the picture's top
    rt::Vec2 size;
    float largestFontSize;
    float smallestFontSize;
    rt::Colour colour;
    // On a phone (below): the name's scale over its plate held sideways and upright, and the
    // size it shrinks to at most.
    float sidewaysPhoneScale;
    float uprightScale;
    float phoneSmallestFontSize;
};
constexpr NamePlate kRoleNamePlate{{400, 560}, 480, {360, 104}, 64, 44, palette::Ink, 1.1f, 1.45f, 60};
constexpr NamePlate kPlaceNamePlate{{560, 400}, 344, {440, 72}, 48, 46, palette::Paper, 1.5f, 1.7f, 46};
constexpr float kNameSizeStep = 2;

// On a phone the cards stand smaller on the screen than a name can be read at, even with the
// camera closer: the name is written larger than its plate (`scale` times, about its middle),
// and shrinks only a little for a long name. The role's name may then reach past the card's
// sides, as far as halfway to the next resting place; a place's ribbon name likewise.
// A long name that does not fit the plate at that size takes two lines, reaching as far above
// and below the plate's middle.
struct NameOnShape {
    float scale;
    float smallestFontSize;
    float lines;
};
NameOnShape NameFor(const NamePlate& plate, const rt::ScreenShape& shape)
{
    if (shape.IsPortrait())
        return {plate.uprightScale, plate.phoneSmallestFontSize, 2};
    if (shape.isSmall)
        return {plate.sidewaysPhoneScale, plate.phoneSmallestFontSize, 2};
    return {1, plate.smallestFontSize, 1};
}
// A line of the CJK faces with what the font draws past it, in font sizes.
constexpr float kNameLineHeight = 1.5f;

// By night the table darkens fully and the cards only by a share, so that the faces on the role
// cards stay readable; the places, the backdrop of the scene, keep more of the night.
constexpr float kRoleCardLightStrength = 0.45f;
constexpr float kPlaceCardLightStrength = 0.7f;

// A wide screen sees the whole table from the player's side. A tall one shows the table in its
// upper part, above the dialogue, looking down more steeply (names on the lying cards stand
// taller) and framed on the width of the row of role cards, the widest thing that stands on it,
// with a little room at each end; the rest of the view's height shows the room around it.
constexpr float kWideFieldOfView = 38;
constexpr rt::Vec3 kWideEye{0, 10.5f, 9.0f};
constexpr rt::Vec3 kWideTarget{0, 0, 1.6f};
constexpr float kTallPitch = 75;   // degrees below the horizon
constexpr float kTallDistance = 13;
constexpr rt::Vec3 kTallTarget{0, 0, -0.4f};
constexpr float kTallHalfWidth = 5.9f;   // world units seen either side of the middle, at the target

// A phone held sideways comes closer to the rows of cards, keeping both rows and every resting
// place in view, so that the names on them stand larger.
constexpr float kSidewaysPhoneZoom = 1.3f;

void FrameTable(rt::Camera& camera, const rt::ScreenShape& shape)
{
    if (!shape.IsPortrait()) {
        camera.viewOrigin = {0, 0};
        camera.screenSize = shape.size;
        const float halfTangent = std::tan(kWideFieldOfView / 2 * std::numbers::pi_v<float> / 180);
        const float zoom = shape.isSmall ? kSidewaysPhoneZoom : 1;
        camera.fieldOfView = 2 * std::atan(halfTangent / zoom) * 180 / std::numbers::pi_v<float>;
        camera.SetLookAt(kWideEye, kWideTarget);
        return;
    }
    camera.viewOrigin = {0, kTallDialogueArea};
    camera.screenSize = {shape.size.x, shape.size.y - kTallDialogueArea};
    const float aspect = camera.screenSize.x / camera.screenSize.y;
    const float halfWidthTangent = kTallHalfWidth / kTallDistance;
    camera.fieldOfView = 2 * std::atan(halfWidthTangent / aspect) * 180 / std::numbers::pi_v<float>;
    const float pitch = kTallPitch * std::numbers::pi_v<float> / 180;
    camera.SetLookAt(kTallTarget + rt::Vec3{0, std::sin(pitch), std::cos(pitch)} * kTallDistance, kTallTarget);
}

rt::ScreenObject& Marker(rt::ScreenObject& parent, std::string name, rt::Vec3 position)
{
    rt::ScreenObject& marker = parent.CreateChild(std::move(name));
    marker.SetLocalPosition(position);
    return marker;
}

template <typename CardKind>
void BuildCard(rt::ScreenObject& card, rt::Vec2 size, const NamePlate& plate, float lightStrength)
{
    card.SetRect(size, {0.5f, 0.5f});
    card.SetLocalRotation(kLyingFlat);
    card.Add<rt::LightResponse>().strength = lightStrength;
    auto& picture = card.Add<rt::Picture>();
    picture.preserveAspect = false;
    auto& kind = card.Add<CardKind>();
    kind.iconPicture = &picture;

    rt::ScreenObject& name = card.CreateChild("Name");
    const float unitsPerPixel = size.x / plate.pictureSize.x;
    name.SetLocalPosition({0, (plate.pictureSize.y / 2 - plate.centreY) * unitsPerPixel, 0});
    name.SetRect(plate.size, {0.5f, 0.5f});
    rt::Label& label = layout::AddLabel(name, "", plate.largestFontSize, plate.colour);
    label.bold = true;
    FitText& fit = name.Add<FitText>();
    fit.largestFontSize = plate.largestFontSize;
    fit.fontStep = kNameSizeStep;
    layout::Arrange(name, [&name, &fit, &plate, unitsPerPixel](const rt::ScreenShape& shape) {
        const NameOnShape written = NameFor(plate, shape);
        name.SetLocalScale({unitsPerPixel * written.scale, unitsPerPixel * written.scale, 1});
        const float height = written.lines > 1 ? written.lines * kNameLineHeight * written.smallestFontSize : plate.size.y;
        name.SetRect({plate.size.x, std::max(plate.size.y, height)}, {0.5f, 0.5f});
        fit.smallestFontSize = written.smallestFontSize;
    });
    kind.nameLabel = &label;
}

} // namespace

void BuildStage(rt::ScreenObject& root, TheatreMgr& theatre)
{
    rt::Scene& scene = root.GetScene();

    rt::ScreenObject& cameraObject = root.CreateChild("Main Camera");
    auto& camera = cameraObject.Add<rt::Camera>();
    layout::Arrange(cameraObject, [&camera](const rt::ScreenShape& shape) { FrameTable(camera, shape); });

    auto& light = root.CreateChild("Stage Light").Add<rt::Light>();
    light.colour = palette::DayLight;
    light.intensity = 1;

    rt::ScreenObject& world = root.CreateChild("Table");
    world.Add<rt::Canvas>().space = rt::Canvas::Space::World;

    // A wall behind the table and a floor under it, so the room around the stage is never empty
    // black; the stage light tints them with everything else. They are kept just large enough
    // for the view: pictures far beyond the screen cost the renderer for nothing.
    rt::ScreenObject& wall = world.CreateChild("Wall");
    // The steeper view of a tall screen sees only its lower part, and a wall reaching up past
    // the camera would have corners behind it, which cannot be drawn.
    layout::Arrange(wall, [&wall](const rt::ScreenShape& shape) {
        wall.SetRect({44.0f, shape.IsPortrait() ? 12.0f : 26.0f}, {0.5f, 0.0f});
    });
    wall.SetLocalPosition({0, -4.0f, -8.0f});
    layout::AddPlainRectangle(wall, palette::Wall).raycastTarget = false;
    rt::ScreenObject& floor = world.CreateChild("Floor");
    floor.SetRect({44.0f, 20.0f}, {0.5f, 0.5f});
    floor.SetLocalRotation(kLyingFlat);
    floor.SetLocalPosition({0, -3.0f, 2.0f});
    layout::AddPlainRectangle(floor, palette::Floor).raycastTarget = false;

    rt::ScreenObject& table = world.CreateChild("Tabletop");
    table.SetRect({19.0f, 7.4f}, {0.5f, 0.5f});
    table.SetLocalRotation(kLyingFlat);
    table.SetLocalPosition({0, 0, -0.35f});
    auto& tabletop = layout::AddPicture(table, "Sprite/UI/Table");
    tabletop.raycastTarget = false;

    rt::ScreenObject& cards = world.CreateChild("Cards");

    TheatreMgr* stage = &theatre;
    stage->worldCanvas = &cards;
    rt::ScreenObject& positions = world.CreateChild("Positions");
    for (int i = 0; i < kRolePositions; ++i)
        stage->roleCardPoses.push_back(&Marker(positions, "Role " + std::to_string(i),
                                               {(float(i) - (kRolePositions - 1) / 2.0f) * kRoleSpacing, kCardHeight, kRoleRowZ}));
    for (int i = 0; i < kPlacePositions; ++i)
        stage->placeCardPoses.push_back(&Marker(positions, "Place " + std::to_string(i),
                                                {(float(i) - (kPlacePositions - 1) / 2.0f) * kPlaceSpacing, kCardHeight, kPlaceRowZ}));
    stage->beginCardPos = &Marker(positions, "Enter", {-13.0f, kCardHeight, kRoleRowZ});
    stage->leaveCardPos = &Marker(positions, "Leave", {13.0f, kCardHeight, kRoleRowZ});

    rt::ScreenObject& templates = world.CreateChild("Templates");
    templates.Hide();
    stage->roleCardTemplate = &scene.CreateTemplate(templates, "RoleCard", [](rt::ScreenObject& card) { BuildCard<RoleCard>(card, kRoleCardSize, kRoleNamePlate, kRoleCardLightStrength); });
    stage->placeCardTemplate = &scene.CreateTemplate(templates, "PlaceCard", [](rt::ScreenObject& card) { BuildCard<PlaceCard>(card, kPlaceCardSize, kPlaceNamePlate, kPlaceCardLightStrength); });

    stage->dayColor = palette::DayLight;
    stage->nightColor = palette::NightLight;
}
