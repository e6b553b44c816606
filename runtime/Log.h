#pragma once

// The diagnostic log. Lines are plain text; the game's lines are part of its behaviour and are
// written exactly as the game produces them. Sinks decide where lines go: a capture sink for
// tests, stderr or a file for the programs. An error line reaches a file or stderr with the
// prefix "[error] " so a reader can grep for it; the capture sink keeps the level apart. Control
// characters other than the line break (which the system's own multi-line lines use) reach a
// file or stderr escaped ("\0", "\x1b", "\r", "\u009b"); the capture sink keeps the text as it was.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

namespace rt {

enum class LogLevel { Normal, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    void Info(std::string_view text);
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);

    void AddSink(std::shared_ptr<LogSink> sink);
    void RemoveSink(const std::shared_ptr<LogSink>& sink);
    void ClearSinks();

private:
    // The saved progress is written on a thread of its own, which reports its failures here.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<LogSink>> m_sinks;
};

// Keeps every line in memory, for tests.
class CaptureSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;          // a line equal to text
    bool ContainsPrefix(std::string_view prefix) const;  // a line beginning with prefix
    size_t Count(std::string_view text) const;
    std::vector<std::string> ErrorLines() const;                                  // texts of the error lines
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const;   // texts, in order
    void Clear() { m_lines.clear(); }

private:
    std::vector<LogLine> m_lines;
};

std::shared_ptr<LogSink> MakeStderrSink();
// Opens (and truncates) the file; fails with a message naming the file.
Result<std::shared_ptr<LogSink>> MakeFileSink(const std::filesystem::path& file);

} // namespace rt
