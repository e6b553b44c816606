#pragma once

// The translation assistant: sends a story's Chinese source text to the DeepSeek
// chat-completions service and writes the English answer into a text file for the authors.
//
// Nothing in the player calls it; an author's tool (storytool translate) calls OnStart. The
// conversation lives in memory and grows: each OnStart adds an instruction and the source text,
// each answer is added after them, and every request sends the whole list.
//
// Settings, read when the object is created: the key from DEEPSEEK_API_KEY, the base address
// from DEEPSEEK_BASE_URL (the public service when unset). The key goes into the Authorization
// header and nowhere else: no log line, no error text and no answer file ever holds it. The
// address is checked by the way requests travel (WebRequest::CheckAddress) before anything else
// is done: the authors' tool refuses all but https://, and http:// to this machine, since the key
// would cross the network in clear.
//
// The source text is read only from inside the resource folder, with every link followed, and
// only up to 8 MB.
//
// The request runs on a worker thread while frames go on; its routine resumes on the frame
// thread, so the conversation and the answer file are only touched there.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/SingletonBase.h"
#include "runtime/Platform.h"
#include "runtime/Result.h"

class DeepSeekChat : public SingletonBase<DeepSeekChat> {
public:
    // --- The service's answer, as far as it is read (every other member is ignored)
    struct Message {
        std::string content;
    };
    struct Choice {
        Message message;
    };
    struct DeepSeekResponse {
        std::vector<Choice> choices;
    };

    // The answer's text read into choices, or why it holds no translation (never longer than a
    // short excerpt of the answer, however long the answer is).
    static rt::Result<DeepSeekResponse> ReadAnswer(const std::string& text);

    // Settings come from the process environment.
    DeepSeekChat();
    // Settings come from `environment`, so tests can name their own key and server.
    explicit DeepSeekChat(rt::EnvironmentLookup environment);

    // --- Translating
    // Adds the system instruction to the conversation, then BeginTranslate().
    void OnStart();
    // Reads the source file; unless it is empty, adds it to the conversation and sends the whole
    // conversation. Without a key it sends nothing and logs why.
    void BeginTranslate();

    // --- The outcome, for the tool that waits on it (an addition beyond the assistant's documented
    // interface, which reports only through the log)
    enum class State {
        Idle,        // nothing asked yet, or the source text was empty
        Waiting,     // a request is under way
        Succeeded,   // the last answer is in the answer file
        Failed,      // a request was sent but gave no usable answer, or the answer file could not be written
        NotSent,     // nothing could be sent: no key, or the source file could not be read
    };
    State GetState() const { return m_requestsUnderWay > 0 ? State::Waiting : m_state; }
    // Why the last attempt failed, in words an author can act on; "" after a success.
    const std::string& LastError() const { return m_lastError; }
    // Where the answer is written and where the source is read.
    const std::string& AnswerFilePath() const { return filePath; }
    std::string SourceFilePath() const;

protected:
    // Reads the key and the address from the settings, and places the answer file in the data
    // folder.
    void OnCreated() override;

private:
    using ChatMessage = nlohmann::ordered_map<std::string, std::string>;   // "role", then "content"

    // Sends the conversation off the frame and, back on it, writes the answer to the file.
    rt::Routine CallDeepSeekAPI();
    // Replaces the whole file with content; true when the file now holds it.
    bool ModifyCSVColumn(std::string filePath, std::string content);

    // Adds one message to the conversation.
    void AppendMessage(std::string role, std::string content);
    // The request's JSON: the model and the whole conversation.
    std::string RequestBody() const;
    // Ends the attempt in state, with error (the key blotted out) logged and kept for LastError.
    void Fail(State state, std::string error);
    // The text with every occurrence of the key blotted out: what leaves the object must never
    // carry it, even when a server echoes the request back.
    std::string WithoutKey(std::string text) const;

    std::string apiKey;
    std::string apiUrl;
    std::vector<ChatMessage> messages;
    std::string filePath;

    // --- Beyond the documented fields
    rt::EnvironmentLookup m_environment;
    std::string m_dataFolder;
    State m_state = State::Idle;
    std::string m_lastError;
    int m_requestsUnderWay = 0;
};
