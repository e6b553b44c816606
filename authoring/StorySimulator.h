#pragma once

// Plays stories of the content headless, with auto-play on, at simulated time: what an author
// runs to see that every story can be played to its end, and how long it takes a player.
// Progress lives in memory only: the player's saved game is never touched.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Platform.h"

namespace rt {
class Log;
class TextMeasurer;
} // namespace rt

struct StoryRunSummary {
    int storyNumber = 0;
    int linesShown = 0;
    int chapters = 0;
    int cardsEntered = 0;
    int errorLines = 0;           // error lines in the log while the story played
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    bool finished = false;        // reached its end
    bool contentUnreadable = false;   // the play screen stopped at start-up: a table could not be read
    std::string problem;          // why not, when it did not

    double Ratio() const { return wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0; }
};

struct SimulationSetup {
    std::filesystem::path contentFolder;       // holds _Project/Resources
    rt::TextMeasurer* measurer = nullptr;      // the real font, or a fixed-width stand-in
    rt::Log* log = nullptr;                    // the diagnostic log of the plays; may be null
    rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified;
    // A line that has not advanced after this long never will: a gate that never reopens.
    double stallSeconds = 120;
};

// A whole game from a first launch: what happened and when, and each story's summary.
struct GameRunSummary {
    std::vector<std::string> events;        // "12.0 s: story 2 starts at chapter 0", screen changes
    std::vector<StoryRunSummary> stories;   // in the order they were played
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    bool finished = false;                  // back on the title after the last story's end
    bool contentUnreadable = false;         // the play screen stopped at start-up: a table could not be read
    std::string problem;
};

class StorySimulator {
public:
    explicit StorySimulator(SimulationSetup setup) : m_setup(std::move(setup)) {}

    // Story numbers 1 to 4; from the story's first chapter, or from a later one (counted from 1)
    // to which the chapters before it are played through first, on a fresh play screen.
    StoryRunSummary PlayStory(int storyNumber, int chapter = 1);
    // From a first launch: presses start on the title screen, switches auto-play on whenever a
    // story starts, and plays through every transition until the title screen is back.
    GameRunSummary PlayFromTitle();

    static constexpr float kFrameTime = 1.0f / 60;

private:
    SimulationSetup m_setup;
};

// "story 1: 190 lines, 4 chapters, 38 cards entered, 812.3 s simulated in 0.41 s (1981x)"
std::string Describe(const StoryRunSummary& summary);
