// The small widgets every screen uses: the hover frame, the slider that follows a scrollbar, the
// ways of hiding an object that keep it running, and an interface label shown late.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/Tool/ActiveTool.h"
#include "game/UI/MultilingualismText.h"
#include "game/UI/OptionFrameButton.h"
#include "game/UI/SliderController.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/widgets/Scrollbar.h"
#include "runtime/widgets/Slider.h"
#include "runtime/text/TextMeasurer.h"
#include "tests/game/support/TitleWorld.h"

namespace {

// A screen canvas with the pointer router, loaded from a layout the test gives.
class WidgetScreen : public ::testing::Test {
protected:
    rt::Log log;
    rt::FixedWidthTextMeasurer measurer;
    rt::Scene scene{rt::Services{&log, nullptr, nullptr, nullptr, &measurer}};
    rt::PointerRouter& router = rt::InstallPointerRouter(scene);

    void Load(const std::function<void(rt::ScreenObject& canvas)>& layout)
    {
        scene.Load([&](rt::ScreenObject& root) {
            rt::ScreenObject& canvas = root.CreateChild("Canvas");
            canvas.SetRect({1920, 1080}, {0, 0});
            canvas.Add<rt::Canvas>().space = rt::Canvas::Space::Screen;
            layout(canvas);
        });
        Step();
    }
    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene.Step(1 / 60.f);
    }
    void MovePointerTo(rt::Vec2 position)
    {
        scene.GetInput().SetPointerPosition(position);
        Step();
    }

    static rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Rect area)
    {
        return layout::Area(parent, std::move(name), area);
    }
};

// --- The hover frame

constexpr rt::Rect kButtonArea{100, 100, 360, 96};
constexpr rt::Vec2 kOnTheButton{280, 148};
constexpr rt::Vec2 kBesideTheButton{1000, 700};

// The pictures besides the button's own, as "name" or "parent/name", in the order they are made;
// a leading '-' makes one that is hidden when the button first starts.
struct FrameCase {
    const char* name;
    std::vector<std::string> pictures;
    std::string expectedFrame;   // its path below the button

    friend void PrintTo(const FrameCase& row, std::ostream* out) { *out << row.name; }
};

class HoverFrame : public WidgetScreen, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(HoverFrame, IsTheLastPictureListedBesidesTheButtonsOwn)
{
    rt::ScreenObject* button = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        button = &Area(canvas, "Button", kButtonArea);
        button->Add<rt::Picture>();
        button->Add<rt::Button>();
        button->Add<OptionFrameButton>();
        for (std::string path : GetParam().pictures) {
            bool hidden = path.starts_with('-');
            if (hidden)
                path.erase(0, 1);
            auto slash = path.rfind('/');
            rt::ScreenObject& parent = slash == std::string::npos ? *button : *button->Find(path.substr(0, slash));
            rt::ScreenObject& picture = layout::Fill(parent, slash == std::string::npos ? path : path.substr(slash + 1));
            picture.Add<rt::Picture>().raycastTarget = false;
            picture.SetShown(!hidden);
        }
    });
    rt::ScreenObject* frame = button->Find(GetParam().expectedFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsShownSelf()) << "hidden from the start";

    MovePointerTo(kOnTheButton);
    EXPECT_TRUE(frame->IsShownSelf());
    for (const std::string& path : GetParam().pictures) {
        if (path != GetParam().expectedFrame && !path.starts_with('-')) {
            EXPECT_TRUE(button->Find(path)->IsShownSelf()) << path << " is not the frame and stays as laid out";
        }
    }
    MovePointerTo(kBesideTheButton);
    EXPECT_FALSE(frame->IsShownSelf());
}

INSTANTIATE_TEST_SUITE_P(Layouts, HoverFrame,
                         ::testing::Values(FrameCase{"OnePicture", {"Frame"}, "Frame"},
                                           FrameCase{"TwoPicturesTheLaterWins", {"Glow", "Frame"}, "Frame"},
                                           FrameCase{"AChildComesAfterItsParent", {"Glow", "Glow/Frame"}, "Glow/Frame"},
                                           FrameCase{"DepthFirst", {"Glow", "Glow/Inner", "Frame"}, "Frame"},
                                           FrameCase{"HiddenPicturesAreNotListed", {"Frame", "-Unused"}, "Frame"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WidgetScreen, AButtonWithoutAFramePictureIgnoresTheHover)
{
    rt::Picture* face = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        rt::ScreenObject& button = Area(canvas, "Button", kButtonArea);
        face = &button.Add<rt::Picture>();
        button.Add<rt::Button>();
        button.Add<OptionFrameButton>();
    });
    MovePointerTo(kOnTheButton);
    MovePointerTo(kBesideTheButton);
    EXPECT_TRUE(face->Object().IsShownSelf());
}

TEST_F(WidgetScreen, AButtonShownAgainComesBackWithoutItsFrame)
{
    rt::ScreenObject* button = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        button = &Area(canvas, "Button", kButtonArea);
        button->Add<rt::Picture>();
        button->Add<OptionFrameButton>();
        layout::Fill(*button, "Frame").Add<rt::Picture>().raycastTarget = false;
    });
    MovePointerTo(kOnTheButton);
    ASSERT_TRUE(button->FindChild("Frame")->IsShownSelf());
    // Hidden under the pointer: it hears no leave.
    button->Hide();
    MovePointerTo(kBesideTheButton);
    button->Show();
    EXPECT_FALSE(button->FindChild("Frame")->IsShownSelf());
}

TEST_F(WidgetScreen, TheHoverFrameLeavesTheClickToTheButton)
{
    int clicks = 0;
    Load([&](rt::ScreenObject& canvas) {
        rt::ScreenObject& object = Area(canvas, "Button", kButtonArea);
        object.Add<rt::Picture>();
        object.Add<rt::Button>().onClick.AddListener([&] { ++clicks; });
        object.Add<OptionFrameButton>();
        layout::Fill(object, "Frame").Add<rt::Picture>().raycastTarget = false;
    });
    MovePointerTo(kOnTheButton);
    scene.GetInput().PressPointer(rt::PointerButton::Left);
    Step();
    scene.GetInput().ReleasePointer(rt::PointerButton::Left);
    Step();
    EXPECT_EQ(clicks, 1);
}

// --- The slider that follows a scrollbar

class FollowingSlider : public WidgetScreen {
protected:
    rt::Scrollbar* scrollbar = nullptr;
    rt::Slider* slider = nullptr;
    int scrollbarChanges = 0;

    void SetUp() override
    {
        Load([&](rt::ScreenObject& canvas) {
            rt::ScreenObject& bar = Area(canvas, "Scrollbar", {1800, 100, 40, 800});
            bar.Add<rt::Picture>();
            scrollbar = &bar.Add<rt::Scrollbar>();
            rt::ScreenObject& handle = Area(bar, "Handle", {0, 0, 40, 160});
            handle.Add<rt::Picture>();
            scrollbar->handleRect = &handle;
            scrollbar->onValueChanged.AddListener([this](float) { ++scrollbarChanges; });

            rt::ScreenObject& track = Area(canvas, "Slider", {200, 500, 600, 48});
            track.Add<rt::Picture>();
            slider = &track.Add<rt::Slider>();
            rt::ScreenObject& handleArea = Area(track, "Handle", {0, 0, 48, 48});
            handleArea.Add<rt::Picture>();
            slider->handleRect = &handleArea;
            auto& controller = track.Add<SliderController>();
            controller.scrollbar = scrollbar;
            slider->onValueChanged.AddListener([&controller](float) { controller.OnMoveHandle(); });
        });
    }
};

TEST_F(FollowingSlider, PressingTheScrollbarMovesTheSliderWithinTheSameFrame)
{
    scene.GetInput().SetPointerPosition({1820, 850});
    scene.GetInput().PressPointer(rt::PointerButton::Left);
    Step();
    ASSERT_GT(scrollbar->value, 0.8f) << "the press near the top brought the handle there";
    EXPECT_EQ(slider->value, scrollbar->value);
    scene.GetInput().ReleasePointer(rt::PointerButton::Left);
    Step();
    EXPECT_EQ(scrollbarChanges, 1) << "the slider's change came back without moving the scrollbar again";
}

TEST_F(FollowingSlider, MovingTheSliderMovesTheScrollbarAtOnce)
{
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(scrollbar->value, 0.3f);
    Step(5);
    EXPECT_FLOAT_EQ(slider->value, 0.3f) << "and the scrollbar does not pull it back";
}

TEST_F(FollowingSlider, AScrollbarSetByCodeIsFollowedFromTheNextFrame)
{
    scrollbar->SetValue(0.6f);
    EXPECT_EQ(slider->value, 0);
    Step();
    EXPECT_FLOAT_EQ(slider->value, 0.6f);
}

// --- Hiding without clearing the shown flag

// Counts its per-frame steps and the resumptions of a routine, to see that both go on.
class Heartbeat : public rt::Behaviour {
public:
    int frames = 0;
    int routineSteps = 0;

protected:
    void StartStep() override { StartRoutine(Beat()); }
    void FrameStep() override { ++frames; }

private:
    rt::Routine Beat()
    {
        for (;;) {
            co_await rt::NextFrame{};
            ++routineSteps;
        }
    }
};

using HideOperation = std::function<void(rt::ScreenObject&)>;

struct HideCase {
    const char* name;
    HideOperation hide;

    friend void PrintTo(const HideCase& row, std::ostream* out) { *out << row.name; }
};

class HiddenButRunning : public WidgetScreen, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HiddenButRunning, KeepsItsFrameStepsAndRoutines)
{
    rt::ScreenObject* object = nullptr;
    Heartbeat* heartbeat = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        canvas.Add<rt::GroupFader>();
        object = &Area(canvas, "Object", kButtonArea);
        object->Add<rt::Picture>();
        heartbeat = &object->Add<Heartbeat>();
    });
    Step(2);
    GetParam().hide(*object);
    int frames = heartbeat->frames;
    int routineSteps = heartbeat->routineSteps;
    Step(5);
    EXPECT_TRUE(object->IsShownSelf());
    EXPECT_EQ(heartbeat->frames, frames + 5);
    EXPECT_EQ(heartbeat->routineSteps, routineSteps + 5);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, HiddenButRunning,
    ::testing::Values(HideCase{"Fader", [](rt::ScreenObject& object) { ActiveTool::SetActive2D(object, false); }},
                      HideCase{"Scale", [](rt::ScreenObject& object) { ActiveTool::SetActive_OnScale(object, false); }},
                      HideCase{"Position", [](rt::ScreenObject& object) { ActiveTool::SetActive_OnPos(object, false); }},
                      HideCase{"Drawing", [](rt::ScreenObject& object) { ActiveTool::SetActive_OnRender(object, false); }}),
    [](const auto& row) { return std::string(row.param.name); });

struct FaderCase {
    const char* name;
    bool ownFader;
    bool parentFader;

    friend void PrintTo(const FaderCase& row, std::ostream* out) { *out << row.name; }
};

class FaderSwitch : public WidgetScreen, public ::testing::WithParamInterface<FaderCase> {};

TEST_P(FaderSwitch, TurnsTheNearestFaderOffAndOnAgain)
{
    rt::ScreenObject* object = nullptr;
    rt::GroupFader* own = nullptr;
    rt::GroupFader* parent = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        rt::ScreenObject& group = Area(canvas, "Group", {0, 0, 800, 800});
        if (GetParam().parentFader)
            parent = &group.Add<rt::GroupFader>();
        object = &Area(group, "Object", kButtonArea);
        if (GetParam().ownFader)
            own = &object->Add<rt::GroupFader>();
    });
    rt::GroupFader* expected = own != nullptr ? own : parent;
    rt::GroupFader* other = own != nullptr ? parent : nullptr;

    EXPECT_EQ(&ActiveTool::SetActive2D(*object, false), object);
    if (expected != nullptr) {
        EXPECT_EQ(expected->alpha, 0);
        EXPECT_FALSE(expected->interactable);
        EXPECT_FALSE(expected->blocksPointer);
    }
    if (other != nullptr) {
        EXPECT_EQ(other->alpha, 1) << "only the nearest fader is switched";
    }
    ActiveTool::SetActive2D(*object, true);
    if (expected != nullptr) {
        EXPECT_EQ(expected->alpha, 1);
        EXPECT_TRUE(expected->interactable);
        EXPECT_TRUE(expected->blocksPointer);
    }
}

INSTANTIATE_TEST_SUITE_P(Faders, FaderSwitch,
                         ::testing::Values(FaderCase{"Own", true, false}, FaderCase{"Parents", false, true},
                                           FaderCase{"OwnBeforeParents", true, true}, FaderCase{"None", false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WidgetScreen, AButtonFadedOutLetsClicksThroughToWhatLiesBeneath)
{
    int front = 0;
    int beneath = 0;
    rt::ScreenObject* frontButton = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        rt::ScreenObject& below = Area(canvas, "Beneath", kButtonArea);
        below.Add<rt::Picture>();
        below.Add<rt::Button>().onClick.AddListener([&] { ++beneath; });
        frontButton = &Area(canvas, "Front", kButtonArea);
        frontButton->Add<rt::GroupFader>();
        frontButton->Add<rt::Picture>();
        frontButton->Add<rt::Button>().onClick.AddListener([&] { ++front; });
    });
    auto click = [&] {
        MovePointerTo(kOnTheButton);
        scene.GetInput().PressPointer(rt::PointerButton::Left);
        Step();
        scene.GetInput().ReleasePointer(rt::PointerButton::Left);
        Step();
    };
    ActiveTool::SetActive2D(*frontButton, false);
    click();
    ActiveTool::SetActive2D(*frontButton, true);
    click();
    EXPECT_EQ(beneath, 1);
    EXPECT_EQ(front, 1);
}

struct PlacementCase {
    const char* name;
    std::function<rt::ScreenObject&(rt::ScreenObject&)> apply;
    rt::Vec3 scale;
    rt::Vec3 position;

    friend void PrintTo(const PlacementCase& row, std::ostream* out) { *out << row.name; }
};

class Placement : public WidgetScreen, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, SetsTheLocalScaleOrPosition)
{
    rt::ScreenObject* object = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        object = &canvas.CreateChild("Object");
        object->SetLocalPosition({5, 6, 7});
        object->SetLocalScale({2, 2, 2});
    });
    EXPECT_EQ(&GetParam().apply(*object), object);
    EXPECT_EQ(object->LocalScale(), GetParam().scale);
    EXPECT_EQ(object->LocalPosition(), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Placement,
    ::testing::Values(
        PlacementCase{"ScaleOff", [](rt::ScreenObject& o) -> rt::ScreenObject& { return ActiveTool::SetActive_OnScale(o, false, {3, 3, 3}); },
                      {0, 0, 0}, {5, 6, 7}},
        PlacementCase{"ScaleOnToAGivenScale", [](rt::ScreenObject& o) -> rt::ScreenObject& { return ActiveTool::SetActive_OnScale(o, true, {3, 4, 5}); },
                      {3, 4, 5}, {5, 6, 7}},
        PlacementCase{"ScaleOn", [](rt::ScreenObject& o) -> rt::ScreenObject& { return ActiveTool::SetActive_OnScale(o, true); }, {1, 1, 1}, {5, 6, 7}},
        PlacementCase{"PositionOff", [](rt::ScreenObject& o) -> rt::ScreenObject& { return ActiveTool::SetActive_OnPos(o, false, {1, 2, 3}); },
                      {2, 2, 2}, {10000, 10000, 10000}},
        PlacementCase{"PositionOnAtAGivenPlace", [](rt::ScreenObject& o) -> rt::ScreenObject& { return ActiveTool::SetActive_OnPos(o, true, {1, 2, 3}); },
                      {2, 2, 2}, {1, 2, 3}},
        PlacementCase{"PositionOn", [](rt::ScreenObject& o) -> rt::ScreenObject& { return ActiveTool::SetActive_OnPos(o, true); }, {2, 2, 2}, {0, 0, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WidgetScreen, DrawingIsSwitchedForTheObjectAndItsShownDescendantsOnly)
{
    rt::ScreenObject* object = nullptr;
    std::vector<rt::Graphic*> switched;
    rt::Graphic* underHidden = nullptr;
    Load([&](rt::ScreenObject& canvas) {
        object = &Area(canvas, "Object", kButtonArea);
        switched.push_back(&object->Add<rt::Picture>());
        rt::ScreenObject& caption = layout::Fill(*object, "Caption");
        switched.push_back(&caption.Add<rt::Label>());
        switched.push_back(&layout::Fill(caption, "Underline").Add<rt::Picture>());
        rt::ScreenObject& hidden = layout::Fill(*object, "Hidden");
        underHidden = &hidden.Add<rt::Picture>();
        hidden.Hide();
    });
    ActiveTool::SetActive_OnRender(*object, false);
    for (rt::Graphic* graphic : switched)
        EXPECT_FALSE(graphic->rendererEnabled) << graphic->Object().Name();
    EXPECT_TRUE(underHidden->rendererEnabled) << "under a hidden object: left alone";
    ActiveTool::SetActive_OnRender(*object, true);
    for (rt::Graphic* graphic : switched)
        EXPECT_TRUE(graphic->rendererEnabled) << graphic->Object().Name();
}

// --- An interface label shown for the first time after start-up

TEST(LateInterfaceLabel, ShowsItsTextAtOnceAndWritesItAgainAfterItsFirstFrame)
{
    title_test::TitleWorld world;
    world.Launch();
    world.Step(5);
    rt::ScreenObject& object = layout::Fill(*world.uiManager->BeginPanel, "Late");
    object.Hide();
    auto& label = object.Add<rt::Label>();
    object.Add<MultilingualismText>().id = 3;
    world.Step(5);
    EXPECT_EQ(label.text, "");

    object.Show();
    EXPECT_EQ(label.text, title_test::InterfaceRow(3).simplified) << "written as it is shown";
    label.text = "overwritten";
    // Its first frame starts it; the delayed write comes one frame after that.
    world.Step(2);
    EXPECT_EQ(label.text, title_test::InterfaceRow(3).simplified);
}

} // namespace
