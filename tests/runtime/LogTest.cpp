#include "runtime/Log.h"

#include <gtest/gtest.h>

#include <ostream>


#include "TemporaryFolder.h"

namespace rt {
namespace {

using test::ReadWholeFile;
using test::TemporaryFolder;

TEST(Log, EveryLineReachesEverySinkWithItsLevel)
{
    Log log;
    auto first = std::make_shared<CaptureSink>();
    auto second = std::make_shared<CaptureSink>();
    log.AddSink(first);
    log.AddSink(second);

    log.Info("Story 1 loaded");
    log.Error("Missing picture Sprite/Role/阿明");
    log.Write(LogLevel::Normal, "Chapter 2");

    std::vector<LogLine> expected = {
        {LogLevel::Normal, "Story 1 loaded"},
        {LogLevel::Error, "Missing picture Sprite/Role/阿明"},
        {LogLevel::Normal, "Chapter 2"},
    };
    EXPECT_EQ(first->Lines(), expected);
    EXPECT_EQ(second->Lines(), expected);
}

TEST(Log, RemovedSinkGetsNoFurtherLines)
{
    Log log;
    auto kept = std::make_shared<CaptureSink>();
    auto removed = std::make_shared<CaptureSink>();
    log.AddSink(kept);
    log.AddSink(removed);
    log.Info("before");
    log.RemoveSink(removed);
    log.Info("after");

    EXPECT_EQ(kept->Texts(), (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(removed->Texts(), (std::vector<std::string>{"before"}));
}

TEST(CaptureSink, FindsLinesByWholeTextPrefixAndCount)
{
    CaptureSink sink;
    sink.Write(LogLevel::Normal, "Play BGM Rain");
    sink.Write(LogLevel::Error, "Play BGM Rain");
    sink.Write(LogLevel::Normal, "Play Sound Door");

    EXPECT_TRUE(sink.Contains("Play BGM Rain"));
    EXPECT_FALSE(sink.Contains("Play BGM"));  // a whole line, not a part of one
    EXPECT_TRUE(sink.ContainsPrefix("Play Sound"));
    EXPECT_FALSE(sink.ContainsPrefix("Sound"));
    EXPECT_EQ(sink.Count("Play BGM Rain"), 2u);
    EXPECT_EQ(sink.ErrorLines(), (std::vector<std::string>{"Play BGM Rain"})) << "only the line written as an error";
    EXPECT_EQ(sink.LinesStartingWith("Play "), (std::vector<std::string>{"Play BGM Rain", "Play BGM Rain", "Play Sound Door"}));
    EXPECT_TRUE(sink.LinesStartingWith("Sound").empty());
    sink.Clear();
    EXPECT_TRUE(sink.Lines().empty());
}

TEST(FileSink, CreatesItsFolderPrefixesErrorsAndFlushesEveryLine)
{
    TemporaryFolder folder;
    std::filesystem::path file = folder.Path() / "logs" / "today" / "game.log";
    auto sink = MakeFileSink(file);
    ASSERT_TRUE(sink) << sink.ErrorMessage();

    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(*sink);
    log.AddSink(capture);
    // Braces and percent signs must reach the file as written, not as format fields.
    log.Info("第一行 {0} %v");
    log.Error("Story/Story: no such resource");

    // Read while the sink is still open: what a crash at this moment would leave behind.
    EXPECT_EQ(ReadWholeFile(file), "第一行 {0} %v\n[error] Story/Story: no such resource\n");
    EXPECT_EQ(capture->Lines().back(), (LogLine{LogLevel::Error, "Story/Story: no such resource"}));
}

struct ControlCharacterCase {
    std::string name;
    std::string text;
    std::string written;   // what the file shows
    friend std::ostream& operator<<(std::ostream& out, const ControlCharacterCase& row) { return out << '"' << row.name << '"'; }
};

class FileSinkControlCharacters : public testing::TestWithParam<ControlCharacterCase> {};

TEST_P(FileSinkControlCharacters, AreShownEscapedWhileTheCaptureKeepsTheText)
{
    TemporaryFolder folder;
    std::filesystem::path file = folder.Path() / "game.log";
    auto sink = MakeFileSink(file);
    ASSERT_TRUE(sink) << sink.ErrorMessage();
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(*sink);
    log.AddSink(capture);

    log.Info(GetParam().text);
    log.Error(GetParam().text);

    EXPECT_EQ(ReadWholeFile(file), GetParam().written + "\n[error] " + GetParam().written + "\n");
    EXPECT_EQ(capture->Texts(), (std::vector<std::string>{GetParam().text, GetParam().text}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FileSinkControlCharacters,
    testing::Values(
        ControlCharacterCase{"Nul", std::string("o.icon:  \0x", 11), "o.icon:  \\0x"},
        ControlCharacterCase{"TerminalEscape", "o.icon:  \x1b[2J\x1b]0;title\x07", "o.icon:  \\x1b[2J\\x1b]0;title\\x07"},
        ControlCharacterCase{"CarriageReturnAndTab", "a\rb\tc", "a\\rb\\tc"},
        ControlCharacterCase{"Delete", "a\x7f", "a\\x7f"},
        ControlCharacterCase{"C1Controls", "a\xc2\x9b" "2Jb\xc2\x85", "a\\u009b2Jb\\u0085"},
        ControlCharacterCase{"PrintableTextIsUntouched", "¡Olé! 第一行 \\0 {0} %v ©", "¡Olé! 第一行 \\0 {0} %v ©"},
        ControlCharacterCase{"TheTranslationsOwnLineBreaksStay", "\n DeepSeek: Mum gets up.\n\nShe smiles.",
                             "\n DeepSeek: Mum gets up.\n\nShe smiles."}),
    [](const auto& row) { return row.param.name; });

TEST(FileSink, StartsAnExistingLogAfresh)
{
    TemporaryFolder folder;
    std::filesystem::path file = folder.Write("game.log", "last run's lines\n");
    auto sink = MakeFileSink(file);
    ASSERT_TRUE(sink) << sink.ErrorMessage();
    (*sink)->Write(LogLevel::Normal, "this run");

    EXPECT_EQ(ReadWholeFile(file), "this run\n");
}

struct UnopenableLogCase {
    std::string name;
    std::string existingFile;  // made before the sink is asked for
    std::string logFile;
    // Test output names the row instead of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& out, const UnopenableLogCase& row) { return out << '"' << row.name << '"'; }
};

class FileSinkFailure : public testing::TestWithParam<UnopenableLogCase> {};

TEST_P(FileSinkFailure, NamesTheFileInTheError)
{
    TemporaryFolder folder;
    if (!GetParam().existingFile.empty()) {
        folder.Write(GetParam().existingFile, "x");
    }
    std::filesystem::create_directories(folder.Path() / "folder");
    std::filesystem::path file = folder.Path() / GetParam().logFile;

    auto sink = MakeFileSink(file);

    ASSERT_FALSE(sink);
    EXPECT_NE(sink.ErrorMessage().find(file.string()), std::string::npos) << sink.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Log, FileSinkFailure,
                         testing::Values(UnopenableLogCase{"PathIsAFolder", "", "folder"},
                                         UnopenableLogCase{"ParentIsAFile", "plain", "plain/game.log"}),
                         [](const auto& row) { return row.param.name; });

TEST(StderrSink, WritesPlainLinesAndPrefixesErrors)
{
    auto sink = MakeStderrSink();
    testing::internal::CaptureStderr();
    sink->Write(LogLevel::Normal, "Load story 1");
    sink->Write(LogLevel::Error, "Saved progress lost");
    std::string written = testing::internal::GetCapturedStderr();

    EXPECT_EQ(written, "Load story 1\n[error] Saved progress lost\n");
}

} // namespace
} // namespace rt
