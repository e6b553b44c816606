#include "game/Tool/DeepSeekChat.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "game/TableJson.h"
#include "game/Tool/TextFile.h"
#include "game/Tool/WebRequest.h"
#include "runtime/Log.h"
#include "runtime/Result.h"
#include "runtime/Scene.h"

namespace {

// --- The story's cast -----------------------------------------------------------------------
// Chinese names do not tell the service whether to write "he" or "she" (the narrator 我 is a
// girl), so the instruction names the cast by gender. These are the roles of the story table
// (Story/Story.json, "Role"), in its order; a role added to or renamed in the table belongs here.
constexpr std::array<std::string_view, 5> kMaleCast = {"小川", "爸爸", "弟弟", "张爷爷", "李叔叔"};
constexpr std::array<std::string_view, 6> kFemaleCast = {"我", "小雨", "王老师", "妈妈", "奶奶", "刘阿姨"};
// ----------------------------------------------------------------------------------------------

constexpr std::string_view kInstruction =
    "你是一个会中文和英文的小学生，请将用户输入的中文翻译成英文，要求意思简单直白，如同出自一位小学生之手。"
    "遇到空行保持空行。尽量一次性翻译得多一点内容。";

constexpr std::string_view kKeySetting = "DEEPSEEK_API_KEY";
constexpr std::string_view kBaseUrlSetting = "DEEPSEEK_BASE_URL";
constexpr std::string_view kDefaultBaseUrl = "https://api.deepseek.com";
constexpr std::string_view kModel = "deepseek-chat";
constexpr std::string_view kAnswerFile = "/_Project/Resources/Story/TempTranslation.txt";
constexpr std::string_view kSourceFile = "/_Project/Resources/Story/OriginalText.txt";
constexpr std::string_view kResourceFolder = "/_Project/Resources";
// Hundreds of times the shipped source text (12 kB), and far below what would exhaust the memory
// of the machine or the patience of the service.
constexpr std::uintmax_t kLargestSource = 8 * 1024 * 1024;
constexpr std::string_view kKeyStandIn = "***";
// Enough of an error page to tell a proxy's HTML from the service's own message.
constexpr size_t kExcerptBytes = 200;

template <size_t Count>
std::string JoinedNames(const std::array<std::string_view, Count>& names)
{
    std::string joined;
    for (auto name : names) {
        if (!joined.empty())
            joined += "、";
        joined += name;
    }
    return joined;
}

std::string SystemInstruction()
{
    return std::string(kInstruction) + JoinedNames(kMaleCast) + "都为男性。" + JoinedNames(kFemaleCast) + "都为女性。";
}

std::string Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// A message for the author when the key cannot be sent; none when it can.
std::optional<std::string> KeyProblem(std::string_view key)
{
    if (key.empty())
        return std::string(kKeySetting) + " is not set: the translation assistant needs your DeepSeek API key in that "
                                          "setting; nothing was sent";
    for (unsigned char character : key)
        if (character <= ' ' || character == 0x7f)
            return std::string(kKeySetting) + " holds a space or a control character, which no API key has; nothing was sent";
    return std::nullopt;
}

bool IsUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// The start of a text on one line, cut at a character boundary.
std::string Excerpt(std::string_view text)
{
    std::string excerpt;
    bool blank = false;
    bool shortened = false;
    for (char character : text) {
        if (excerpt.size() >= kExcerptBytes) {
            shortened = true;
            break;
        }
        if (character == '\n' || character == '\r' || character == '\t' || character == ' ') {
            blank = !excerpt.empty();
            continue;
        }
        if (blank)
            excerpt += ' ';
        blank = false;
        excerpt += character;
    }
    // A character cut in two at the end would make the line invalid UTF-8.
    size_t lead = excerpt.size();
    while (lead > 0 && (static_cast<unsigned char>(excerpt[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        unsigned char first = static_cast<unsigned char>(excerpt[lead - 1]);
        size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (excerpt.size() - (lead - 1) < length)
            excerpt.resize(lead - 1);
    }
    if (shortened)
        excerpt += "…";
    return excerpt;
}

// `body` has the key blotted out already; so has the message decoded from it before it is cut,
// since JSON may spell the key with escapes. Blotting out after the cut would let a key that
// straddles it show its first characters.
std::string StatusError(long status, const std::string& body, const std::function<std::string(std::string)>& withoutKey)
{
    std::string error = "HTTP " + std::to_string(status);
    // The service explains its refusals in {"error": {"message": ...}}; anything else is shown
    // as it came, shortened.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_object() && parsed.contains("error") && parsed["error"].is_object() && parsed["error"].contains("message") &&
        parsed["error"]["message"].is_string())
        return error + ": " + Excerpt(withoutKey(parsed["error"]["message"].get<std::string>()));
    std::string excerpt = Excerpt(body);
    return excerpt.empty() ? error : error + ": " + excerpt;
}

// Counts a request as under way for exactly as long as its routine lives, however it ends:
// finished, or stopped because the object was hidden or destroyed.
class RequestUnderWay {
public:
    explicit RequestUnderWay(int& count) : m_count(count) { ++m_count; }
    ~RequestUnderWay() { --m_count; }
    RequestUnderWay(const RequestUnderWay&) = delete;
    RequestUnderWay& operator=(const RequestUnderWay&) = delete;

private:
    int& m_count;
};

} // namespace

DeepSeekChat::DeepSeekChat() : DeepSeekChat(rt::ProcessEnvironment()) {}

rt::Result<DeepSeekChat::DeepSeekResponse> DeepSeekChat::ReadAnswer(const std::string& text)
{
    constexpr bool allowExceptions = false;
    nlohmann::json answer = nlohmann::json::parse(text, nullptr, allowExceptions);
    if (answer.is_discarded()) {
        std::optional<table_json::SyntaxFault> fault = table_json::FindSyntaxFault(text);
        size_t byte = (fault ? fault->offset : 0) + 1;
        // Even a member nobody reads must be a number a double holds, or the answer cannot be read.
        if (fault && fault->numberOutOfRange)
            return rt::Error{"the answer is not JSON that can be read (at byte " + std::to_string(byte) + ", " +
                             fault->explanation + ")"};
        std::string excerpt = Excerpt(text);
        return rt::Error{"the answer is not JSON (unreadable at byte " + std::to_string(byte) + ")" +
                         (excerpt.empty() ? std::string(": it is empty") : ": " + excerpt)};
    }
    if (!answer.is_object())
        return rt::Error{"the answer is JSON but not an object, so it holds no choices[0].message.content"};
    if (!answer.contains("choices"))
        return rt::Error{"the answer has no \"choices\", so it holds no choices[0].message.content"};
    const nlohmann::json& choices = answer["choices"];
    if (!choices.is_array())
        return rt::Error{"the answer's \"choices\" is not a list, so it holds no choices[0].message.content"};
    if (choices.empty())
        return rt::Error{"the answer's \"choices\" is empty: the service gave no translation"};

    DeepSeekResponse response;
    for (const auto& choice : choices) {
        Choice read;
        if (choice.is_object() && choice.contains("message") && choice["message"].is_object()) {
            const nlohmann::json& message = choice["message"];
            if (message.contains("content") && message["content"].is_string())
                read.message.content = message["content"].get<std::string>();
            else if (response.choices.empty())
                return rt::Error{"the answer's first choice has no text in message.content"};
        } else if (response.choices.empty()) {
            return rt::Error{"the answer's first choice has no \"message\", so it holds no choices[0].message.content"};
        }
        response.choices.push_back(std::move(read));
    }
    return response;
}


DeepSeekChat::DeepSeekChat(rt::EnvironmentLookup environment) : m_environment(std::move(environment)) {}

void DeepSeekChat::OnCreated()
{
    auto setting = [this](std::string_view name) {
        std::optional<std::string> value = m_environment ? m_environment(std::string(name).c_str()) : std::nullopt;
        return Trimmed(value.value_or(""));
    };
    apiKey = setting(kKeySetting);
    std::string baseUrl = setting(kBaseUrlSetting);
    if (baseUrl.empty())
        baseUrl = kDefaultBaseUrl;
    while (baseUrl.ends_with('/'))
        baseUrl.pop_back();
    apiUrl = baseUrl + "/chat/completions";

    const rt::Platform* platform = GetScene().GetServices().platform;
    m_dataFolder = platform != nullptr ? platform->DataFolder().string() : std::string();
    filePath = m_dataFolder + std::string(kAnswerFile);
}

std::string DeepSeekChat::SourceFilePath() const
{
    return m_dataFolder + std::string(kSourceFile);
}

void DeepSeekChat::OnStart()
{
    for (const auto& removed : RemoveStaleTemporaryFiles(filePath))
        GetLog().Info("Removed " + removed.string() + ", left by a translation that was stopped while writing its answer");
    AppendMessage("system", SystemInstruction());
    BeginTranslate();
}

void DeepSeekChat::BeginTranslate()
{
    if (auto problem = KeyProblem(apiKey)) {
        Fail(State::NotSent, *problem);
        return;
    }
    if (auto address = WebRequest::CheckAddress(apiUrl); !address) {
        Fail(State::NotSent, std::string(kBaseUrlSetting) + " " + address.ErrorMessage() + "; nothing was sent");
        return;
    }
    auto source = ReadTextFile(SourceFilePath(), m_dataFolder + std::string(kResourceFolder), kLargestSource);
    if (!source) {
        Fail(State::NotSent, source.ErrorMessage() + "; nothing was sent");
        return;
    }
    if (source->empty())
        return;
    if (!IsUtf8(*source)) {
        Fail(State::NotSent, SourceFilePath() + " is not UTF-8 text; save it as UTF-8 and try again (nothing was sent)");
        return;
    }
    AppendMessage("user", std::move(*source));
    GetLog().Info("OnSendButtonClicked()");
    StartRoutine(CallDeepSeekAPI());
}

rt::Routine DeepSeekChat::CallDeepSeekAPI()
{
    RequestUnderWay underWay(m_requestsUnderWay);
    std::unique_ptr<WebRequest> request = WebRequest::StartPost(
        apiUrl, {"Content-Type: application/json", "Authorization: Bearer " + apiKey}, RequestBody());
    co_await rt::WaitUntil{[&request] { return request->IsDone(); }};

    GetLog().Info("CallDeepSeekAPI()");
    const WebResponse& response = request->Response();
    if (!response.received) {
        Fail(State::Failed, response.transportError);
        co_return;
    }
    std::string body = WithoutKey(response.body);
    if (response.status >= 400) {
        Fail(State::Failed, StatusError(response.status, body, [this](std::string text) { return WithoutKey(std::move(text)); }));
        co_return;
    }
    auto parsed = ReadAnswer(body);
    if (!parsed) {
        Fail(State::Failed, parsed.ErrorMessage());
        co_return;
    }
    std::string answer = WithoutKey(parsed->choices[0].message.content);
    GetLog().Info("\n DeepSeek: " + answer);
    AppendMessage("assistant", answer);
    if (ModifyCSVColumn(filePath, answer)) {
        m_state = State::Succeeded;
        m_lastError.clear();
    }
}

bool DeepSeekChat::ModifyCSVColumn(std::string filePath, std::string content)
{
    rt::Status written = ReplaceFileAtomically(filePath, content);
    if (!written) {
        Fail(State::Failed, written.ErrorMessage());
        return false;
    }
    GetLog().Info("文件已覆写完成。");
    return true;
}

void DeepSeekChat::AppendMessage(std::string role, std::string content)
{
    ChatMessage message;
    message["role"] = std::move(role);
    message["content"] = std::move(content);
    messages.push_back(std::move(message));
}

std::string DeepSeekChat::RequestBody() const
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["model"] = std::string(kModel);
    nlohmann::ordered_json& sent = body["messages"] = nlohmann::ordered_json::array();
    for (const auto& message : messages) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (const auto& [name, value] : message)
            entry[name] = value;
        sent.push_back(std::move(entry));
    }
    body["stream"] = false;
    return body.dump();
}

void DeepSeekChat::Fail(State state, std::string error)
{
    m_state = state;
    m_lastError = WithoutKey(std::move(error));
    GetLog().Error("Error: " + m_lastError);
}

std::string DeepSeekChat::WithoutKey(std::string text) const
{
    if (apiKey.empty())
        return text;
    for (size_t found = text.find(apiKey); found != std::string::npos; found = text.find(apiKey, found + kKeyStandIn.size()))
        text.replace(found, apiKey.size(), kKeyStandIn);
    return text;
}
