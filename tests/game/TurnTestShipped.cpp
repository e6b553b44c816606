// Turning a phone (or making a window tall) lays the shipped game out anew at once and loses
// nothing. Two games are played side by side with the same presses: one is turned upright in the
// middle of a typed line and of a scrolled history, and back. While upright it shows the same
// line typed as far, the same screens and as many routines; once it is turned back, every later
// frame stands exactly as the frame of the game that was never turned, so nothing restarted,
// and nothing moved that the turn would not move back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/UI/Panel/MainUI.h"
#include "game/UI/Panel/StoryBacktrackPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"
#include "runtime/ScreenShape.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "tests/game/support/FrameHash.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using game_test::FrameHash;
using game_test::HashObject;
using game_test::SaveFolder;
using title_test::ShippedLaunch;

const rt::ScreenShape kUpright = rt::ShapeForWindow({390, 844});
const rt::ScreenShape kSideways = rt::ShapeForWindow({1280, 720});

uint64_t FrameOf(ShippedLaunch& world)
{
    FrameHash hash;
    HashObject(world.scene->Root(), hash);
    return hash.Value();
}

// What the player sees of the story whatever the arrangement: the line, how far it is typed,
// what is open, and what is still running.
struct StoryState {
    std::string line;
    std::string typedTowards;
    bool typing;
    bool historyOpen;
    size_t routines;
    bool operator==(const StoryState&) const = default;
};

StoryState StateOf(ShippedLaunch& world)
{
    return {world.mainUI->dialogue->text, world.mainUI->dialogue->typedTowards, world.mainUI->IsTyping(),
            world.uiManager->IsOpenedStoryBacktrackPanel(), world.scene->RunningRoutineCount()};
}

// How far the history is scrolled, in rows: the row at the top of its viewport and the share of
// it above that top. Rows are taller upright, so it is the same rows, not the same pixels.
float ScrolledBy(ShippedLaunch& world)
{
    const rt::ScreenObject& content = *world.uiManager->StoryBacktrackPanel->FindInDescendants<StoryBacktrackPanel>(true)->textParent;
    const float scrolled = content.LocalPosition().y - content.Parent()->Size().y;
    const float contentTop = content.LocalRect().y + content.LocalRect().height;
    for (size_t index = 0; index < content.ChildCount(); ++index) {
        const rt::ScreenObject& row = content.Child(index);
        if (!row.IsShownSelf() || !row.HasRect())
            continue;
        const float below = contentTop - (row.LocalPosition().y + row.LocalRect().y + row.LocalRect().height);
        if (scrolled < below + row.Size().y)
            return float(index) + std::max(0.0f, scrolled - below) / row.Size().y;
    }
    return float(content.ChildCount());
}

// One game played by a fixed script of presses at fixed frames; `turn` turns it upright in the
// middle of a typed line and of a scrolled history, and back. Every frame is recorded.
struct Frame {
    uint64_t hash;
    StoryState state;
    float scrolled;
    bool upright;
};

std::vector<Frame> Play(bool turn)
{
    SaveFolder save;
    ShippedLaunch world(save.saveFile);
    std::vector<Frame> frames;
    auto step = [&](int count) {
        for (int i = 0; i < count; ++i) {
            world.scene->Step(game_test::kFrame);
            const bool historyShown = world.uiManager->IsOpenedStoryBacktrackPanel();
            frames.push_back({FrameOf(world), StateOf(world), historyShown ? ScrolledBy(world) : 0,
                              world.scene->GetArrangement().Shape().IsPortrait()});
        }
    };
    // A press on the widget wherever the arrangement has it; the pointer then rests on a corner
    // where nothing is, so no hover differs between the two plays.
    auto click = [&](const rt::Behaviour* widget) {
        const rt::ScreenObject& object = widget->Object();
        const rt::Rect rect = object.LocalRect();
        const rt::Vec3 centre = object.WorldMatrix().TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0});
        rt::Input& input = world.scene->GetInput();
        input.SetPointerPosition({centre.x, centre.y});
        input.PressPointer(rt::PointerButton::Left);
        step(1);
        input.ReleasePointer(rt::PointerButton::Left);
        step(1);
        input.SetPointerPosition({1, 1});
    };
    auto untilLineShown = [&] {
        for (int frame = 0; frame < 60 * 30 && !world.mainUI->IsReleaseClickDialogueLimit(); ++frame)
            step(1);
    };
    auto shape = [&](const rt::ScreenShape& to) {
        if (turn)
            world.scene->GetInput().SetShape(to);
    };

    click(world.title->start);
    step(60 * 6);
    for (int line = 0; line < 2; ++line) {
        untilLineShown();
        click(&world.DialogueBox());
        step(3);
    }
    shape(kUpright);   // while the third line is typed
    step(21);
    shape(kSideways);
    step(60);

    // Enough lines that the history is longer than its panel.
    for (int line = 0; line < 10; ++line) {
        untilLineShown();
        click(&world.DialogueBox());
    }
    untilLineShown();
    click(world.mainUI->memoryBtn);
    step(60);
    world.scene->GetInput().SetPointerPosition({960, 540});
    world.scene->GetInput().TurnWheel(-3);
    step(30);
    world.scene->GetInput().SetPointerPosition({1, 1});
    step(5);
    shape(kUpright);
    step(10);
    shape(kSideways);
    step(60);
    return frames;
}

TEST(Turning, UprightAndBackMidLineAndMidHistoryLosesNothing)
{
    const std::vector<Frame> still = Play(false);
    const std::vector<Frame> turned = Play(true);
    ASSERT_EQ(turned.size(), still.size());
    size_t uprightFrames = 0;
    bool wasUpright = false, turnedBack = false;
    for (size_t i = 0; i < still.size(); ++i) {
        const Frame& expected = still[i];
        const Frame& frame = turned[i];
        uprightFrames += frame.upright ? 1 : 0;
        turnedBack = turnedBack || (wasUpright && !frame.upright);
        wasUpright = frame.upright;
        ASSERT_EQ(frame.state, expected.state) << "frame " << i << (frame.upright ? ", upright" : "");
        ASSERT_NEAR(frame.scrolled, expected.scrolled, 0.01) << "the history's place in rows, frame " << i;
        if (!frame.upright) {
            ASSERT_EQ(frame.hash, expected.hash) << "frame " << i << (turnedBack ? ", after turning back" : ", before the first turn");
        }
    }
    EXPECT_EQ(uprightFrames, 31u) << "the game stood upright twice";
    EXPECT_TRUE(std::any_of(still.begin(), still.end(), [](const Frame& frame) { return frame.state.typing; }));
    EXPECT_GT(still.back().scrolled, 0) << "the history was scrolled";
}

} // namespace
