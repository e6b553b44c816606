// The real storytool translate, run as an author would run it, against a real HTTP server on
// 127.0.0.1 that stands in for the DeepSeek service. Every run names the local server, so no test
// ever reaches the real one.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "authoring/LocalChatService.h"
#include "ProgramRunner.h"

namespace {

using chat_test::LocalChatService;
using e2e::ProgramResult;

const std::string kKey = "sk-e2e-93b1d7c04a6f2e";
const std::string kOldTranslation = "An old translation that is much longer than the new one.\n" + std::string(4000, '.') + "\n";

class StorytoolTranslate : public ::testing::Test {
protected:
    StorytoolTranslate() : data(e2e::CopyContent(folder))
    {
        e2e::WriteFile(AnswerFile(), kOldTranslation);
    }

    std::filesystem::path StoryFolder() const { return data / "_Project/Resources/Story"; }
    std::filesystem::path AnswerFile() const { return StoryFolder() / "TempTranslation.txt"; }
    std::filesystem::path SourceFile() const { return StoryFolder() / "OriginalText.txt"; }

    std::map<std::string, std::string> Environment(const std::string& key = kKey) const
    {
        return {{"DEEPSEEK_API_KEY", key}, {"DEEPSEEK_BASE_URL", service.BaseUrl()}};
    }
    ProgramResult Translate(const std::map<std::string, std::string>& environment)
    {
        return e2e::Run(e2e::ProgramPath("storytool"), {"translate", "--data", dataArgument.string(), "--log", logFile.string()},
                        environment);
    }
    std::string Log() const { return e2e::ReadFile(logFile); }

    void ExpectNoKeyAnywhere(const ProgramResult& result) const
    {
        EXPECT_EQ(result.output.find(kKey), std::string::npos) << result.output;
        EXPECT_EQ(result.errors.find(kKey), std::string::npos) << result.errors;
        EXPECT_EQ(Log().find(kKey), std::string::npos) << Log();
        EXPECT_EQ(e2e::ReadFile(AnswerFile()).find(kKey), std::string::npos);
    }

    LocalChatService service;
    e2e::TemporaryFolder folder;
    std::filesystem::path data;
    std::filesystem::path dataArgument = data;
    std::filesystem::path logFile = folder / "translate.log";
};

TEST_F(StorytoolTranslate, WritesTheAnswerFileSaysWhereAndExitsZero)
{
    const std::string answer = "Mum is the first to get up.\n\nI am writing about her.\n";
    service.SetReply(200, LocalChatService::AnswerBody(answer));
    ProgramResult result = Translate(Environment());

    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), answer);
    EXPECT_NE(result.output.find(AnswerFile().string()), std::string::npos) << result.output;
    EXPECT_EQ(result.errors, "") << "nothing on stderr when it is not a terminal";

    ASSERT_EQ(service.RequestCount(), 1u);
    auto request = service.Requests().front();
    EXPECT_EQ(request.authorization, "Bearer " + kKey);
    auto messages = nlohmann::json::parse(request.body).at("messages");
    ASSERT_EQ(messages.size(), 2u);
    std::string source = e2e::ReadFile(SourceFile());
    if (source.starts_with("\xEF\xBB\xBF"))
        source.erase(0, 3);
    EXPECT_EQ(messages[1]["content"], source);

    std::string log = Log();
    size_t sent = log.find("OnSendButtonClicked()\n");
    size_t called = log.find("CallDeepSeekAPI()\n");
    size_t answered = log.find("\n DeepSeek: " + answer);
    size_t written = log.find("文件已覆写完成。");
    EXPECT_TRUE(sent < called && called < answered && answered < written) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    ExpectNoKeyAnywhere(result);
}

TEST_F(StorytoolTranslate, ServerErrorExitsNonZeroAndLeavesTheOldFile)
{
    service.SetReply(500, "the service is overloaded");
    ProgramResult result = Translate(Environment());

    EXPECT_EQ(result.exitStatus, 1) << result.errors;
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), kOldTranslation);
    EXPECT_NE(result.errors.find("HTTP 500: the service is overloaded"), std::string::npos) << result.errors;
    EXPECT_NE(Log().find("[error] Error: HTTP 500"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("文件已覆写完成。"), std::string::npos);
    ExpectNoKeyAnywhere(result);
}

TEST_F(StorytoolTranslate, MalformedAnswerExitsNonZeroAndLeavesTheOldFile)
{
    service.SetReply(200, R"({"choices": []})");
    ProgramResult result = Translate(Environment());

    EXPECT_EQ(result.exitStatus, 1) << result.errors;
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), kOldTranslation);
    EXPECT_NE(result.errors.find("\"choices\" is empty"), std::string::npos) << result.errors;
}

TEST_F(StorytoolTranslate, AnswerWithANumberBeyondADoubleExitsOneAndLeavesTheOldFile)
{
    service.SetReply(200, R"({"choices": [{"message": {"role": "assistant", "content": "Hi."}}], "usage": {"total_tokens": 1e999}})");
    ProgramResult result = Translate(Environment());

    EXPECT_EQ(result.exitStatus, 1) << result.errors;
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), kOldTranslation);
    EXPECT_NE(result.errors.find("storytool translate: the answer is not JSON that can be read (at byte 95, the number 1e999 is out of range)"),
              std::string::npos)
        << result.errors;
}

// More than the client keeps of an answer (CurlWebRequest::kLargestAnswer), sent in pieces: the
// test holds none of it.
constexpr size_t kLargestAnswer = 16 * 1024 * 1024;

struct OversizedAnswer {
    const char* name;
    bool lengthAnnounced;
};

class StorytoolTranslateOversizedAnswer : public StorytoolTranslate, public ::testing::WithParamInterface<OversizedAnswer> {};

TEST_P(StorytoolTranslateOversizedAnswer, IsCutOffSaysSoAndLeavesTheOldFileAndNoTemporaryFile)
{
    // A well-formed answer, which the tool would otherwise take and write.
    service.SetStreamedReply(kLargestAnswer + 1024, GetParam().lengthAnnounced);
    ProgramResult result = Translate(Environment());

    EXPECT_EQ(result.exitStatus, 1) << result.errors.substr(0, 2000);
    EXPECT_EQ(result.errors, "storytool translate: the answer is larger than 16777216 bytes, far more than a translation holds, so "
                             "it was not read to its end\n");
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), kOldTranslation);
    for (const auto& entry : std::filesystem::directory_iterator(StoryFolder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".TempTranslation.txt.")) << entry.path();
    EXPECT_EQ(Log().find("文件已覆写完成。"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, StorytoolTranslateOversizedAnswer,
                         ::testing::Values(OversizedAnswer{"chunked", false}, OversizedAnswer{"with_its_length", true}),
                         [](const auto& row) { return std::string(row.param.name); });

enum class Problem { KeyUnset, KeyEmpty, SourceMissing, SourceEmpty, ContentFolderMissing, SourceLinkedOutside, PlainHttpAddress };

struct SetUpProblem {
    const char* name;
    Problem problem;
    std::string expectedInMessage;
};

class StorytoolTranslateSetUp : public StorytoolTranslate, public ::testing::WithParamInterface<SetUpProblem> {};

TEST_P(StorytoolTranslateSetUp, SaysWhatIsWrongSendsNothingAndExitsTwo)
{
    std::map<std::string, std::string> environment = Environment();
    switch (GetParam().problem) {
    case Problem::KeyUnset:
        environment["DEEPSEEK_API_KEY"] = "";   // the runner unsets a variable given as ""
        break;
    case Problem::KeyEmpty:
        environment["DEEPSEEK_API_KEY"] = "   ";
        break;
    case Problem::SourceMissing:
        std::filesystem::remove(SourceFile());
        break;
    case Problem::SourceEmpty:
        e2e::WriteFile(SourceFile(), "");
        break;
    case Problem::ContentFolderMissing:
        dataArgument = folder / "nowhere";
        break;
    case Problem::SourceLinkedOutside:
        e2e::WriteFile(folder / "secret.txt", "not for the service");
        std::filesystem::remove(SourceFile());
        std::filesystem::create_symlink(folder / "secret.txt", SourceFile());
        break;
    case Problem::PlainHttpAddress:
        environment["DEEPSEEK_BASE_URL"] = "http://api.example.com";
        break;
    }
    ProgramResult result = Translate(environment);

    EXPECT_EQ(result.exitStatus, 2) << result.errors;
    EXPECT_NE(result.errors.find(GetParam().expectedInMessage), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("AddressSanitizer"), std::string::npos) << result.errors;
    EXPECT_EQ(service.RequestCount(), 0u);
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), kOldTranslation);
}

INSTANTIATE_TEST_SUITE_P(
    Problems, StorytoolTranslateSetUp,
    ::testing::Values(SetUpProblem{"key_unset", Problem::KeyUnset, "DEEPSEEK_API_KEY is not set"},
                      SetUpProblem{"key_blank", Problem::KeyEmpty, "DEEPSEEK_API_KEY is not set"},
                      SetUpProblem{"source_missing", Problem::SourceMissing, "OriginalText.txt (No such file or directory)"},
                      SetUpProblem{"source_empty", Problem::SourceEmpty, "OriginalText.txt is empty"},
                      SetUpProblem{"content_folder_missing", Problem::ContentFolderMissing, "does not hold _Project/Resources"},
                      SetUpProblem{"source_linked_outside", Problem::SourceLinkedOutside, "secret.txt, outside"},
                      SetUpProblem{"plain_http_address", Problem::PlainHttpAddress, "DEEPSEEK_BASE_URL is a plain http:// address"}),
    [](const auto& row) { return std::string(row.param.name); });

// The storytool process this test started, found among our children once it has exec'd.
std::optional<pid_t> RunningStorytool()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t open = text.find('(');
        size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || text.substr(open + 1, close - open - 1) != "storytool")
            continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            return static_cast<pid_t>(std::stol(name));
    }
    return std::nullopt;
}

TEST_F(StorytoolTranslate, CtrlCWhileWaitingLeavesTheAnswerFileUntouched)
{
    service.SetReply(200, LocalChatService::AnswerBody("This answer comes too late."));
    service.HoldReplies();
    bool interrupted = false;
    std::thread author([&] {
        if (!service.WaitForRequest())
            return;
        if (auto storytool = RunningStorytool()) {
            kill(*storytool, SIGINT);
            interrupted = true;
        }
    });
    ProgramResult result = Translate(Environment());
    author.join();
    service.Release();

    ASSERT_TRUE(interrupted) << "the request never arrived, or the program was not found";
    EXPECT_EQ(result.exitStatus, 130) << result.errors;
    EXPECT_NE(result.errors.find("interrupted"), std::string::npos) << result.errors;
    EXPECT_EQ(e2e::ReadFile(AnswerFile()), kOldTranslation);
    EXPECT_EQ(Log().find("文件已覆写完成。"), std::string::npos) << Log();
}

} // namespace
