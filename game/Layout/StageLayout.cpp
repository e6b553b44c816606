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
};
constexpr NamePlate kRoleNamePlate{{400, 560}, 480, {360, 104}, 64, 44, palette::Ink};
constexpr NamePlate kPlaceNamePlate{{560, 400}, 344, {440, 72}, 48, 46, palette::Paper};
constexpr float kNameSizeStep = 2;

// By night the table darkens fully and the cards only by a share, so that the faces on the role
// cards stay readable; the places, the backdrop of the scene, keep more of the night.
constexpr float kRoleCardLightStrength = 0.45f;
constexpr float kPlaceCardLightStrength = 0.7f;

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
    name.SetLocalScale({unitsPerPixel, unitsPerPixel, 1});
    name.SetLocalPosition({0, (plate.pictureSize.y / 2 - plate.centreY) * unitsPerPixel, 0});
    name.SetRect(plate.size, {0.5f, 0.5f});
    rt::Label& label = layout::AddLabel(name, "", plate.largestFontSize, plate.colour);
    label.bold = true;
    FitText& fit = name.Add<FitText>();
    fit.largestFontSize = plate.largestFontSize;
    fit.smallestFontSize = plate.smallestFontSize;
    fit.fontStep = kNameSizeStep;
    kind.nameLabel = &label;
}

} // namespace

void BuildStage(rt::ScreenObject& root, TheatreMgr& theatre)
{
    rt::Scene& scene = root.GetScene();

    rt::ScreenObject& cameraObject = root.CreateChild("Main Camera");
    auto& camera = cameraObject.Add<rt::Camera>();
    camera.fieldOfView = 38;
    camera.SetLookAt({0, 10.5f, 9.0f}, {0, 0, 1.6f});

    auto& light = root.CreateChild("Stage Light").Add<rt::Light>();
    light.colour = palette::DayLight;
    light.intensity = 1;

    rt::ScreenObject& world = root.CreateChild("Table");
    world.Add<rt::Canvas>().space = rt::Canvas::Space::World;

    // A wall behind the table and a floor under it, so the room around the stage is never empty
    // black; the stage light tints them with everything else. They are kept just large enough
    // for the view: pictures far beyond the screen cost the renderer for nothing.
    rt::ScreenObject& wall = world.CreateChild("Wall");
    wall.SetRect({44.0f, 26.0f}, {0.5f, 0.0f});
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
