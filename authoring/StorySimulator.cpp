#include "authoring/StorySimulator.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/StoryWarp.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"

namespace {

// Counts what the play did from the lines it logs, and passes every line on.
class PlayCounter final : public rt::LogSink {
public:
    // forward may be null, and then lines are counted but passed nowhere; otherwise it must
    // outlive this sink.
    explicit PlayCounter(rt::Log* forward) : m_forward(forward) {}

    void Write(rt::LogLevel level, std::string_view text) override
    {
        // The counts depend on the exact wording the game logs. Rewording one of these messages
        // stops its count without any error here.
        if (text.starts_with("剧情序号:"))
            ++linesShown;
        else if (text.starts_with("GenerateCard() name: "))
            ++cardsEntered;
        else if (text == "RefleshDialogueIndex()") {
            // The totals are copied at this very moment because the new story's first line can be
            // logged within the same frame. Reading the live totals after the frame would credit
            // that line to the story before.
            ++storiesStarted;
            linesAtLastStart = linesShown;
            cardsAtLastStart = cardsEntered;
            errorsAtLastStart = errorLines;
        }
        if (level == rt::LogLevel::Error) {
            ++errorLines;
            if (firstError.empty())
                firstError = text;
        }
        if (m_forward)
            m_forward->Write(level, text);
    }

    int linesShown = 0;
    int cardsEntered = 0;
    int errorLines = 0;
    int storiesStarted = 0;   // MainUI::StartStory places the line index once per story start
    int linesAtLastStart = 0;
    int cardsAtLastStart = 0;
    int errorsAtLastStart = 0;
    std::string firstError;

private:
    rt::Log* m_forward;
};

// A play screen of its own over the content, with progress in memory only, started up to its
// title screen.
struct PlayScreenRun {
    // Members are built in the order they are declared, not the order listed here: log exists
    // before resources takes it, and scene comes last because it receives pointers to the others.
    // Destruction runs backwards, so the scene goes first. Keep that order when adding members.
    explicit PlayScreenRun(const SimulationSetup& setup)
        : counter(std::make_shared<PlayCounter>(setup.log)),
          resources(setup.contentFolder / "_Project" / "Resources", log),
          platform(setup.contentFolder, setup.language),
          scene(rt::Services{&log, &resources, &store, &platform, setup.measurer})
    {
        // Attached before the scene loads, so that errors logged during start-up are counted too.
        log.AddSink(counter);
        scene.Load(PlayScreenLayout());
        scene.Step(StorySimulator::kFrameTime);
    }

    rt::Log log;
    std::shared_ptr<PlayCounter> counter;
    rt::Resources resources;
    rt::MemoryKeyValueStore store;
    rt::Platform platform;
    rt::Scene scene;
};

// The end of a story brings the black screen up over the dialogue screen.
bool StoryHasEnded()
{
    // A missing manager or panel counts as not ended, which leaves it to the caller's stall check
    // to stop the play.
    return UIManager::I && UIManager::I->BlackScreenPanel && UIManager::I->BlackScreenPanel->IsShownSelf();
}

void EnterStory(int storyNumber)
{
    Recorder& record = *DataPool::I->recorder;
    // stotyIndex counts from 0, so story 3 is stored as 2.
    record.stotyIndex = storyNumber - 1;
    record.chapterIndex = 0;
    UIManager::I->BeginPanel->Hide();
    UIManager::I->MainUI->Show();
    MainUI::I->OnStart();
    MainUI::I->StartStory();
    MainUI::I->OnClick_AutoPlay();
}

} // namespace

StoryRunSummary StorySimulator::PlayStory(int storyNumber, int chapter)
{
    StoryRunSummary summary;
    summary.storyNumber = storyNumber;
    auto started = std::chrono::steady_clock::now();

    PlayScreenRun run(m_setup);
    if (run.platform.Failure()) {
        summary.problem = *run.platform.Failure();
        summary.contentUnreadable = true;
        return summary;
    }
    rt::Scene& scene = run.scene;
    PlayCounter* counter = run.counter.get();
    // The range test has to come first, as it keeps a number outside 1 to 4 from being used as an
    // index. Stories is indexed by the story number itself, unlike the recorder's stotyIndex.
    if (storyNumber < 1 || storyNumber > 4 || DataPool::I->Stories[storyNumber].empty()) {
        summary.problem = "story " + std::to_string(storyNumber) + " has no lines";
        return summary;
    }

    double startTime = 0;
    int linesBefore = 0, cardsBefore = 0;
    if (chapter > 1) {
        // The chapters before are played through at once; what is counted starts at the chapter.
        if (auto warped = WarpTo(scene, StoryPlace{storyNumber, chapter, 1}); !warped) {
            summary.problem = warped.ErrorMessage();
            return summary;
        }
        MainUI::I->OnClick_AutoPlay();
        startTime = scene.GetTime().time;
        // With 61 lines logged on arrival, linesBefore is 60; a final total of 100 then gives 40
        // lines, the heading included.
        linesBefore = counter->linesShown - 1;   // the chapter's heading is shown from here
        cardsBefore = counter->cardsEntered;
    } else {
        EnterStory(storyNumber);
    }
    // A story of 4 chapters entered at chapter 3 counts 4 - 2 = 2 chapters.
    summary.chapters = int(DataPool::I->currentChapters.size()) - (chapter - 1);
    int lastLine = -1;
    double lastAdvance = 0;
    while (!StoryHasEnded()) {
        scene.Step(kFrameTime);
        double now = scene.GetTime().time;
        int line = DataPool::I->recorder->dialogueIndex;
        if (line != lastLine) {
            lastLine = line;
            // The stall clock runs on simulated time, so a slow machine cannot make a play look
            // stuck.
            lastAdvance = now;
        } else if (now - lastAdvance > m_setup.stallSeconds) {
            char text[200];
            std::snprintf(text, sizeof text, "line %d has not advanced for %.0f s (%s)", line + 1, m_setup.stallSeconds,
                          !TheatreMgr::I->isActioned ? "a card entry never finished" : "its text was never released");
            summary.problem = text;
            break;
        }
    }
    // Has to be set before the error check below, which also fills problem: a play that reached
    // its end with errors in the log is still finished.
    summary.finished = summary.problem.empty();
    summary.simulatedSeconds = scene.GetTime().time - startTime;
    summary.linesShown = counter->linesShown - linesBefore;
    summary.cardsEntered = counter->cardsEntered - cardsBefore;
    summary.errorLines = counter->errorLines;
    if (summary.finished && counter->errorLines > 0)
        summary.problem = "the log has " + std::to_string(counter->errorLines) + " error lines, the first: " + counter->firstError;
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

std::string Describe(const StoryRunSummary& summary)
{
    char text[400];
    std::snprintf(text, sizeof text, "story %d: %d lines shown, %d chapters, %d cards entered, %.1f s simulated in %.2f s (%.0fx)",
                  summary.storyNumber, summary.linesShown, summary.chapters, summary.cardsEntered, summary.simulatedSeconds,
                  summary.wallSeconds, summary.Ratio());
    // The problem text is added to the string, not to the fixed buffer, so a long message is not
    // cut off. A finished play may carry one too.
    std::string result = text;
    if (!summary.finished)
        result += ": did not reach its end: " + summary.problem;
    else if (!summary.problem.empty())
        result += ": " + summary.problem;
    return result;
}

namespace {

struct ScreenName {
    rt::ScreenObject* UIManager::*screen;
    const char* name;
};

// The order matters: PlayFromTitle reads entries 0, 3 and 6 by number as title, dialogue and black
// screen. Add new screens at the end.
constexpr ScreenName kScreens[] = {
    {&UIManager::BeginPanel, "title"},          {&UIManager::StoryPanel, "story selection"},
    {&UIManager::SettingPanel, "settings"},     {&UIManager::MainUI, "dialogue"},
    {&UIManager::StoryBacktrackPanel, "history"}, {&UIManager::CardInfoPanel, "card panel"},
    {&UIManager::BlackScreenPanel, "black screen"},
};

std::vector<bool> ShownScreens()
{
    std::vector<bool> shown;
    for (const ScreenName& entry : kScreens) {
        rt::ScreenObject* screen = UIManager::I->*entry.screen;
        // A missing screen counts as hidden but keeps its slot, so positions still match kScreens.
        shown.push_back(screen && screen->IsShownSelf());
    }
    return shown;
}

std::string Stamp(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s: ", seconds);
    return text;
}

} // namespace

GameRunSummary StorySimulator::PlayFromTitle()
{
    GameRunSummary game;
    auto started = std::chrono::steady_clock::now();

    PlayScreenRun run(m_setup);
    if (run.platform.Failure()) {
        game.problem = *run.platform.Failure();
        game.contentUnreadable = true;
        return game;
    }
    rt::Scene& scene = run.scene;
    PlayCounter* counter = run.counter.get();
    BeginPanel* title = UIManager::I->BeginPanel ? UIManager::I->BeginPanel->FindInDescendants<BeginPanel>(true) : nullptr;
    if (!title || !title->start) {
        game.problem = "the title screen has no start button";
        return game;
    }
    // The continue button decides itself one frame after the title is shown.
    scene.Step(kFrameTime);
    // Taken before the click, so that the screens the click changes appear as events.
    std::vector<bool> shown = ShownScreens();
    game.events.push_back(Stamp(scene.GetTime().time) + "start pressed on the title screen");
    title->start->Click();

    int storiesSeen = 0;
    StoryRunSummary current;
    // Ends the summary of the story being played at the counts given: those at the next story's
    // start, or the final ones.
    auto closeStory = [&](int lines, int cards, int errors) {
        if (storiesSeen == 0)
            return;
        current.linesShown = lines - current.linesShown;
        current.cardsEntered = cards - current.cardsEntered;
        current.errorLines = errors - current.errorLines;
        current.simulatedSeconds = scene.GetTime().time - current.simulatedSeconds;
        current.finished = true;
        game.stories.push_back(current);
    };
    bool playedTheLastStory = false;
    int lastLine = -1;
    double lastChange = scene.GetTime().time;
    while (true) {
        scene.Step(kFrameTime);
        double now = scene.GetTime().time;
        if (counter->storiesStarted > storiesSeen) {
            // The story before must be closed before storiesSeen and current are overwritten. At
            // the first start storiesSeen is still 0, so nothing is added.
            closeStory(counter->linesAtLastStart, counter->cardsAtLastStart, counter->errorsAtLastStart);
            storiesSeen = counter->storiesStarted;
            const Recorder& record = *DataPool::I->recorder;
            current = StoryRunSummary{};
            current.storyNumber = record.stotyIndex + 1;
            current.chapters = int(DataPool::I->currentChapters.size());
            // The story's first line was shown inside the frame that started it.
            current.linesShown = counter->linesAtLastStart;
            current.cardsEntered = counter->cardsAtLastStart;
            current.errorLines = counter->errorsAtLastStart;
            current.simulatedSeconds = now;
            // The title is also where the run begins, so being on it ends the run only once a
            // story with stotyIndex 2 or higher has started.
            playedTheLastStory = record.stotyIndex >= 2;
            game.events.push_back(Stamp(now) + "story " + std::to_string(current.storyNumber) + " starts at chapter " +
                                  std::to_string(record.chapterIndex));
            MainUI::I->OnClick_AutoPlay();
        }
        std::vector<bool> nowShown = ShownScreens();
        for (size_t i = 0; i < nowShown.size(); ++i)
            if (nowShown[i] != shown[i])
                game.events.push_back(Stamp(now) + kScreens[i].name + (nowShown[i] ? " shown" : " hidden"));
        shown = nowShown;

        bool onTitle = shown[0] && !shown[3] && !shown[6];
        if (playedTheLastStory && onTitle) {
            closeStory(counter->linesShown, counter->cardsEntered, counter->errorLines);
            game.finished = true;
            break;
        }
        int line = DataPool::I->recorder->dialogueIndex;
        // The black screen restarts the stall clock, since the line index may stand still during a
        // transition.
        if (line != lastLine || shown[6]) {
            lastLine = line;
            lastChange = now;
        } else if (now - lastChange > m_setup.stallSeconds) {
            game.problem = "stuck at line " + std::to_string(line + 1) + " of story " + std::to_string(DataPool::I->recorder->stotyIndex + 1) +
                           " for " + std::to_string(int(m_setup.stallSeconds)) + " s";
            // A story that got stuck is not closed, so it is missing from stories and only problem
            // names it.
            break;
        }
    }
    if (game.finished && counter->errorLines > 0)
        game.problem = "the log has " + std::to_string(counter->errorLines) + " error lines, the first: " + counter->firstError;
    game.simulatedSeconds = scene.GetTime().time;
    game.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Wall time is shared out by simulated time: in a game of 1000 s simulated in 10 s, a story of
    // 300 s gets 3 s.
    for (StoryRunSummary& story : game.stories)
        story.wallSeconds = game.simulatedSeconds > 0 ? game.wallSeconds * story.simulatedSeconds / game.simulatedSeconds : 0;
    return game;
}
