// The simulator plays stories to their ends on the real play screen, headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/StorySimulator.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/text/TextMeasurer.h"

namespace {

// The root is fixed at compile time by a macro, so these tests read the source tree's own data
// folder.
const std::filesystem::path kContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";

TEST(StorySimulatorOnShippedContent, EveryStoryReachesItsEndWithoutErrors)
{
    rt::FixedWidthTextMeasurer measurer;
    SimulationSetup setup;
    setup.contentFolder = kContent;
    // Only a pointer is stored, so the measurer is declared before the simulator and outlives it.
    setup.measurer = &measurer;
    StorySimulator simulator(setup);
    // One simulator plays stories 1 to 4 in turn; a fifth would go untested until this bound is
    // raised.
    for (int story = 1; story <= 4; ++story) {
        StoryRunSummary summary = simulator.PlayStory(story);
        EXPECT_TRUE(summary.finished) << Describe(summary);
        EXPECT_TRUE(summary.problem.empty()) << Describe(summary);
        // Exactly 30 lines fails, 31 passes, which catches a story that finishes while showing
        // hardly any text.
        EXPECT_GT(summary.linesShown, 30) << Describe(summary);
        EXPECT_GT(summary.cardsEntered, 0) << Describe(summary);
    }
}

TEST(StorySimulatorOnBrokenContent, ReportsWhyAStoryCannotBePlayed)
{
    rt::test::TemporaryFolder folder;
    rt::FixedWidthTextMeasurer measurer;
    SimulationSetup setup;
    setup.contentFolder = folder.Path();
    setup.measurer = &measurer;
    StoryRunSummary summary = StorySimulator(setup).PlayStory(1);
    EXPECT_FALSE(summary.finished);
    // An empty problem fails here too, since find then returns npos.
    EXPECT_NE(summary.problem.find("Story/Story"), std::string::npos) << summary.problem;
}

} // namespace
