#pragma once

// A real scene with the pointer router and the fixed-width text measurer, a screen canvas to lay
// interface objects out on, and the pointer driven frame by frame as a player would.

#include <gtest/gtest.h>

#include <string>

#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/Picture.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/text/TextMeasurer.h"

namespace widget_test {

constexpr float kFrame = 1.0f / 60.0f;

// A child whose rectangle covers `area` of its parent, measured from the parent's bottom-left
// corner (as the game's layout places things).
inline rt::ScreenObject& Area(rt::ScreenObject& parent, std::string name, rt::Rect area)
{
    rt::ScreenObject& object = parent.CreateChild(std::move(name));
    rt::Rect parentRect = parent.HasRect() ? parent.LocalRect() : rt::Rect{};
    object.SetRect({area.width, area.height}, {0, 0});
    object.SetLocalPosition({parentRect.x + area.x, parentRect.y + area.y, 0});
    return object;
}

inline rt::ScreenObject& ScreenCanvas(rt::ScreenObject& root, std::string name = "Canvas", int sortOrder = 0)
{
    rt::ScreenObject& canvas = Area(root, std::move(name), {0, 0, 1920, 1080});
    auto& layer = canvas.Add<rt::Canvas>();
    layer.space = rt::Canvas::Space::Screen;
    layer.sortOrder = sortOrder;
    return canvas;
}

// An area with a plain rectangle that takes the pointer.
inline rt::ScreenObject& Panel(rt::ScreenObject& parent, std::string name, rt::Rect area)
{
    rt::ScreenObject& object = Area(parent, std::move(name), area);
    object.Add<rt::Picture>();
    return object;
}

inline rt::Vec2 Centre(const rt::ScreenObject& object)
{
    auto corners = object.WorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

class WidgetScene : public ::testing::Test {
protected:
    rt::Log log;
    rt::FixedWidthTextMeasurer measurer;
    rt::Scene scene{rt::Services{&log, nullptr, nullptr, nullptr, &measurer}};
    rt::PointerRouter& router = rt::InstallPointerRouter(scene);

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            scene.Step(kFrame);
    }
    void MoveTo(rt::Vec2 position)
    {
        scene.GetInput().SetPointerPosition(position);
        Step();
    }
    void Press(rt::PointerButton button = rt::PointerButton::Left)
    {
        scene.GetInput().PressPointer(button);
        Step();
    }
    void Release(rt::PointerButton button = rt::PointerButton::Left)
    {
        scene.GetInput().ReleasePointer(button);
        Step();
    }
    void ClickAt(rt::Vec2 position, rt::PointerButton button = rt::PointerButton::Left)
    {
        MoveTo(position);
        Press(button);
        Release(button);
    }
    // Presses at from, moves to `to` in a few frames, and releases there.
    void DragFromTo(rt::Vec2 from, rt::Vec2 to, int frames = 4)
    {
        MoveTo(from);
        Press();
        for (int frame = 1; frame <= frames; ++frame)
            MoveTo(from + (to - from) * (float(frame) / float(frames)));
        Release();
    }
    void TurnWheel(float amount)
    {
        scene.GetInput().TurnWheel(amount);
        Step();
    }
};

} // namespace widget_test
