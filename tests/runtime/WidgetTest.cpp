#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetScene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Mask.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/Scrollbar.h"
#include "runtime/widgets/Slider.h"
#include "runtime/widgets/Toggle.h"
#include "runtime/widgets/VerticalStack.h"

namespace {

using rt::ScreenObject;
using widget_test::Area;
using widget_test::Centre;
using widget_test::Panel;
using widget_test::ScreenCanvas;

float Bottom(const ScreenObject& object)
{
    return object.WorldCorners()[0].y;
}
float Top(const ScreenObject& object)
{
    return object.WorldCorners()[1].y;
}
float Left(const ScreenObject& object)
{
    return object.WorldCorners()[0].x;
}
float Right(const ScreenObject& object)
{
    return object.WorldCorners()[2].x;
}

// --- Label and Graphic

class LabelTest : public widget_test::WidgetScene {
protected:
    rt::Label* label = nullptr;
    void SetUp() override
    {
        scene.Load([&](ScreenObject& root) {
            label = &Area(ScreenCanvas(root), "Text", {0, 0, 100, 10}).Add<rt::Label>();
            label->fontSize = 20;
        });
    }
};

TEST_F(LabelTest, PreferredHeightGrowsWithTheTextAtTheRectangleWidth)
{
    label->SetText("short");
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 24);
    label->SetText("the quick brown fox");
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 48);
    label->SetText("the quick brown fox jumps");
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 72);
    label->wrap = false;
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 24);
    label->SetText("");
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 0);
}

TEST(LabelWithoutMeasurer, PreferredHeightIsZero)
{
    rt::Log log;
    rt::Scene scene{rt::Services{&log}};
    rt::Label* label = nullptr;
    scene.Load([&](ScreenObject& root) { label = &Area(root, "Text", {0, 0, 100, 10}).Add<rt::Label>(); });
    label->SetText("anything at all");
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 0);
}

TEST_F(LabelTest, EffectiveAlphaMultipliesEveryFaderAbove)
{
    ScreenObject& textObject = label->Object();
    auto& near = textObject.Parent()->Add<rt::GroupFader>();
    near.alpha = 0.5f;
    auto& own = textObject.Add<rt::GroupFader>();
    own.alpha = 0.5f;
    label->colour = label->colour.WithAlpha(0.8f);
    EXPECT_FLOAT_EQ(label->EffectiveAlpha(), 0.2f);
    near.alpha = 0;
    EXPECT_FLOAT_EQ(label->EffectiveAlpha(), 0);
}

// --- Button feedback

class ButtonFeedback : public widget_test::WidgetScene {};

TEST_F(ButtonFeedback, TintsItsGraphicWhileThePointerIsOverItAndKeepsOtherColours)
{
    rt::Picture* picture = nullptr;
    scene.Load([&](ScreenObject& root) {
        ScreenObject& object = Panel(ScreenCanvas(root), "Button", {100, 100, 200, 100});
        picture = object.Get<rt::Picture>();
        picture->colour = {1, 0.5f, 0.5f, 1};
        auto& button = object.Add<rt::Button>();
        button.targetGraphic = picture;
        button.highlightedTint = {0.5f, 0.5f, 0.5f, 1};
    });
    MoveTo({200, 150});
    EXPECT_EQ(picture->colour, (rt::Colour{0.5f, 0.25f, 0.25f, 1}));
    picture->colour = {0, 1, 0, 1};   // the game recolours it while highlighted
    MoveTo({1500, 800});
    EXPECT_EQ(picture->colour, (rt::Colour{0, 1, 0, 1}));
}

// --- Slider

class SliderTest : public widget_test::WidgetScene {
protected:
    rt::Slider* slider = nullptr;
    ScreenObject* fill = nullptr;
    ScreenObject* handle = nullptr;
    std::vector<float> heard;

    void SetUp() override
    {
        scene.Load([&](ScreenObject& root) {
            ScreenObject& track = Panel(ScreenCanvas(root), "Volume", {100, 100, 400, 40});
            slider = &track.Add<rt::Slider>();
            fill = &Panel(track, "Fill", {0, 0, 0, 40});
            handle = &Panel(track, "Handle", {0, 0, 20, 40});
            slider->fillRect = fill;
            slider->handleRect = handle;
            slider->onValueChanged.AddListener([this](float value) { heard.push_back(value); });
        });
    }
};

TEST_F(SliderTest, NotifiesOnlyWhenTheValueChanges)
{
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    EXPECT_EQ(heard, std::vector<float>{0.5f});
    slider->SetValueWithoutNotify(0.8f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.8f);
    EXPECT_EQ(heard, std::vector<float>{0.5f});
    slider->SetValue(2);
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
}

TEST_F(SliderTest, WholeNumbersRoundTheValue)
{
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    slider->SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 3);
    EXPECT_EQ(heard, std::vector<float>{3});
}

TEST_F(SliderTest, FillAndHandleFollowTheValue)
{
    slider->SetValueWithoutNotify(0.25f);
    Step();
    EXPECT_FLOAT_EQ(Left(*fill), 100);
    EXPECT_FLOAT_EQ(Right(*fill), 200);
    EXPECT_FLOAT_EQ(Bottom(*fill), 100) << "the fill keeps its height and place across";
    EXPECT_FLOAT_EQ(Top(*fill), 140);
    EXPECT_FLOAT_EQ(Centre(*handle).x, 200);
    EXPECT_FLOAT_EQ(Right(*handle) - Left(*handle), 20);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer)
{
    MoveTo({300, 120});
    Press();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    for (float x : {350.0f, 400.0f, 700.0f})
        MoveTo({x, 130});
    Release();
    EXPECT_FLOAT_EQ(slider->GetValue(), 1) << "dragged past the end";
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 0.625f, 0.75f, 1}));
    EXPECT_FLOAT_EQ(Centre(*handle).x, 500);

    slider->interactable = false;
    DragFromTo({300, 120}, {100, 120});
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
}

// --- Toggle

class ToggleTest : public widget_test::WidgetScene {
protected:
    rt::Toggle* toggle = nullptr;
    ScreenObject* check = nullptr;
    std::vector<bool> heard;

    void SetUp() override
    {
        scene.Load([&](ScreenObject& root) {
            ScreenObject& box = Panel(ScreenCanvas(root), "Emotes", {100, 100, 50, 50});
            toggle = &box.Add<rt::Toggle>();
            check = &Panel(box, "Checkmark", {10, 10, 30, 30});
            toggle->checkmark = check->Get<rt::Picture>();
            toggle->onValueChanged.AddListener([this](bool on) { heard.push_back(on); });
        });
    }
};

TEST_F(ToggleTest, ClickFlipsItAndTheCheckmarkFollows)
{
    EXPECT_FALSE(check->IsShownSelf());
    ClickAt({125, 125});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->IsShownSelf());
    ClickAt({125, 125});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->IsShownSelf());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, NotifiesOnlyOnChangeAndNeverWithoutNotify)
{
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->IsShownSelf());
    EXPECT_EQ(heard, std::vector<bool>{true});

    toggle->interactable = false;
    ClickAt({125, 125});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(heard, std::vector<bool>{true});
}

// --- Scrollbar

class ScrollbarTest : public widget_test::WidgetScene {
protected:
    rt::Scrollbar* scrollbar = nullptr;
    ScreenObject* handle = nullptr;
    std::vector<float> heard;

    void SetUp() override
    {
        scene.Load([&](ScreenObject& root) {
            ScreenObject& bar = Panel(ScreenCanvas(root), "Scrollbar", {1000, 100, 20, 400});
            scrollbar = &bar.Add<rt::Scrollbar>();
            handle = &Panel(bar, "Handle", {0, 0, 20, 0});
            scrollbar->handleRect = handle;
            scrollbar->size = 0.25f;
            scrollbar->value = 1;
            scrollbar->onValueChanged.AddListener([this](float value) { heard.push_back(value); });
        });
        Step();
    }
};

TEST_F(ScrollbarTest, HandleTakesItsShareOfTheTrackAtTheValue)
{
    EXPECT_FLOAT_EQ(Bottom(*handle), 400);
    EXPECT_FLOAT_EQ(Top(*handle), 500);
    scrollbar->SetValueWithoutNotify(0);
    EXPECT_FLOAT_EQ(Bottom(*handle), 100);
    scrollbar->SetSize(0.5f);
    EXPECT_FLOAT_EQ(Top(*handle), 300);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ScrollbarTest, DraggingTheHandleMovesItWithThePointer)
{
    DragFromTo({1010, 440}, {1010, 290});
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(heard.back(), 0.5f);
    EXPECT_FLOAT_EQ(Bottom(*handle), 250);
}

TEST_F(ScrollbarTest, PressingTheTrackBringsTheHandleThere)
{
    ClickAt({1010, 150});
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0);
    scrollbar->SetValue(0);
    EXPECT_EQ(heard, std::vector<float>{0});
}

// --- Scroll view

class ScrollViewTest : public widget_test::WidgetScene {
protected:
    rt::ScrollView* view = nullptr;
    ScreenObject* viewport = nullptr;
    ScreenObject* content = nullptr;
    rt::Scrollbar* scrollbar = nullptr;
    int clicks = 0;

    // A viewport 400 high from y 100 to 500 over content `contentHeight` high, with a button at
    // the top of the content and a scrollbar to the right.
    void Build(float contentHeight)
    {
        scene.Load([&](ScreenObject& root) {
            ScreenObject& canvas = ScreenCanvas(root);
            Panel(canvas, "Backdrop", {0, 0, 1920, 1080});
            ScreenObject& frame = Area(canvas, "History", {100, 100, 420, 400});
            view = &frame.Add<rt::ScrollView>();
            viewport = &Panel(frame, "Viewport", {0, 0, 400, 400});
            viewport->Add<rt::Mask>();
            content = &Area(*viewport, "Content", {0, 0, 400, contentHeight});
            ScreenObject& line = Panel(*content, "Line", {0, contentHeight - 100, 400, 100});
            line.Add<rt::Button>().onClick.AddListener([this] { ++clicks; });
            ScreenObject& bar = Panel(frame, "Scrollbar", {400, 0, 20, 400});
            scrollbar = &bar.Add<rt::Scrollbar>();
            scrollbar->handleRect = &Panel(bar, "Handle", {0, 0, 20, 0});
            view->content = content;
            view->viewport = viewport;
            view->verticalScrollbar = scrollbar;
        });
        Step();
    }
};

TEST_F(ScrollViewTest, StartsAtTheTopAndTheWheelScrollsOnlyOverTheViewport)
{
    Build(1000);
    EXPECT_FLOAT_EQ(Top(*content), 500);

    MoveTo({300, 300});
    TurnWheel(-1);
    EXPECT_FLOAT_EQ(Top(*content), 540);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition, 1 - 40.0f / 600);

    MoveTo({1500, 800});
    TurnWheel(-1);
    MoveTo({510, 300});   // over the scrollbar, beside the viewport
    TurnWheel(-1);
    EXPECT_FLOAT_EQ(Top(*content), 540);

    MoveTo({300, 300});
    TurnWheel(5);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition, 1) << "no further than the top";
    EXPECT_FLOAT_EQ(Top(*content), 500);
}

TEST_F(ScrollViewTest, NormalizedPositionPlacesTheContentAndTheScrollbarFollowsBothWays)
{
    Build(1000);
    EXPECT_FLOAT_EQ(scrollbar->GetSize(), 0.4f);
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 1);

    view->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Bottom(*content), 100);
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0);

    scrollbar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition, 0.5f);
    EXPECT_FLOAT_EQ(Top(*content), 800);
}

TEST_F(ScrollViewTest, ContentShorterThanTheViewportStaysAtTheTop)
{
    Build(300);
    view->SetVerticalNormalizedPosition(0);
    MoveTo({300, 300});
    TurnWheel(-3);
    EXPECT_FLOAT_EQ(Top(*content), 500);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition, 1);
    EXPECT_FLOAT_EQ(scrollbar->GetSize(), 1);
}

TEST_F(ScrollViewTest, ClickOnALineReachesItButDraggingAcrossItScrolls)
{
    Build(1000);
    ClickAt({300, 450});
    EXPECT_EQ(clicks, 1);

    DragFromTo({300, 450}, {300, 550});
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_FLOAT_EQ(Top(*content), 600);
}

TEST_F(ScrollViewTest, WhatTheMaskClipsIsNotClicked)
{
    Build(1000);
    view->SetVerticalNormalizedPosition(0);   // the line at the top of the content is above the viewport
    ClickAt(Centre(*content->FindChild("Line")));
    EXPECT_EQ(clicks, 0);
}

// --- Vertical stack

class VerticalStackTest : public widget_test::WidgetScene {
protected:
    rt::VerticalStack* stack = nullptr;
    ScreenObject* list = nullptr;
    std::vector<ScreenObject*> rows;

    void SetUp() override
    {
        scene.Load([&](ScreenObject& root) {
            list = &Area(ScreenCanvas(root), "ChapterList", {100, 500, 300, 0});
            stack = &list->Add<rt::VerticalStack>();
            stack->spacing = 10;
            stack->paddingTop = 5;
            stack->paddingBottom = 7;
            for (float height : {50.0f, 30.0f, 20.0f, 40.0f})
                rows.push_back(&Area(*list, "Row", {0, 0, 300, height}));
            rows[1]->Hide();
        });
        Step();
    }
};

TEST_F(VerticalStackTest, LaysShownChildrenOutTopToBottomAndFitsItsHeight)
{
    EXPECT_FLOAT_EQ(Top(*list), 500) << "the top edge stays where the layout put it";
    EXPECT_FLOAT_EQ(Bottom(*list), 500 - (5 + 50 + 10 + 20 + 10 + 40 + 7));
    EXPECT_FLOAT_EQ(Top(*rows[0]), 495);
    EXPECT_FLOAT_EQ(Bottom(*rows[0]), 445);
    EXPECT_FLOAT_EQ(Top(*rows[2]), 435);
    EXPECT_FLOAT_EQ(Top(*rows[3]), 405);
    EXPECT_FLOAT_EQ(Bottom(*rows[3]), 365);
    EXPECT_FLOAT_EQ(Left(*rows[3]), 100);

    rows[1]->Show();
    stack->Relayout();
    EXPECT_FLOAT_EQ(Top(*rows[1]), 435);
    EXPECT_FLOAT_EQ(Top(*rows[2]), 395);
    EXPECT_FLOAT_EQ(Top(*list), 500);
    EXPECT_FLOAT_EQ(list->Size().y, 182);
}

TEST_F(VerticalStackTest, ChildrenCanTakeTheHeightOfTheirText)
{
    auto& label = rows[0]->Add<rt::Label>();
    label.fontSize = 20;
    label.text = std::string(25, 'x') + " " + std::string(25, 'y');   // 51 characters of 10 at 300 wide
    stack->sizeChildrenToText = true;
    Step();
    EXPECT_FLOAT_EQ(rows[0]->Size().y, 48);
    EXPECT_FLOAT_EQ(Top(*rows[2]), 495 - 48 - 10);
}

} // namespace
