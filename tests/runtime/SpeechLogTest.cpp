// What the speech log writes: one utterance a line as LANGUAGE<TAB>TEXT, "-" for a stop, each
// passed on to the engine beneath.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/SpeechLog.h"
#include "runtime/TemporaryFolder.h"

namespace {

// Checks that the speech log writes utterances and stops to its file and passes them on unchanged.
// CountingSpeech is the engine beneath, recording what reaches it; the tests declare it before the
// log, so it outlives it.
class CountingSpeech : public rt::Speech {
public:
    void Speak(std::string_view, std::string_view text) override { said.emplace_back(text); }
    void Stop() override { ++stops; }
    // Stays true after Stop, so the log can only answer true at the end by asking the engine.
    bool IsSpeaking() const override { return !said.empty(); }
    std::vector<std::string> said;
    int stops = 0;
};

std::string Read(const std::filesystem::path& file)
{
    // Opened afresh while the log is still open, so it sees just what has already reached the
    // file.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SpeechLog, WritesEachUtteranceOnOneLineAndEachStopAsADash)
{
    rt::test::TemporaryFolder folder;
    CountingSpeech engine;
    auto log = rt::SpeechLog::Open(folder.Path() / "speech.txt", engine);
    ASSERT_TRUE(log) << log.ErrorMessage();
    log.Value()->Speak("zh-CN", "九月一日，晴。");
    log.Value()->Stop();
    // Line breaks and tabs would break the line format, so the file gets single spaces and trimmed
    // ends.
    log.Value()->Speak("en", "  Then I got\na Noticing Book.\t ");
    EXPECT_EQ(Read(folder.Path() / "speech.txt"), "zh-CN\t九月一日，晴。\n-\nen\tThen I got a Noticing Book.\n") << "written as it goes";
    EXPECT_EQ(engine.said, (std::vector<std::string>{"九月一日，晴。", "  Then I got\na Noticing Book.\t "})) << "the engine gets the text as it is";
    EXPECT_EQ(engine.stops, 1);
    EXPECT_TRUE(log.Value()->IsSpeaking());
}

TEST(SpeechLog, AFileThatCannotBeWrittenIsNamedInTheMessage)
{
    rt::test::TemporaryFolder folder;
    CountingSpeech engine;
    // The parent folder does not exist, so the file cannot be created.
    auto log = rt::SpeechLog::Open(folder.Path() / "missing" / "speech.txt", engine);
    ASSERT_FALSE(log);
    EXPECT_NE(log.ErrorMessage().find("missing/speech.txt cannot be written"), std::string::npos) << log.ErrorMessage();
}

} // namespace
