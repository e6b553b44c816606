// A story started at its last chapter (storyplayer --story N --chapter K) ends as the same story
// played there from the title does: the black screen at its end shows the same text, at the same
// moments, with the same fades, whether that is the next story's title, the closing line or the
// extra story's own title again.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "game/StoryWarp.h"
#include "game/UI/Panel/StoryPanel.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"
#include "tests/game/support/TitleWorld.h"

namespace {

using title_test::kFramesPerSecond;
using title_test::TitleWorld;

// What a player sees of the black screen at one moment of a story's ending.
struct BlackScreenMoment {
    int second = 0;   // since the click that ended the story
    bool panelShown = false;
    bool textShown = false;
    std::string text;
    int textAlphaPercent = 0;
    int imageAlphaPercent = 0;

    friend bool operator==(const BlackScreenMoment&, const BlackScreenMoment&) = default;
    friend std::ostream& operator<<(std::ostream& out, const BlackScreenMoment& moment)
    {
        return out << moment.second << " s: " << (moment.panelShown ? "shown" : "hidden") << ", text "
                   << (moment.textShown ? "shown" : "hidden") << " \"" << moment.text << "\" at " << moment.textAlphaPercent
                   << " %, black at " << moment.imageAlphaPercent << " %";
    }
};

// The whole ending and the start of what follows it, a moment a second.
constexpr int kEndingSeconds = 13;

// The game with every story offered in the story selection.
class EndingWorld : public TitleWorld {
public:
    EndingWorld() : TitleWorld(title_test::SavedRecord{.storyIndex = {}, .chapterIndex = {}, .storyProcess = 3}) { LaunchPlayScreen(); }

    // As a player enters a chapter: the story selection on the title, the story, the chapter.
    bool EnterFromTheTitle(int storyIndex, int chapterIndex)
    {
        Step(30);
        if (!Click(title->story))
            return false;
        Step();   // the story selection wires its buttons before its first frame
        auto* selection = uiManager->StoryPanel->FindInDescendants<StoryPanel>(true);
        if (!Click(selection->stories.at(size_t(storyIndex))))
            return false;
        Step();
        if (selection->chapterButtonsParent->ChildCount() <= size_t(chapterIndex))
            return false;
        if (!Click(selection->chapterButtonsParent->Child(size_t(chapterIndex)).Get<rt::Button>()))
            return false;
        return StepUntil([this] { return !IsShown(uiManager->BlackScreenPanel); }, 10 * kFramesPerSecond);
    }

    BlackScreenMoment Moment(int second) const
    {
        return {second,
                IsShown(uiManager->BlackScreenPanel),
                IsBlackScreenTextShown(),
                BlackScreenText(),
                int(std::lround(blackScreen->text->colour.a * 100)),
                int(std::lround(blackScreen->image->colour.a * 100))};
    }

    // Clicks the story to its end and records the black screen from then on.
    std::vector<BlackScreenMoment> PlayToTheEnding()
    {
        if (!PlayToEndOfStory())
            return {};
        std::vector<BlackScreenMoment> moments;
        for (int second = 0; second <= kEndingSeconds; ++second) {
            moments.push_back(Moment(second));
            Step(kFramesPerSecond);
        }
        return moments;
    }
};

struct EndingCase {
    const char* name;
    int story;         // 1 to 4
    int lastChapter;   // counted from 1, as --chapter counts
    int shownAt;       // a second of the ending when its text is fully shown
    std::string text;  // that text, in Simplified Chinese

    friend void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.name; }
};

class EveryEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EveryEnding, ReachedFromAStartAtTheLastChapterShowsWhatPlayingThereFromTheTitleShows)
{
    const EndingCase& row = GetParam();

    std::vector<BlackScreenMoment> played;
    {
        EndingWorld world;
        ASSERT_TRUE(world.EnterFromTheTitle(row.story - 1, row.lastChapter - 1));
        played = world.PlayToTheEnding();
        ASSERT_EQ(world.ErrorLines(), std::vector<std::string>{});
    }
    ASSERT_EQ(played.size(), size_t(kEndingSeconds + 1)) << "the story played from the title never ended";
    EXPECT_EQ(played[size_t(row.shownAt)].text, row.text);
    EXPECT_TRUE(played[size_t(row.shownAt)].textShown);
    EXPECT_EQ(played[size_t(row.shownAt)].textAlphaPercent, 100);

    EndingWorld world;
    auto warped = WarpTo(*world.scene, StoryPlace{row.story, row.lastChapter, 1});
    ASSERT_TRUE(warped) << warped.ErrorMessage();
    EXPECT_EQ(world.PlayToTheEnding(), played);
    EXPECT_EQ(world.ErrorLines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    StartAnywhere, EveryEnding,
    ::testing::Values(EndingCase{"FirstStoryGoesOnToTheSecondsTitle", 1, 2, 9, title_test::InterfaceRow(12).simplified},
                      EndingCase{"SecondStoryGoesOnToTheThirdsTitle", 2, 2, 9, title_test::InterfaceRow(13).simplified},
                      EndingCase{"ThirdStoryClosesOnTheClosingLine", 3, 1, 3, title_test::ClosingLine().simplified},
                      EndingCase{"ExtraStoryClosesOnItsOwnTitle", 4, 1, 3, title_test::InterfaceRow(16).simplified}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
