// The translation assistant against a real HTTP server on 127.0.0.1: what goes over the wire,
// what the answer file and the log hold afterwards, and that every failure loses nothing. Frames
// are stepped with a fixed frame time; only the wait for the worker thread sleeps between frames,
// because that wait is on a socket, not on the clock of the play screen.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "LocalChatService.h"
#include "authoring/CurlWebRequest.h"
#include "game/Tool/DeepSeekChat.h"
#include "game/Tool/WebRequest.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"

namespace {

// The assistant's requests travel as the authors' tool sends them: over real HTTP.
const bool kCurlInstalled = (CurlWebRequest::Install(), true);

using chat_test::LocalChatService;
using chat_test::PortNobodyListensOn;
using chat_test::ReceivedRequest;
using State = DeepSeekChat::State;

const std::string kKey = "sk-test-5f0c2a9e7d41b3";
const std::string kInstructionStart =
    "你是一个会中文和英文的小学生，请将用户输入的中文翻译成英文，要求意思简单直白，如同出自一位小学生之手。"
    "遇到空行保持空行。尽量一次性翻译得多一点内容。";
const std::filesystem::path kStoryFolder = "_Project/Resources/Story";
constexpr float kFrameTime = 1 / 60.f;

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != std::string::npos; start = found + separator.size())
        parts.push_back(text.substr(start, found - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> MemberNames(const nlohmann::ordered_json& object)
{
    std::vector<std::string> names;
    for (const auto& item : object.items())
        names.push_back(item.key());
    return names;
}

nlohmann::ordered_json Messages(const ReceivedRequest& request)
{
    return nlohmann::ordered_json::parse(request.body).at("messages");
}

std::vector<std::string> Roles(const ReceivedRequest& request)
{
    std::vector<std::string> roles;
    for (const auto& message : Messages(request))
        roles.push_back(message.at("role").get<std::string>());
    return roles;
}

class DeepSeekChatTest : public ::testing::Test {
protected:
    DeepSeekChatTest()
    {
        settings["DEEPSEEK_API_KEY"] = kKey;
        settings["DEEPSEEK_BASE_URL"] = service.BaseUrl();
        log.AddSink(capture);
    }
    ~DeepSeekChatTest() override
    {
        service.Release();
        scene.reset();
    }

    void Load()
    {
        scene = std::make_unique<rt::Scene>(rt::Services{&log, nullptr, nullptr, &platform, nullptr});
        auto environment = [settings = settings](const char* name) -> std::optional<std::string> {
            auto found = settings.find(name);
            return found == settings.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        scene->Load([&](rt::ScreenObject& root) { chat = &root.CreateChild("DeepSeekChat").Add<DeepSeekChat>(environment); });
    }

    void WriteSource(std::string_view text) { folder.Write(kStoryFolder / "OriginalText.txt", text); }
    void WriteAnswerFile(std::string_view text) { folder.Write(kStoryFolder / "TempTranslation.txt", text); }
    std::filesystem::path AnswerFile() const { return folder.Path() / kStoryFolder / "TempTranslation.txt"; }
    std::string AnswerText() const { return rt::test::ReadWholeFile(AnswerFile()); }

    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            scene->Step(kFrameTime);
    }
    // Steps frames until the request has come back, within the service's patient bound; the sleep
    // only gives the socket time.
    void StepUntilAnswered()
    {
        const auto deadline = std::chrono::steady_clock::now() + LocalChatService::kPatience;
        while (chat->GetState() == State::Waiting && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(chat->GetState(), State::Waiting) << "no answer arrived";
    }

    std::vector<std::string> ErrorLines() const { return capture->ErrorLines(); }
    bool LogMentions(const std::string& text) const
    {
        for (const auto& line : capture->Texts())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> StoryFolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / kStoryFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    LocalChatService service;
    rt::test::TemporaryFolder folder;
    std::map<std::string, std::string> settings;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Platform platform{folder.Path(), rt::SystemLanguage::ChineseSimplified};
    std::unique_ptr<rt::Scene> scene;
    DeepSeekChat* chat = nullptr;
};

// --- The request

TEST_F(DeepSeekChatTest, RequestIsCompactOrderedJsonInUtf8WithBothHeaders)
{
    // A byte-order mark, Chinese, quotes, backslashes, a tab, a carriage return, control
    // characters and blank lines: all of it must arrive as the author wrote it.
    const std::string text = "第一行：他说\"你好\"。\n\n路径 C:\\故事\\ 在这里\t制表\r\n响铃\x01\x1f结束\n\n\n";
    WriteSource("\xEF\xBB\xBF" + text);
    Load();
    chat->OnStart();
    StepUntilAnswered();

    ASSERT_EQ(service.RequestCount(), 1u);
    ReceivedRequest request = service.Requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/chat/completions");
    EXPECT_EQ(request.contentType, "application/json");
    EXPECT_EQ(request.authorization, "Bearer " + kKey);

    nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body);
    EXPECT_EQ(MemberNames(body), (std::vector<std::string>{"model", "messages", "stream"}));
    EXPECT_EQ(body["model"], "deepseek-chat");
    EXPECT_TRUE(body["stream"].is_boolean());
    EXPECT_EQ(body["stream"], false);
    ASSERT_EQ(body["messages"].size(), 2u);
    for (const auto& message : body["messages"])
        EXPECT_EQ(MemberNames(message), (std::vector<std::string>{"role", "content"}));
    EXPECT_EQ(Roles(request), (std::vector<std::string>{"system", "user"}));
    EXPECT_EQ(body["messages"][1]["content"], text) << "the mark is not part of the text";

    // Compact, and the Chinese as raw UTF-8 rather than \u escapes.
    EXPECT_EQ(request.body, body.dump());
    EXPECT_NE(request.body.find(R"("content":"第一行：他说\"你好\"。\n\n路径 C:\\故事\\ 在这里\t制表\r\n响铃\u0001\u001f结束\n\n\n")"),
              std::string::npos)
        << request.body;
}

// The roles of the story table that ships with the game.
std::vector<std::string> ShippedRoleNames()
{
    std::filesystem::path table = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data" / kStoryFolder / "Story.json";
    nlohmann::json story = nlohmann::json::parse(rt::test::ReadWholeFile(table));
    std::vector<std::string> names;
    for (const auto& role : story.at("Role"))
        names.push_back(role.at("name").get<std::string>());
    return names;
}

TEST_F(DeepSeekChatTest, InstructionNamesFiveMenAndSixWomenOfTheShippedCastAfterTheTranslationRules)
{
    WriteSource("妈妈起床了。");
    Load();
    chat->OnStart();
    StepUntilAnswered();

    ASSERT_EQ(service.RequestCount(), 1u);
    std::string instruction = Messages(service.Requests().front())[0]["content"];
    ASSERT_TRUE(instruction.starts_with(kInstructionStart)) << instruction;
    std::string cast = instruction.substr(kInstructionStart.size());
    std::vector<std::string> sentences = Split(cast, "都为男性。");
    ASSERT_EQ(sentences.size(), 2u) << cast;
    ASSERT_TRUE(sentences[1].ends_with("都为女性。")) << cast;
    std::vector<std::string> men = Split(sentences[0], "、");
    std::vector<std::string> women = Split(sentences[1].substr(0, sentences[1].size() - std::string("都为女性。").size()), "、");
    EXPECT_EQ(men.size(), 5u) << cast;
    EXPECT_EQ(women.size(), 6u) << cast;
    for (const auto& name : men)
        EXPECT_TRUE(!name.empty() && name.find_first_of(" \n") == std::string::npos) << "[" << name << "]";
    for (const auto& name : women)
        EXPECT_TRUE(!name.empty() && name.find_first_of(" \n") == std::string::npos) << "[" << name << "]";

    // Every role of the story, each once: a role renamed in the table and not here would be
    // translated with a guessed gender.
    std::vector<std::string> named = men;
    named.insert(named.end(), women.begin(), women.end());
    std::vector<std::string> roles = ShippedRoleNames();
    std::sort(named.begin(), named.end());
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(named, roles);
}

struct BaseAddress {
    const char* name;
    std::string suffix;   // after http://127.0.0.1:<port>
    std::string expectedPath;
};

class DeepSeekChatBaseAddress : public DeepSeekChatTest, public ::testing::WithParamInterface<BaseAddress> {};

TEST_P(DeepSeekChatBaseAddress, EndpointIsTheBaseFollowedByChatCompletions)
{
    settings["DEEPSEEK_BASE_URL"] = service.BaseUrl() + GetParam().suffix;
    WriteSource("你好");
    Load();
    chat->OnStart();
    StepUntilAnswered();
    ASSERT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(service.Requests().front().path, GetParam().expectedPath);
}

INSTANTIATE_TEST_SUITE_P(Settings, DeepSeekChatBaseAddress,
                         ::testing::Values(BaseAddress{"bare", "", "/chat/completions"},
                                           BaseAddress{"trailing_slash", "/", "/chat/completions"},
                                           BaseAddress{"two_trailing_slashes", "//", "/chat/completions"},
                                           BaseAddress{"with_a_path", "/v1", "/v1/chat/completions"},
                                           BaseAddress{"with_a_path_and_slash", "/v1/", "/v1/chat/completions"}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Answers

TEST_F(DeepSeekChatTest, AnswerReplacesALongerOldFileWholeAndIsLoggedInOrder)
{
    const std::string answer = "Mum gets up first.\n\nShe says \"good morning\" to me.\n";
    WriteSource("妈妈总是第一个起床。\n\n她对我说“早上好”。\n");
    WriteAnswerFile(std::string(20000, 'x') + "\nan old, much longer translation\n");
    service.SetReply(200, LocalChatService::AnswerBody(answer));
    Load();
    chat->OnStart();
    StepUntilAnswered();

    EXPECT_EQ(chat->GetState(), State::Succeeded);
    EXPECT_EQ(chat->LastError(), "");
    EXPECT_EQ(AnswerText(), answer);
    EXPECT_EQ(capture->Texts(), (std::vector<std::string>{"OnSendButtonClicked()", "CallDeepSeekAPI()",
                                                          "\n DeepSeek: " + answer, "文件已覆写完成。"}));
    EXPECT_TRUE(ErrorLines().empty());
    // The temporary file of the replacement is gone.
    EXPECT_EQ(StoryFolderEntries(), (std::vector<std::string>{"OriginalText.txt", "TempTranslation.txt"}));
}

TEST_F(DeepSeekChatTest, AnswerFileIsCreatedWhenThereWasNone)
{
    WriteSource("你好");
    service.SetReply(200, LocalChatService::AnswerBody("Hello."));
    Load();
    chat->OnStart();
    StepUntilAnswered();
    EXPECT_EQ(chat->GetState(), State::Succeeded);
    EXPECT_EQ(AnswerText(), "Hello.");
}

TEST_F(DeepSeekChatTest, SecondOnStartSendsTheWholeConversationInOrder)
{
    WriteSource("第一段。");
    service.SetReply(200, LocalChatService::AnswerBody("The first part."));
    Load();
    chat->OnStart();
    StepUntilAnswered();
    WriteSource("第二段。");
    service.SetReply(200, LocalChatService::AnswerBody("The second part."));
    chat->OnStart();
    StepUntilAnswered();

    ASSERT_EQ(service.RequestCount(), 2u);
    ReceivedRequest second = service.Requests()[1];
    EXPECT_EQ(Roles(second), (std::vector<std::string>{"system", "user", "assistant", "system", "user"}));
    nlohmann::ordered_json messages = Messages(second);
    EXPECT_EQ(messages[0]["content"], messages[3]["content"]);
    EXPECT_EQ(messages[1]["content"], "第一段。");
    EXPECT_EQ(messages[2]["content"], "The first part.");
    EXPECT_EQ(messages[4]["content"], "第二段。");
    EXPECT_EQ(AnswerText(), "The second part.");
}

TEST_F(DeepSeekChatTest, FramesGoOnWhileTheServiceThinks)
{
    WriteSource("你好");
    service.HoldReplies();
    Load();
    chat->OnStart();
    ASSERT_TRUE(service.WaitForRequest());
    Step(30);

    EXPECT_EQ(scene->GetTime().frameCount, 30u);
    EXPECT_EQ(service.AnswersSent(), 0u);
    EXPECT_EQ(chat->GetState(), State::Waiting);
    EXPECT_FALSE(capture->Contains("CallDeepSeekAPI()"));

    service.Release();
    StepUntilAnswered();
    EXPECT_EQ(chat->GetState(), State::Succeeded);
    EXPECT_TRUE(capture->Contains("CallDeepSeekAPI()"));
}

TEST_F(DeepSeekChatTest, DestroyingTheAssistantWhileWaitingWritesNothing)
{
    WriteSource("你好");
    WriteAnswerFile("the old translation");
    service.HoldReplies();
    Load();
    chat->OnStart();
    ASSERT_TRUE(service.WaitForRequest());
    Step(3);
    scene.reset();   // aborts the transfer; its thread must not outlive the object
    service.Release();

    EXPECT_EQ(AnswerText(), "the old translation");
    EXPECT_FALSE(capture->Contains("文件已覆写完成。"));
    EXPECT_EQ(DeepSeekChat::I, nullptr);
}

TEST_F(DeepSeekChatTest, AnswerThatEchoesTheKeyHasItBlottedOutEverywhere)
{
    WriteSource("你好");
    service.SetReply(200, LocalChatService::AnswerBody("Your header was {authorization}."));
    Load();
    chat->OnStart();
    StepUntilAnswered();
    EXPECT_EQ(chat->GetState(), State::Succeeded);
    EXPECT_EQ(AnswerText().find(kKey), std::string::npos) << AnswerText();
    EXPECT_FALSE(LogMentions(kKey));
}

// --- Failures: one error line, the answer file as it was, nothing added to the conversation

struct FailedExchange {
    const char* name;
    int status;
    std::string body;
    bool refuseConnection;
    std::string expectedEnding;   // of the error line
};

class DeepSeekChatFailure : public DeepSeekChatTest, public ::testing::WithParamInterface<FailedExchange> {};

TEST_P(DeepSeekChatFailure, LeavesTheAnswerFileAndTheConversationAsTheyWere)
{
    const FailedExchange& exchange = GetParam();
    std::optional<PortNobodyListensOn> refusingPort;
    if (exchange.refuseConnection) {
        refusingPort.emplace();
        settings["DEEPSEEK_BASE_URL"] = refusingPort->BaseUrl();
    }
    WriteSource("原文。");
    WriteAnswerFile("the old translation\nof two lines\n");
    service.SetReply(exchange.status, exchange.body);
    Load();
    chat->OnStart();
    StepUntilAnswered();

    EXPECT_EQ(chat->GetState(), State::Failed);
    EXPECT_EQ(AnswerText(), "the old translation\nof two lines\n");
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(capture->Texts());
    EXPECT_TRUE(errors[0].starts_with("Error: ")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(exchange.expectedEnding)) << errors[0];
    EXPECT_EQ("Error: " + chat->LastError(), errors[0]);
    EXPECT_EQ(capture->Texts(), (std::vector<std::string>{"OnSendButtonClicked()", "CallDeepSeekAPI()", errors[0]}));
    EXPECT_FALSE(LogMentions(kKey));
    EXPECT_EQ(chat->LastError().find(kKey), std::string::npos);

    // The next request shows what the conversation holds: nothing of the failed answer.
    std::optional<LocalChatService> laterService;
    if (refusingPort) {
        refusingPort->GiveBack();
        laterService.emplace(refusingPort->Port());
    }
    LocalChatService& answering = laterService ? *laterService : service;
    answering.SetReply(200, LocalChatService::AnswerBody("The text."));
    chat->OnStart();
    StepUntilAnswered();
    ASSERT_EQ(chat->GetState(), State::Succeeded);
    ReceivedRequest next = answering.Requests().back();
    EXPECT_EQ(Roles(next), (std::vector<std::string>{"system", "user", "system", "user"}));
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, DeepSeekChatFailure,
    ::testing::Values(
        FailedExchange{"server_error", 500, "upstream overloaded\n", false, "HTTP 500: upstream overloaded"},
        FailedExchange{"long_error_page_is_shortened", 502, "<html>\n" + std::string(5000, 'x') + "\n</html>", false,
                       "HTTP 502: <html> " + std::string(193, 'x') + "…"},
        FailedExchange{"refusal_explained_by_the_service", 402,
                       R"({"error": {"message": "Insufficient Balance", "type": "unknown_error"}})", false,
                       "HTTP 402: Insufficient Balance"},
        FailedExchange{"error_page_that_echoes_the_key", 401, "<html>bad credentials: {authorization}</html>", false,
                       "HTTP 401: <html>bad credentials: Bearer ***</html>"},
        FailedExchange{"refused_connection", 200, "", true, "Couldn't connect to server"},
        FailedExchange{"not_json", 200, "<html>Bad gateway</html>", false,
                       "the answer is not JSON (unreadable at byte 1): <html>Bad gateway</html>"},
        FailedExchange{"empty_answer", 200, "", false, "the answer is not JSON (unreadable at byte 1): it is empty"},
        FailedExchange{"json_but_not_an_object", 200, "[1, 2]", false,
                       "not an object, so it holds no choices[0].message.content"},
        FailedExchange{"no_choices", 200, R"({"id": "x"})", false,
                       "has no \"choices\", so it holds no choices[0].message.content"},
        FailedExchange{"choices_not_a_list", 200, R"({"choices": {"0": {}}})", false,
                       "\"choices\" is not a list, so it holds no choices[0].message.content"},
        FailedExchange{"empty_choices", 200, R"({"choices": []})", false,
                       "\"choices\" is empty: the service gave no translation"},
        FailedExchange{"choice_without_message", 200, R"({"choices": [{"index": 0}]})", false,
                       "first choice has no \"message\", so it holds no choices[0].message.content"},
        FailedExchange{"content_null", 200, R"({"choices": [{"message": {"role": "assistant", "content": null}}]})", false,
                       "first choice has no text in message.content"},
        FailedExchange{"number_beyond_a_double_in_a_member_nobody_reads", 200,
                       R"({"choices": [{"message": {"role": "assistant", "content": "Hi."}}], "usage": {"total_tokens": 1e999}})",
                       false, "the answer is not JSON that can be read (at byte 95, the number 1e999 is out of range)"}),
    [](const auto& row) { return std::string(row.param.name); });

// The error text is cut to 200 bytes; a key that straddles the cut must not show its start.
TEST_F(DeepSeekChatTest, KeyInAnErrorPageIsBlottedOutWhereverTheCutFalls)
{
    WriteSource("原文。");
    const std::string prefix = "HTTP 500: ";
    for (size_t offset = 200 - kKey.size() - 4; offset <= 204; ++offset) {
        SCOPED_TRACE("key at byte " + std::to_string(offset) + " of the error page");
        service.SetReply(500, std::string(offset, 'x') + kKey + std::string(100, 'y'));
        Load();
        chat->OnStart();
        StepUntilAnswered();
        ASSERT_EQ(chat->GetState(), State::Failed);
        EXPECT_TRUE(chat->LastError().starts_with(prefix + std::string(std::min<size_t>(offset, 200), 'x'))) << chat->LastError();
        EXPECT_EQ(chat->LastError().find(kKey.substr(0, 3)), std::string::npos) << chat->LastError();
        EXPECT_FALSE(LogMentions(kKey.substr(0, 3)));
        scene.reset();
    }
}

TEST_F(DeepSeekChatTest, KeyInTheServicesExplanationIsBlottedOutBeforeTheCut)
{
    WriteSource("原文。");
    // Spelled with escapes, as JSON may spell it: only the decoded text holds the key.
    std::string escapedKey;
    for (char character : kKey) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
        escapedKey += escaped;
    }
    service.SetReply(401, R"({"error": {"message": ")" + std::string(190, 'x') + escapedKey + R"("}})");
    Load();
    chat->OnStart();
    StepUntilAnswered();
    ASSERT_EQ(chat->GetState(), State::Failed);
    EXPECT_TRUE(chat->LastError().starts_with("HTTP 401: " + std::string(190, 'x'))) << chat->LastError();
    EXPECT_EQ(chat->LastError().find(kKey.substr(0, 3)), std::string::npos) << chat->LastError();
}

// --- The base address: read once, as libcurl reads it; only https, or http to this machine

enum class Verdict {
    Reaches,        // sent, and the local service got it
    SentElsewhere,  // sent, to a place where nothing answers in HTTP (::1, TLS to a plain server)
    Refused,        // refused before any connection, saying why
};

struct AddressSetting {
    const char* name;
    std::string url;      // "{port}" stands for the local service's port; 192.0.2.2 is an address no network routes
    Verdict verdict;
    std::string reason;   // for a refusal: what the message says after "DEEPSEEK_BASE_URL "
};
void PrintTo(const AddressSetting& row, std::ostream* os)
{
    *os << row.name;
}

std::string WithPort(std::string url, int port)
{
    if (size_t at = url.find("{port}"); at != std::string::npos)
        url.replace(at, 6, std::to_string(port));
    return url;
}

const std::string kNoScheme = "does not begin with https:// (nor with http:// to this machine)";
const std::string kInClear = "is a plain http:// address of ";

const std::vector<AddressSetting> kBaseAddresses = {
    {"loopback_address", "http://127.0.0.1:{port}", Verdict::Reaches, ""},
    {"localhost", "http://localhost:{port}", Verdict::Reaches, ""},
    {"localhost_in_capitals", "http://LocalHost:{port}/", Verdict::Reaches, ""},
    {"scheme_in_capitals", "HTTP://127.0.0.1:{port}", Verdict::Reaches, ""},
    {"user_before_the_loopback_address", "http://author@127.0.0.1:{port}", Verdict::Reaches, ""},
    // libcurl reads these as 127.0.0.1, and connects there: what is checked is what is fetched.
    {"one_slash_to_this_machine", "http:/127.0.0.1:{port}", Verdict::Reaches, ""},
    {"loopback_as_one_number", "http://2130706433:{port}", Verdict::Reaches, ""},
    {"backslash_before_the_loopback_address", "http://192.0.2.2\\@127.0.0.1:{port}", Verdict::Reaches, ""},
    {"ipv6_loopback", "http://[::1]:{port}", Verdict::SentElsewhere, ""},
    {"https_to_this_machine", "https://127.0.0.1:{port}", Verdict::SentElsewhere, ""},

    {"no_scheme", "192.0.2.2:8803", Verdict::Refused, kNoScheme},
    {"no_scheme_to_this_machine", "127.0.0.1:{port}", Verdict::Refused, kNoScheme},
    {"no_scheme_to_localhost", "localhost:{port}", Verdict::Refused, kNoScheme},
    {"one_slash_to_another_machine", "http:/192.0.2.2:8803", Verdict::Refused, kInClear + "192.0.2.2, another machine"},
    {"no_slashes", "http:192.0.2.2", Verdict::Refused,
     "is not an address that can be read (Unsupported number of slashes following scheme)"},
    {"another_machine_in_capitals", "HTTP://192.0.2.2", Verdict::Refused, kInClear + "192.0.2.2, another machine"},
    {"another_machine_by_name", "http://api.example.com/v1", Verdict::Refused, kInClear + "api.example.com, another machine"},
    {"address_of_the_local_network", "http://192.168.1.20:{port}", Verdict::Refused, kInClear + "192.168.1.20"},
    {"ftp", "ftp://127.0.0.1:{port}", Verdict::Refused, "uses ftp://, and the request is sent only over https://"},
    {"file", "file:///etc/passwd", Verdict::Refused, "uses file://, and the request is sent only over https://"},
    {"websocket", "ws://127.0.0.1:{port}", Verdict::Refused, kNoScheme},
    {"loopback_as_the_start_of_a_name", "http://127.0.0.1.example:{port}", Verdict::Refused, kInClear + "127.0.0.1.example"},
    {"localhost_as_the_start_of_a_name", "http://localhost.example.com:{port}", Verdict::Refused, kInClear + "localhost.example.com"},
    {"loopback_as_a_user_name", "http://127.0.0.1@192.0.2.2/", Verdict::Refused, kInClear + "192.0.2.2"},
    {"loopback_in_the_fragment", "http://192.0.2.2#@127.0.0.1:{port}", Verdict::Refused, kInClear + "192.0.2.2"},
    // A name lookup could map these letters onto "localhost"; only the plain word counts.
    {"localhost_in_wide_letters", "http://ｌｏｃａｌｈｏｓｔ:{port}", Verdict::Refused, kInClear + "ｌｏｃａｌｈｏｓｔ"},
    {"space_in_the_host", "http://127.0.0.1 .example:{port}", Verdict::Refused, "is not an address that can be read (Bad hostname)"},
    {"space_in_an_https_host", "https://api.deep seek.com", Verdict::Refused, "is not an address that can be read (Bad hostname)"},
};

std::vector<AddressSetting> RefusedAddresses()
{
    std::vector<AddressSetting> refused;
    std::copy_if(kBaseAddresses.begin(), kBaseAddresses.end(), std::back_inserter(refused),
                 [](const AddressSetting& row) { return row.verdict == Verdict::Refused; });
    return refused;
}

class DeepSeekChatBaseUrl : public DeepSeekChatTest, public ::testing::WithParamInterface<AddressSetting> {};

TEST_P(DeepSeekChatBaseUrl, KeyTravelsOnlyOverTlsOrWithinThisMachine)
{
    settings["DEEPSEEK_BASE_URL"] = WithPort(GetParam().url, service.Port());
    WriteSource("你好");
    Load();
    chat->OnStart();
    if (GetParam().verdict == Verdict::Refused) {
        // At once: nothing waits on a connection, not even to an address that would never answer.
        EXPECT_EQ(chat->GetState(), State::NotSent);
        std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(capture->Texts());
        EXPECT_NE(errors[0].find("Error: DEEPSEEK_BASE_URL " + GetParam().reason), std::string::npos) << errors[0];
        EXPECT_TRUE(errors[0].ends_with("; nothing was sent")) << errors[0];
        EXPECT_FALSE(capture->Contains("OnSendButtonClicked()"));
        Step(5);
    } else {
        StepUntilAnswered();
        EXPECT_NE(chat->GetState(), State::NotSent) << chat->LastError();
        EXPECT_EQ(chat->LastError().find("DEEPSEEK_BASE_URL"), std::string::npos) << chat->LastError();
    }
    EXPECT_EQ(service.RequestCount(), GetParam().verdict == Verdict::Reaches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, DeepSeekChatBaseUrl, ::testing::ValuesIn(kBaseAddresses),
                         [](const auto& row) { return std::string(row.param.name); });

// The transport makes the same check itself, for any request, before a connection is made.
class CurlWebRequestAddress : public ::testing::TestWithParam<AddressSetting> {};

TEST_P(CurlWebRequestAddress, IsRefusedBeforeAnythingIsSent)
{
    LocalChatService service;
    std::unique_ptr<WebRequest> request = CurlWebRequest::StartPost(
        WithPort(GetParam().url, service.Port()) + "/chat/completions", {"Authorization: Bearer " + kKey}, "{}");
    ASSERT_TRUE(request->IsDone()) << "refused at once, without a thread or a connection";
    EXPECT_FALSE(request->Response().received);
    EXPECT_NE(request->Response().transportError.find("the address " + GetParam().reason), std::string::npos)
        << request->Response().transportError;
    EXPECT_EQ(CurlWebRequest::CheckAddress(WithPort(GetParam().url, service.Port())).ErrorMessage().find(GetParam().reason), 0u);
    EXPECT_EQ(service.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, CurlWebRequestAddress, ::testing::ValuesIn(RefusedAddresses()),
                         [](const auto& row) { return std::string(row.param.name); });

// Sets an environment variable for as long as it lives, and puts back what was there.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (m_previous)
            ::setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// A proxy named in the environment may run on another machine; plain http handed to it would
// carry the key there in clear.
TEST_F(DeepSeekChatTest, PlainHttpToThisMachineGoesByNoProxy)
{
    LocalChatService proxy;
    EnvironmentVariable httpProxy("http_proxy", proxy.BaseUrl().c_str());
    EnvironmentVariable allProxy("ALL_PROXY", proxy.BaseUrl().c_str());
    EnvironmentVariable noProxy("no_proxy", nullptr);
    EnvironmentVariable noProxyInCapitals("NO_PROXY", nullptr);
    WriteSource("你好");
    Load();
    chat->OnStart();
    StepUntilAnswered();

    EXPECT_EQ(chat->GetState(), State::Succeeded) << chat->LastError();
    EXPECT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(proxy.RequestCount(), 0u);
}

TEST_F(DeepSeekChatTest, AnswerFileThatCannotBeReplacedIsOneErrorAndLeavesNoTemporaryFile)
{
    WriteSource("你好");
    std::filesystem::create_directories(AnswerFile());   // a folder where the file belongs
    Load();
    chat->OnStart();
    StepUntilAnswered();

    EXPECT_EQ(chat->GetState(), State::Failed);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not write"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("TempTranslation.txt"), std::string::npos) << errors[0];
    EXPECT_FALSE(capture->Contains("文件已覆写完成。"));
    EXPECT_EQ(StoryFolderEntries(), (std::vector<std::string>{"OriginalText.txt", "TempTranslation.txt"}));
}

// --- Nothing to send

struct UnusableKey {
    const char* name;
    std::optional<std::string> key;
    std::string expectedInError;
};

class DeepSeekChatWithoutKey : public DeepSeekChatTest, public ::testing::WithParamInterface<UnusableKey> {};

TEST_P(DeepSeekChatWithoutKey, SaysSoOnceAndSendsNothing)
{
    if (GetParam().key)
        settings["DEEPSEEK_API_KEY"] = *GetParam().key;
    else
        settings.erase("DEEPSEEK_API_KEY");
    WriteSource("你好");
    Load();
    chat->OnStart();
    Step(10);

    EXPECT_EQ(chat->GetState(), State::NotSent);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GetParam().expectedInError), std::string::npos) << errors[0];
    if (GetParam().key && !GetParam().key->empty()) {
        EXPECT_FALSE(LogMentions(*GetParam().key));
    }
    EXPECT_FALSE(capture->Contains("OnSendButtonClicked()"));
    EXPECT_EQ(service.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DeepSeekChatWithoutKey,
    ::testing::Values(UnusableKey{"unset", std::nullopt, "DEEPSEEK_API_KEY is not set"},
                      UnusableKey{"empty", "", "DEEPSEEK_API_KEY is not set"},
                      UnusableKey{"blanks_only", " \t\n", "DEEPSEEK_API_KEY is not set"},
                      UnusableKey{"header_smuggled_in", "sk-abc\r\nX-Forwarded-For: 1.2.3.4", "DEEPSEEK_API_KEY holds"}),
    [](const auto& row) { return std::string(row.param.name); });

struct EmptySource {
    const char* name;
    std::string text;
};

class DeepSeekChatEmptySource : public DeepSeekChatTest, public ::testing::WithParamInterface<EmptySource> {};

TEST_P(DeepSeekChatEmptySource, SendsNothingAndLogsNothing)
{
    WriteSource(GetParam().text);
    Load();
    chat->OnStart();
    Step(10);
    EXPECT_EQ(chat->GetState(), State::Idle);
    EXPECT_TRUE(capture->Lines().empty()) << testing::PrintToString(capture->Texts());
    EXPECT_EQ(service.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sources, DeepSeekChatEmptySource,
                         ::testing::Values(EmptySource{"empty", ""}, EmptySource{"only_a_byte_order_mark", "\xEF\xBB\xBF"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DeepSeekChatTest, MissingSourceIsOneErrorAndTheInstructionStays)
{
    Load();
    chat->OnStart();
    Step(5);
    EXPECT_EQ(chat->GetState(), State::NotSent);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OriginalText.txt"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("No such file"), std::string::npos) << errors[0];
    EXPECT_EQ(service.RequestCount(), 0u);

    WriteSource("后来写好的。");
    chat->BeginTranslate();
    StepUntilAnswered();
    ASSERT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(Roles(service.Requests().front()), (std::vector<std::string>{"system", "user"}));
}

// --- Where the source comes from

struct SourceOutsideTheFolder {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& elsewhere)> target;   // the link's target
    std::string expectedInError;
};
void PrintTo(const SourceOutsideTheFolder& row, std::ostream* os)
{
    *os << row.name;
}

class DeepSeekChatLinkedSource : public DeepSeekChatTest, public ::testing::WithParamInterface<SourceOutsideTheFolder> {};

TEST_P(DeepSeekChatLinkedSource, IsRefusedAndNothingIsSent)
{
    rt::test::TemporaryFolder elsewhere;
    elsewhere.Write("secret.txt", "the author's private notes");
    std::filesystem::create_directories(folder.Path() / kStoryFolder);
    std::filesystem::create_symlink(GetParam().target(elsewhere.Path()), folder.Path() / kStoryFolder / "OriginalText.txt");
    Load();
    chat->OnStart();
    Step(5);

    EXPECT_EQ(chat->GetState(), State::NotSent);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(capture->Texts());
    EXPECT_NE(errors[0].find(GetParam().expectedInError), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("nothing was sent"), std::string::npos) << errors[0];
    EXPECT_EQ(service.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DeepSeekChatLinkedSource,
    ::testing::Values(
        SourceOutsideTheFolder{"to_a_file_of_the_user", [](const auto& elsewhere) { return elsewhere / "secret.txt"; },
                               "leads through a link to"},
        SourceOutsideTheFolder{"to_a_device_that_never_ends", [](const auto&) { return std::filesystem::path("/dev/zero"); },
                               "leads through a link to /dev/zero, outside"},
        SourceOutsideTheFolder{"relative_out_of_the_folder", [](const auto&) { return std::filesystem::path("../../../.."); },
                               "leads through a link to"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DeepSeekChatTest, SourceLinkedWithinTheResourceFolderIsSent)
{
    folder.Write("_Project/Resources/Drafts/story.txt", "草稿。");
    std::filesystem::create_directories(folder.Path() / kStoryFolder);
    std::filesystem::create_symlink("../Drafts/story.txt", folder.Path() / kStoryFolder / "OriginalText.txt");
    Load();
    chat->OnStart();
    StepUntilAnswered();
    EXPECT_EQ(chat->GetState(), State::Succeeded) << chat->LastError();
    ASSERT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(Messages(service.Requests().front())[1]["content"], "草稿。");
}

TEST_F(DeepSeekChatTest, SourceBeyondEightMegabytesIsRefusedBeforeAnythingIsSent)
{
    WriteSource(std::string(8 * 1024 * 1024 + 1, 'x'));
    Load();
    chat->OnStart();
    Step(5);
    EXPECT_EQ(chat->GetState(), State::NotSent);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OriginalText.txt (it holds more than 8388608 bytes"), std::string::npos) << errors[0];
    EXPECT_EQ(service.RequestCount(), 0u);
}

TEST_F(DeepSeekChatTest, SourceThatIsAPipeIsRefusedWithoutWaitingForAWriter)
{
    std::filesystem::create_directories(folder.Path() / kStoryFolder);
    ASSERT_EQ(::mkfifo((folder.Path() / kStoryFolder / "OriginalText.txt").c_str(), 0600), 0);
    Load();
    chat->OnStart();
    EXPECT_EQ(chat->GetState(), State::NotSent);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("it is a named pipe, not a file"), std::string::npos) << errors[0];
}

// --- What a translation killed while writing left behind

TEST_F(DeepSeekChatTest, TemporaryFilesOfAnEarlierRunAreRemovedAtTheStart)
{
    WriteSource("你好");
    folder.Write(kStoryFolder / ".TempTranslation.txt.a1B2c3", std::string(100000, 'x'));
    folder.Write(kStoryFolder / ".TempTranslation.txt.Zz9Yy8", "half an answer");
    folder.Write(kStoryFolder / ".TempTranslation.txt.old", "an author's own file");
    folder.Write(kStoryFolder / "notes.txt", "an author's own file");
    // One that another translation is writing at this moment: it holds the lock until its rename.
    int writing = ::open((folder.Path() / kStoryFolder / ".TempTranslation.txt.Wr1t3s").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    Load();
    chat->OnStart();
    StepUntilAnswered();
    ::close(writing);

    EXPECT_EQ(chat->GetState(), State::Succeeded);
    EXPECT_EQ(StoryFolderEntries(), (std::vector<std::string>{".TempTranslation.txt.Wr1t3s", ".TempTranslation.txt.old",
                                                              "OriginalText.txt", "TempTranslation.txt", "notes.txt"}));
    EXPECT_TRUE(LogMentions(".TempTranslation.txt.a1B2c3, left by a translation that was stopped while writing its answer"));
}

TEST_F(DeepSeekChatTest, SourceThatIsNotUtf8IsRefusedBeforeAnythingIsSent)
{
    WriteSource("\xFF\xFE\x2C\x7B");   // saved as UTF-16 by mistake
    Load();
    chat->OnStart();
    Step(5);
    EXPECT_EQ(chat->GetState(), State::NotSent);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not UTF-8"), std::string::npos) << errors[0];
    EXPECT_EQ(service.RequestCount(), 0u);
}

} // namespace
