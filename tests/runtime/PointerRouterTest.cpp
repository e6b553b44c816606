#include "runtime/pointer/PointerRouter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetScene.h"
#include "runtime/Camera.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Mask.h"
#include "runtime/pointer/PointerReceiver.h"

namespace {

using rt::ScreenObject;
using widget_test::Area;
using widget_test::Centre;
using widget_test::Panel;
using widget_test::ScreenCanvas;
using Journal = std::vector<std::string>;

// Writes "<name>.<event>" for every pointer event it hears.
class Listener : public rt::Behaviour, public rt::PointerReceiver {
public:
    Listener(Journal& journal, std::string name, bool takesPress = true)
        : m_journal(journal), m_name(std::move(name)), m_takesPress(takesPress)
    {
    }

    std::function<void()> onEnter;

    void PointerEnter(const rt::PointerEvent&) override
    {
        Note("enter");
        if (onEnter)
            onEnter();
    }
    void PointerLeave(const rt::PointerEvent&) override { Note("leave"); }
    void PointerDown(const rt::PointerEvent&) override { Note("down"); }
    void PointerUp(const rt::PointerEvent&) override { Note("up"); }
    void PointerClick(const rt::PointerEvent&) override { Note("click"); }
    void Drag(const rt::PointerEvent&) override { Note("drag"); }
    bool TakesPress() const override { return m_takesPress; }

private:
    void Note(const char* event) { m_journal.push_back(m_name + "." + event); }
    Journal& m_journal;
    std::string m_name;
    bool m_takesPress;
};

rt::Button& AddButton(ScreenObject& object, int& clicks)
{
    auto& button = object.Add<rt::Button>();
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
}

class PointerRouting : public widget_test::WidgetScene {
protected:
    Journal journal;
    Journal Take()
    {
        Journal taken = journal;
        journal.clear();
        return taken;
    }
};

// --- What lies over a button decides whether a click at its centre reaches it

struct OverlayCase {
    std::string name;
    // Builds something over or around the button (at 100,100 size 200x100) on the canvas.
    std::function<void(ScreenObject& root, ScreenObject& canvas, ScreenObject& button)> build;
    bool buttonClicked;
};

class ClickThroughOverlay : public widget_test::WidgetScene, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(ClickThroughOverlay, ReachesTheButtonOnlyWhenNothingAboveTakesThePointer)
{
    int clicks = 0;
    ScreenObject* button = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        button = &Panel(canvas, "Button", {100, 100, 200, 100});
        AddButton(*button, clicks);
        GetParam().build(root, canvas, *button);
    });
    ClickAt(Centre(*button));
    EXPECT_EQ(clicks, GetParam().buttonClicked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    PointerRouting, ClickThroughOverlay,
    ::testing::Values(
        OverlayCase{"NothingAbove", [](ScreenObject&, ScreenObject&, ScreenObject&) {}, true},
        OverlayCase{"OverlayDrawnLaterTakesTheClick",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) { Panel(canvas, "Overlay", {0, 0, 1920, 1080}); },
                    false},
        OverlayCase{"OverlayDrawnEarlierStaysBelow",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject& button) {
                        Panel(canvas, "Overlay", {0, 0, 1920, 1080});
                        button.SetParent(Area(canvas, "Front", {0, 0, 1920, 1080}));   // now drawn after the overlay
                    },
                    true},
        OverlayCase{"OverlayThatIsNoRaycastTargetLetsItThrough",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) {
                        Panel(canvas, "Overlay", {0, 0, 1920, 1080}).Get<rt::Picture>()->raycastTarget = false;
                    },
                    true},
        OverlayCase{"OverlayThatIsNotDrawnStillTakesTheClick",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) {
                        Panel(canvas, "Overlay", {0, 0, 1920, 1080}).Get<rt::Picture>()->rendererEnabled = false;
                    },
                    false},
        OverlayCase{"HiddenOverlayLetsItThrough",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) { Panel(canvas, "Overlay", {0, 0, 1920, 1080}).Hide(); },
                    true},
        OverlayCase{"OverlayBelowAFaderThatLetsThePointerThrough",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) {
                        ScreenObject& group = Area(canvas, "Group", {0, 0, 1920, 1080});
                        group.Add<rt::GroupFader>().blocksPointer = false;
                        Panel(group, "Overlay", {0, 0, 1920, 1080});
                    },
                    true},
        OverlayCase{"FadedOutOverlayThatBlocksStillTakesTheClick",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) {
                        ScreenObject& group = Area(canvas, "Group", {0, 0, 1920, 1080});
                        group.Add<rt::GroupFader>().alpha = 0;
                        Panel(group, "Overlay", {0, 0, 1920, 1080});
                    },
                    false},
        OverlayCase{"OverlayOnALowerCanvasStaysBelow",
                    [](ScreenObject& root, ScreenObject&, ScreenObject&) {
                        Panel(ScreenCanvas(root, "Lower", -1), "Overlay", {0, 0, 1920, 1080});
                    },
                    true},
        OverlayCase{"OverlayOnAHigherCanvasTakesTheClick",
                    [](ScreenObject& root, ScreenObject& canvas, ScreenObject&) {
                        Panel(ScreenCanvas(root, "Higher", 1), "Overlay", {0, 0, 1920, 1080});
                        canvas.SetParent(root.CreateChild("Later"));   // the button's canvas now comes later in the tree
                    },
                    false},
        OverlayCase{"OverlayMaskedAwayFromTheButtonLetsItThrough",
                    [](ScreenObject&, ScreenObject& canvas, ScreenObject&) {
                        ScreenObject& viewport = Area(canvas, "Viewport", {1000, 0, 920, 1080});
                        viewport.Add<rt::Mask>();
                        Panel(viewport, "Overlay", {-1000, 0, 1920, 1080});
                    },
                    true},
        OverlayCase{"PictureInsideTheButtonPassesTheClickUpToIt",
                    [](ScreenObject&, ScreenObject&, ScreenObject& button) { Panel(button, "Icon", {50, 25, 100, 50}); },
                    true}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(PointerRouting, ClickReachesOnlyTheTopmostOfTwoOverlappingButtons)
{
    int lowerClicks = 0, upperClicks = 0;
    ScreenObject* upper = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        AddButton(Panel(canvas, "Lower", {100, 100, 200, 100}), lowerClicks);
        upper = &Panel(canvas, "Upper", {150, 120, 200, 100});
        AddButton(*upper, upperClicks);
    });
    ClickAt(Centre(*upper));
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
}

// --- Interactable

struct InteractableCase {
    std::string name;
    std::function<void(ScreenObject& outer, ScreenObject& inner, rt::Button& button)> configure;
    bool clicked;
};

class ClickOnAButtonThatMayBeOff : public widget_test::WidgetScene,
                                   public ::testing::WithParamInterface<InteractableCase> {};

TEST_P(ClickOnAButtonThatMayBeOff, ReactsOnlyWhenItAndEveryFaderAboveAreInteractable)
{
    int clicks = 0, belowClicks = 0;
    ScreenObject* buttonObject = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        AddButton(Panel(canvas, "Below", {100, 100, 200, 100}), belowClicks);
        ScreenObject& outer = Area(canvas, "Outer", {0, 0, 1920, 1080});
        ScreenObject& inner = Area(outer, "Inner", {0, 0, 1920, 1080});
        buttonObject = &Panel(inner, "Button", {100, 100, 200, 100});
        GetParam().configure(outer, inner, AddButton(*buttonObject, clicks));
    });
    ClickAt(Centre(*buttonObject));
    EXPECT_EQ(clicks, GetParam().clicked ? 1 : 0);
    EXPECT_EQ(belowClicks, 0) << "a button that is off still covers what lies below it";
}

INSTANTIATE_TEST_SUITE_P(
    PointerRouting, ClickOnAButtonThatMayBeOff,
    ::testing::Values(
        InteractableCase{"Interactable", [](ScreenObject&, ScreenObject&, rt::Button&) {}, true},
        InteractableCase{"ButtonOff", [](ScreenObject&, ScreenObject&, rt::Button& button) { button.interactable = false; }, false},
        InteractableCase{"FaderRightAboveOff",
                         [](ScreenObject&, ScreenObject& inner, rt::Button&) { inner.Add<rt::GroupFader>().interactable = false; },
                         false},
        InteractableCase{"FaderFurtherUpOff",
                         [](ScreenObject& outer, ScreenObject& inner, rt::Button&) {
                             outer.Add<rt::GroupFader>().interactable = false;
                             inner.Add<rt::GroupFader>().interactable = true;
                         },
                         false},
        InteractableCase{"FadersOn",
                         [](ScreenObject& outer, ScreenObject& inner, rt::Button&) {
                             outer.Add<rt::GroupFader>().alpha = 0.5f;
                             inner.Add<rt::GroupFader>();
                         },
                         true}),
    [](const auto& testCase) { return testCase.param.name; });

// --- Hidden objects

TEST_F(PointerRouting, HiddenButtonsAreNeverClicked)
{
    int clicks = 0, belowClicks = 0;
    ScreenObject *panel = nullptr, *buttonObject = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        AddButton(Panel(canvas, "Below", {100, 100, 200, 100}), belowClicks);
        panel = &Area(canvas, "Panel", {0, 0, 1920, 1080});
        buttonObject = &Panel(*panel, "Button", {100, 100, 200, 100});
        AddButton(*buttonObject, clicks);
    });
    rt::Vec2 centre = Centre(*buttonObject);

    buttonObject->Hide();
    ClickAt(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 1) << "the click goes to what the hidden button uncovered";

    buttonObject->Show();
    panel->Hide();
    ClickAt(centre);
    EXPECT_EQ(clicks, 0);

    panel->Show();
    MoveTo(centre);
    Press();
    buttonObject->Hide();   // hidden between the press and the release
    Release();
    EXPECT_EQ(clicks, 0);

    buttonObject->Show();
    ClickAt(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 2);
}

// --- Hover

TEST_F(PointerRouting, EnterAndLeaveFollowThePointerBetweenTwoButtons)
{
    ScreenObject *left = nullptr, *right = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        ScreenObject& panel = Area(canvas, "Panel", {0, 0, 1000, 500});
        panel.Add<Listener>(journal, "panel", false);
        left = &Panel(panel, "Left", {100, 100, 200, 100});
        left->Add<Listener>(journal, "left");
        right = &Panel(panel, "Right", {400, 100, 200, 100});
        right->Add<Listener>(journal, "right");
    });

    MoveTo({1500, 800});
    EXPECT_EQ(Take(), Journal{});
    MoveTo(Centre(*left));
    EXPECT_EQ(Take(), (Journal{"left.enter", "panel.enter"}));
    MoveTo(Centre(*left) + rt::Vec2{10, 10});
    EXPECT_EQ(Take(), Journal{}) << "moving inside an object is no news";
    MoveTo(Centre(*right));
    EXPECT_EQ(Take(), (Journal{"left.leave", "right.enter"})) << "the panel holds both and is not left";
    MoveTo({1500, 800});
    EXPECT_EQ(Take(), (Journal{"right.leave", "panel.leave"}));
}

TEST_F(PointerRouting, HandlerThatHidesThePanelStopsTheRestOfTheChain)
{
    ScreenObject *panel = nullptr, *button = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        panel = &Area(canvas, "Panel", {0, 0, 1000, 500});
        panel->Add<Listener>(journal, "panel");
        button = &Panel(*panel, "Button", {100, 100, 200, 100});
        button->Add<Listener>(journal, "first").onEnter = [&] { panel->Hide(); };
        button->Add<Listener>(journal, "second");
    });
    MoveTo(Centre(*button));
    EXPECT_EQ(Take(), Journal{"first.enter"});
    MoveTo({1500, 800});
    EXPECT_EQ(Take(), Journal{}) << "hidden objects hear no leave";
}

// --- Press and click

TEST_F(PointerRouting, ClickNeedsTheButtonToGoDownAndUpOnTheSameObject)
{
    ScreenObject *left = nullptr, *right = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& canvas = ScreenCanvas(root);
        left = &Panel(canvas, "Left", {100, 100, 200, 100});
        left->Add<Listener>(journal, "left");
        right = &Panel(canvas, "Right", {400, 100, 200, 100});
        right->Add<Listener>(journal, "right");
    });

    MoveTo(Centre(*left));
    Press();
    MoveTo(Centre(*right));
    Release();
    EXPECT_EQ(Take(), (Journal{"left.enter", "left.down", "left.leave", "right.enter", "left.drag", "left.up"}));

    MoveTo({1500, 800});
    Press();
    MoveTo(Centre(*right));
    Release();
    EXPECT_EQ(Take(), (Journal{"right.leave", "right.enter"})) << "a press on nothing clicks nothing";

    Press();
    MoveTo(Centre(*right) + rt::Vec2{5, 5});
    Release();
    EXPECT_EQ(Take(), (Journal{"right.down", "right.up", "right.click"}));
}

TEST_F(PointerRouting, OnlyTheLeftButtonClicks)
{
    ScreenObject* target = nullptr;
    scene.Load([&](ScreenObject& root) {
        target = &Panel(ScreenCanvas(root), "Target", {100, 100, 200, 100});
        target->Add<Listener>(journal, "target");
    });
    ClickAt(Centre(*target), rt::PointerButton::Right);
    ClickAt(Centre(*target), rt::PointerButton::Middle);
    EXPECT_EQ(Take(), (Journal{"target.enter", "target.down", "target.up", "target.down", "target.up"}));
    ClickAt(Centre(*target));
    EXPECT_EQ(Take(), (Journal{"target.down", "target.up", "target.click"}));
}

TEST_F(PointerRouting, PressAndReleaseInOneFrameStillClick)
{
    ScreenObject* target = nullptr;
    scene.Load([&](ScreenObject& root) {
        target = &Panel(ScreenCanvas(root), "Target", {100, 100, 200, 100});
        target->Add<Listener>(journal, "target");
    });
    scene.GetInput().SetPointerPosition(Centre(*target));
    scene.GetInput().PressPointer(rt::PointerButton::Left);
    scene.GetInput().ReleasePointer(rt::PointerButton::Left);
    Step();
    EXPECT_EQ(Take(), (Journal{"target.enter", "target.down", "target.up", "target.click"}));
}

TEST_F(PointerRouting, HoverOnlyReceiverLetsPressesThroughToTheButtonAroundIt)
{
    int clicks = 0;
    ScreenObject* icon = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& button = Panel(ScreenCanvas(root), "Button", {100, 100, 200, 100});
        AddButton(button, clicks);
        icon = &Panel(button, "Icon", {50, 25, 100, 50});
        icon->Add<Listener>(journal, "tooltip", false);
    });
    ClickAt(Centre(*icon));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Take(), Journal{"tooltip.enter"});
}

TEST_F(PointerRouting, SmallWobbleWhileHeldIsNoDrag)
{
    ScreenObject* target = nullptr;
    scene.Load([&](ScreenObject& root) {
        target = &Panel(ScreenCanvas(root), "Target", {100, 100, 200, 100});
        target->Add<Listener>(journal, "target");
    });
    MoveTo(Centre(*target));
    Press();
    MoveTo(Centre(*target) + rt::Vec2{router.dragThreshold / 2, 0});
    Release();
    EXPECT_EQ(Take(), (Journal{"target.enter", "target.down", "target.up", "target.click"}));
}

// --- Objects that go away

TEST_F(PointerRouting, ButtonDestroyedByItsOwnClickIsForgotten)
{
    ScreenObject* buttonObject = nullptr;
    scene.Load([&](ScreenObject& root) {
        buttonObject = &Panel(ScreenCanvas(root), "Button", {100, 100, 200, 100});
        buttonObject->Add<Listener>(journal, "watcher");
        auto& button = buttonObject->Add<rt::Button>();
        button.onClick.AddListener([&] { buttonObject->Destroy(); });
    });
    rt::ObjectRef<ScreenObject> watched(buttonObject);
    ClickAt(Centre(*buttonObject));
    EXPECT_FALSE(watched);
    MoveTo({1500, 800});
    EXPECT_EQ(Take(), (Journal{"watcher.enter", "watcher.down", "watcher.up", "watcher.click"}));
    EXPECT_EQ(router.HoveredObject(), nullptr);
}

TEST_F(PointerRouting, HoveredAndPressedObjectDestroyedBetweenFramesHearsNothingMore)
{
    ScreenObject *panel = nullptr, *target = nullptr;
    scene.Load([&](ScreenObject& root) {
        panel = &Area(ScreenCanvas(root), "Panel", {0, 0, 1000, 500});
        panel->Add<Listener>(journal, "panel", false);
        target = &Panel(*panel, "Target", {100, 100, 200, 100});
        target->Add<Listener>(journal, "target");
    });
    MoveTo(Centre(*target));
    Press();
    scene.DestroyNow(*target);
    MoveTo({1500, 800});
    Release();
    EXPECT_EQ(Take(), (Journal{"target.enter", "panel.enter", "target.down", "panel.leave"}));
}

// --- World canvases, seen through the main camera

TEST_F(PointerRouting, WorldObjectsAreHitThroughTheCameraNearestFirstAndBelowTheScreen)
{
    int nearClicks = 0, farClicks = 0, screenClicks = 0;
    ScreenObject* screenButton = nullptr;
    scene.Load([&](ScreenObject& root) {
        root.CreateChild("Camera").Add<rt::Camera>().SetLookAt({0, 0, 10}, {0, 0, 0});
        ScreenObject& table = root.CreateChild("Table");
        table.Add<rt::Canvas>().space = rt::Canvas::Space::World;
        ScreenObject& nearCard = table.CreateChild("Near");
        nearCard.SetRect({2, 3});
        nearCard.SetLocalPosition({0, 0, 2});
        nearCard.Add<rt::Picture>();
        AddButton(nearCard, nearClicks);
        ScreenObject& farCard = table.CreateChild("Far");   // drawn later, but farther away
        farCard.SetRect({4, 3});
        farCard.Add<rt::Picture>();
        AddButton(farCard, farClicks);
        screenButton = &Panel(ScreenCanvas(root), "ScreenButton", {1700, 900, 200, 100});
        AddButton(*screenButton, screenClicks);
        screenButton->Hide();
    });
    rt::Camera* camera = rt::Camera::Main(scene);
    ASSERT_NE(camera, nullptr);

    ClickAt({960, 540});
    EXPECT_EQ(nearClicks, 1);
    EXPECT_EQ(farClicks, 0);

    // Beside the near card, the far one is still there.
    rt::Vec3 besideNear = camera->WorldToScreenPoint({1.5f, 0, 0});
    ClickAt({besideNear.x, besideNear.y});
    EXPECT_EQ(farClicks, 1);

    // A screen button over the table takes the click first.
    screenButton->Show();
    screenButton->SetLocalPosition({860, 490, 0});
    ClickAt({960, 540});
    EXPECT_EQ(screenClicks, 1);
    EXPECT_EQ(nearClicks, 1);
}

} // namespace
