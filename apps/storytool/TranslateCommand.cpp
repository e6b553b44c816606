// storytool translate: asks the DeepSeek service for a first English draft of the story's Chinese
// source text (Story/OriginalText.txt) and writes the answer beside it (Story/TempTranslation.txt).
//
// The assistant runs on a play screen of its own, driven with real elapsed time until the answer
// or the error has arrived. Ctrl-C while waiting stops at once and writes nothing: the frame loop
// is never stepped again, so the routine that would write the answer never resumes.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "apps/common/ContentFolder.h"
#include "apps/common/LogFile.h"
#include "apps/storytool/Commands.h"
#include "authoring/CurlWebRequest.h"
#include "game/Tool/DeepSeekChat.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"

namespace storytool {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitInterrupted = 128 + SIGINT;   // what a shell reports for a program Ctrl-C stopped

constexpr auto kFrameTime = std::chrono::milliseconds(16);

struct TranslateOptions {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> logFile;
};

volatile std::sig_atomic_t interruptRequested = 0;

void RequestInterrupt(int)
{
    interruptRequested = 1;
}

// Catches the first Ctrl-C for as long as it lives; a second one ends the program the usual way,
// for an author who does not want to wait even for the tidy stop.
class InterruptCatcher {
public:
    InterruptCatcher()
    {
        interruptRequested = 0;
        struct sigaction action {};
        action.sa_handler = RequestInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptCatcher() { sigaction(SIGINT, &m_previous, nullptr); }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    bool Interrupted() const { return interruptRequested != 0; }

private:
    struct sigaction m_previous {};
};

// Tells a person at a terminal that the tool is waiting and for how long; silent when stderr is a
// file or a pipe, whose reader wants the result and not a stream of carriage returns.
class WaitingIndicator {
public:
    WaitingIndicator() : m_shown(isatty(STDERR_FILENO) == 1), m_started(std::chrono::steady_clock::now()) {}
    ~WaitingIndicator() { Clear(); }
    WaitingIndicator(const WaitingIndicator&) = delete;
    WaitingIndicator& operator=(const WaitingIndicator&) = delete;

    void Update()
    {
        if (!m_shown)
            return;
        auto elapsed = std::chrono::steady_clock::now() - m_started;
        auto turn = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100;
        if (turn == m_lastTurn)
            return;
        m_lastTurn = turn;
        static constexpr char kFrames[] = {'|', '/', '-', '\\'};
        long seconds = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
        std::fprintf(stderr, "\r%c waiting for the answer of DeepSeek... %ld s", kFrames[turn % 4], seconds);
        std::fflush(stderr);
        m_drawn = true;
    }

    void Clear()
    {
        if (!m_drawn)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_drawn = false;
    }

private:
    bool m_shown;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_started;
    long long m_lastTurn = -1;
};

int Fail(int status, const std::string& message)
{
    std::cerr << "storytool translate: " << message << "\n";
    return status;
}

int Translate(const TranslateOptions& options)
{
    rt::Log log;
    if (auto opened = apps::AttachLogFile(log, options.logFile); !opened)
        return Fail(kExitBadInput, opened.ErrorMessage());
    // /proc/self/exe names the program; the path given here is only its fallback.
    auto content = apps::FindContentFolder(options.dataFolder, "");
    if (!content)
        return Fail(kExitBadInput, content.ErrorMessage());

    CurlWebRequest::Install();
    rt::Platform platform(content.Value(), rt::SystemLanguageFromEnvironment(rt::ProcessEnvironment()));
    rt::Scene scene(rt::Services{&log, nullptr, nullptr, &platform, nullptr});
    scene.Load([](rt::ScreenObject& root) { root.CreateChild("DeepSeekChat").Add<DeepSeekChat>(); });
    DeepSeekChat& chat = *DeepSeekChat::I;

    InterruptCatcher interrupt;
    chat.OnStart();
    {
        WaitingIndicator indicator;
        auto previousFrame = std::chrono::steady_clock::now();
        while (chat.GetState() == DeepSeekChat::State::Waiting) {
            indicator.Update();
            std::this_thread::sleep_for(kFrameTime);
            // Checked between the sleep and the frame: an interrupted wait never steps the frame
            // in which the answer would have been written.
            if (interrupt.Interrupted())
                break;
            auto now = std::chrono::steady_clock::now();
            scene.Step(std::chrono::duration<float>(now - previousFrame).count());
            previousFrame = now;
        }
    }

    switch (chat.GetState()) {
    case DeepSeekChat::State::Waiting:
        return Fail(kExitInterrupted, "interrupted; nothing was written and " + chat.AnswerFilePath() + " is as it was");
    case DeepSeekChat::State::Succeeded:
        std::cout << "The English draft is in " << chat.AnswerFilePath() << "\n";
        return kExitDone;
    case DeepSeekChat::State::Failed:
        return Fail(kExitFailed, chat.LastError());
    case DeepSeekChat::State::NotSent:
        return Fail(kExitBadInput, chat.LastError());
    case DeepSeekChat::State::Idle:
        break;
    }
    return Fail(kExitBadInput, chat.SourceFilePath() + " is empty: there is nothing to translate");
}

} // namespace

Command AddTranslateCommand(CLI::App& program)
{
    auto options = std::make_shared<TranslateOptions>();
    CLI::App* command = program.add_subcommand("translate", "ask DeepSeek for an English draft of the story's text");
    command->footer("Sends Story/OriginalText.txt and writes the answer to Story/TempTranslation.txt "
                    "(settings: DEEPSEEK_API_KEY, DEEPSEEK_BASE_URL).");
    command->add_option("--data", options->dataFolder, "the content folder (the one holding _Project/Resources)");
    command->add_option("--log", options->logFile, "write the diagnostic log to FILE (nothing is logged otherwise)");
    return [options] { return Translate(*options); };
}

} // namespace storytool
