#pragma once

// A Speech that writes what is handed to the engine beneath it to a text file, one utterance a
// line as LANGUAGE<TAB>TEXT and a line "-" for each stop, and passes everything on. Line
// breaks and tabs inside a text are written as spaces, so that a line of the file is always one
// utterance. Each line is flushed as it is written: a reader follows the file while the game runs.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Result.h"
#include "runtime/Speech.h"

namespace rt {

class SpeechLog : public Speech {
public:
    // Opens (and empties) the file; the message names the file and the reason when it cannot.
    static Result<std::unique_ptr<SpeechLog>> Open(const std::filesystem::path& file, Speech& engine);
    ~SpeechLog() override;

    void Speak(std::string_view language, std::string_view text) override;
    void Stop() override;
    bool IsSpeaking() const override { return m_engine.IsSpeaking(); }
    bool IsAvailable() const override { return m_engine.IsAvailable(); }

private:
    SpeechLog(std::FILE* file, Speech& engine) : m_file(file), m_engine(engine) {}
    void WriteLine(const std::string& line);

    std::FILE* m_file;
    Speech& m_engine;
};

// The text as one line: every run of line breaks, tabs and other control characters becomes one
// space, and spaces at either end are dropped.
std::string OneLine(std::string_view text);

} // namespace rt
