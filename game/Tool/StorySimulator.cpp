#include "game/Tool/StorySimulator.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "game/DataPool.h"
#include "game/Layout/PlayScreen.h"
#include "game/TheatreMgr.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"

namespace {

// Counts what the play did from the lines it logs, and passes every line on.
class PlayCounter final : public rt::LogSink {
public:
    explicit PlayCounter(rt::Log* forward) : m_forward(forward) {}

    void Write(rt::LogLevel level, std::string_view text) override
    {
        if (text.starts_with("剧情序号:"))
            ++linesShown;
        else if (text.starts_with("GenerateCard() name: "))
            ++cardsEntered;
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
    std::string firstError;

private:
    rt::Log* m_forward;
};

// The end of a story brings the black screen up over the dialogue screen.
bool StoryHasEnded()
{
    return UIManager::I && UIManager::I->BlackScreenPanel && UIManager::I->BlackScreenPanel->IsShownSelf();
}

void EnterStory(int storyNumber)
{
    Recorder& record = *DataPool::I->recorder;
    record.stotyIndex = storyNumber - 1;
    record.chapterIndex = 0;
    UIManager::I->BeginPanel->Hide();
    UIManager::I->MainUI->Show();
    MainUI::I->OnStart();
    MainUI::I->StartStory();
    MainUI::I->OnClick_AutoPlay();
}

} // namespace

StoryRunSummary StorySimulator::PlayStory(int storyNumber)
{
    StoryRunSummary summary;
    summary.storyNumber = storyNumber;
    auto started = std::chrono::steady_clock::now();

    rt::Log log;
    auto counter = std::make_shared<PlayCounter>(m_setup.log);
    log.AddSink(counter);
    rt::Resources resources(m_setup.contentFolder / "_Project" / "Resources", log);
    rt::MemoryKeyValueStore store;
    rt::Platform platform(m_setup.contentFolder, m_setup.language);
    rt::Scene scene(rt::Services{&log, &resources, &store, &platform, m_setup.measurer});
    scene.Load(PlayScreenLayout());
    scene.Step(kFrameTime);
    if (platform.Failure()) {
        summary.problem = *platform.Failure();
        return summary;
    }
    if (storyNumber < 1 || storyNumber > 4 || DataPool::I->Stories[storyNumber].empty()) {
        summary.problem = "story " + std::to_string(storyNumber) + " has no lines";
        return summary;
    }

    EnterStory(storyNumber);
    summary.chapters = int(DataPool::I->currentChapters.size());
    int lastLine = -1;
    double lastAdvance = 0;
    while (!StoryHasEnded()) {
        scene.Step(kFrameTime);
        double now = scene.GetTime().time;
        int line = DataPool::I->recorder->dialogueIndex;
        if (line != lastLine) {
            lastLine = line;
            lastAdvance = now;
        } else if (now - lastAdvance > m_setup.stallSeconds) {
            char text[200];
            std::snprintf(text, sizeof text, "line %d has not advanced for %.0f s (%s)", line + 1, m_setup.stallSeconds,
                          !TheatreMgr::I->isActioned ? "a card entry never finished" : "its text was never released");
            summary.problem = text;
            break;
        }
    }
    summary.finished = summary.problem.empty();
    summary.simulatedSeconds = scene.GetTime().time;
    summary.linesShown = counter->linesShown;
    summary.cardsEntered = counter->cardsEntered;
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
    std::string result = text;
    if (!summary.finished)
        result += ": did not reach its end: " + summary.problem;
    else if (!summary.problem.empty())
        result += ": " + summary.problem;
    return result;
}
