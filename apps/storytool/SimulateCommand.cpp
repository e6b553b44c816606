// storytool simulate: plays stories headless at simulated time and tells how it went.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "apps/storytool/Commands.h"
#include "authoring/StorySimulator.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/Log.h"
#include "runtime/text/TextMeasurer.h"

namespace storytool {

namespace {

constexpr int kExitBadInput = 2;

struct SimulateOptions {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> logFile;
    std::optional<int> story;
    int chapter = 1;
    bool all = false;
    bool fromTitle = false;
};

void PrintTotal(const std::vector<StoryRunSummary>& stories, double simulatedSeconds, double wallSeconds)
{
    StoryRunSummary total;
    for (const StoryRunSummary& story : stories) {
        total.linesShown += story.linesShown;
        total.chapters += story.chapters;
        total.cardsEntered += story.cardsEntered;
    }
    total.simulatedSeconds = simulatedSeconds;
    total.wallSeconds = wallSeconds;
    std::printf("total: %d lines shown, %d chapters, %d cards entered, %.1f s simulated in %.2f s (%.0fx)\n", total.linesShown,
                total.chapters, total.cardsEntered, total.simulatedSeconds, total.wallSeconds, total.Ratio());
}

int RunSimulate(const SimulateOptions& options)
{
    auto content = apps::FindContentFolder(options.dataFolder, "/proc/self/exe");
    if (!content) {
        std::cerr << "storytool simulate: " << content.ErrorMessage() << "\n";
        return 2;
    }
    rt::Log log;
    if (auto opened = apps::AttachLogFile(log, options.logFile); !opened) {
        std::cerr << "storytool simulate: " << opened.ErrorMessage() << "\n";
        return 2;
    }

    // The real font decides when a long line shrinks; without one the plays still run.
    std::unique_ptr<rt::TextMeasurer> measurer;
    if (auto real = sdl::TtfTextMeasurer::Create(rt::ProcessEnvironment(), content.Value() / "fonts"))
        measurer = std::move(real.Value());
    else {
        std::cerr << "storytool simulate: " << real.ErrorMessage() << "; measuring text with fixed widths\n";
        measurer = std::make_unique<rt::FixedWidthTextMeasurer>();
    }

    SimulationSetup setup;
    setup.contentFolder = content.Value();
    setup.measurer = measurer.get();
    setup.log = &log;
    StorySimulator simulator(setup);

    if (options.fromTitle) {
        GameRunSummary game = simulator.PlayFromTitle();
        for (const std::string& event : game.events)
            std::cout << event << "\n";
        for (const StoryRunSummary& story : game.stories)
            std::cout << Describe(story) << "\n";
        PrintTotal(game.stories, game.simulatedSeconds, game.wallSeconds);
        if (!game.problem.empty())
            std::cout << (game.finished ? "" : "the game did not reach its end: ") << game.problem << std::endl;
        return game.contentUnreadable ? kExitBadInput : game.finished ? 0 : 1;
    }

    std::vector<int> stories = options.story ? std::vector<int>{*options.story} : std::vector<int>{1, 2, 3, 4};
    std::vector<StoryRunSummary> played;
    double simulatedSeconds = 0, wallSeconds = 0;
    bool allFinished = true;
    bool contentUnreadable = false;
    for (int story : stories) {
        StoryRunSummary summary = simulator.PlayStory(story, options.chapter);
        std::cout << Describe(summary) << std::endl;
        allFinished = allFinished && summary.finished;
        contentUnreadable = contentUnreadable || summary.contentUnreadable;
        simulatedSeconds += summary.simulatedSeconds;
        wallSeconds += summary.wallSeconds;
        played.push_back(summary);
    }
    PrintTotal(played, simulatedSeconds, wallSeconds);
    // A table that cannot be read is bad input, as for every other command, not a story that
    // could not be played.
    if (contentUnreadable)
        return kExitBadInput;
    return allFinished ? 0 : 1;
}

} // namespace

Command AddSimulateCommand(CLI::App& program)
{
    auto options = std::make_shared<SimulateOptions>();
    CLI::App* command = program.add_subcommand("simulate", "play stories headless with auto-play at simulated time");
    command->add_option("--data", options->dataFolder, "the content folder (the one holding _Project/Resources)");
    command->add_option("--log", options->logFile, "write the diagnostic log of the plays to FILE");
    auto* story = command->add_option("--story", options->story, "play only story N (1 to 4)")->check(CLI::Range(1, 4));
    command->add_option("--chapter", options->chapter, "with --story: play from chapter K (from 1), the chapters before played through first")
        ->needs(story)
        ->check(CLI::PositiveNumber);
    auto* all = command->add_flag("--all", options->all, "play all four stories (the default)")->excludes(story);
    command->add_flag("--from-title", options->fromTitle,
                      "from a first launch, press start and play the whole game through its transitions back to the title")
        ->excludes(story)
        ->excludes(all);
    return [options] { return RunSimulate(*options); };
}

} // namespace storytool
