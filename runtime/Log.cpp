#include "runtime/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace rt {

namespace {

constexpr std::string_view errorPrefix = "[error] ";

// A control character from a table or an answer must not reach the reader's terminal: an escape
// sequence would repaint it, a carriage return hide what came before, a NUL end the line for
// tools that read C strings. They are shown as escapes instead. The line break stays, because the
// system writes multi-line lines of its own (the translation's "\n DeepSeek: " and the answer).
void AppendEscaped(std::string& line, std::string_view text)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    for (size_t index = 0; index < text.size(); ++index) {
        auto byte = static_cast<unsigned char>(text[index]);
        if (byte == '\n' || (byte >= 0x20 && byte != 0x7f && byte != 0xc2)) {
            line += static_cast<char>(byte);
            continue;
        }
        if (byte == 0xc2) {
            // U+0080 to U+009F, the C1 controls, which terminals obey as well (U+009B starts a
            // sequence as ESC [ does); other characters that start with this byte pass.
            auto next = index + 1 < text.size() ? static_cast<unsigned char>(text[index + 1]) : 0;
            if (next >= 0x80 && next <= 0x9f) {
                line += "\\u00";
                line += kHexDigits[next >> 4];
                line += kHexDigits[next & 0xf];
                ++index;
            } else {
                line += static_cast<char>(byte);
            }
            continue;
        }
        switch (byte) {
        case '\t': line += "\\t"; break;
        case '\r': line += "\\r"; break;
        case '\0': line += "\\0"; break;
        default:
            line += "\\x";
            line += kHexDigits[byte >> 4];
            line += kHexDigits[byte & 0xf];
        }
    }
}

// Writes through spdlog so the programs share its buffered, thread-safe file handling. The
// logger is never registered globally: each sink owns its own and nothing else can reach it.
class SpdlogSink final : public LogSink {
public:
    explicit SpdlogSink(std::shared_ptr<spdlog::sinks::sink> sink)
        : m_logger(std::make_shared<spdlog::logger>("storyplayer", std::move(sink)))
    {
        m_logger->set_pattern("%v");
        m_logger->set_level(spdlog::level::trace);
        // A crash must not swallow the last lines before it, and those are the ones that matter.
        m_logger->flush_on(spdlog::level::trace);
    }

    void Write(LogLevel level, std::string_view text) override
    {
        std::string line;
        line.reserve(errorPrefix.size() + text.size());
        if (level == LogLevel::Error)
            line.append(errorPrefix);
        AppendEscaped(line, text);
        m_logger->log(level == LogLevel::Error ? spdlog::level::err : spdlog::level::info,
                      spdlog::string_view_t(line.data(), line.size()));
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
};

} // namespace

void Log::Info(std::string_view text)
{
    Write(LogLevel::Normal, text);
}

void Log::Error(std::string_view text)
{
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text)
{
    std::lock_guard lock(m_mutex);
    for (const auto& sink : m_sinks) {
        sink->Write(level, text);
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink)
{
    std::lock_guard lock(m_mutex);
    if (sink) {
        m_sinks.push_back(std::move(sink));
    }
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_sinks, sink);
}

void Log::ClearSinks()
{
    std::lock_guard lock(m_mutex);
    m_sinks.clear();
}

void CaptureSink::Write(LogLevel level, std::string_view text)
{
    m_lines.push_back({level, std::string(text)});
}

std::vector<std::string> CaptureSink::Texts() const
{
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const auto& line : m_lines) {
        texts.push_back(line.text);
    }
    return texts;
}

bool CaptureSink::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

bool CaptureSink::ContainsPrefix(std::string_view prefix) const
{
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [prefix](const LogLine& line) { return line.text.starts_with(prefix); });
}

size_t CaptureSink::Count(std::string_view text) const
{
    return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(),
                                             [text](const LogLine& line) { return line.text == text; }));
}

std::vector<std::string> CaptureSink::ErrorLines() const
{
    std::vector<std::string> errors;
    for (const auto& line : m_lines)
        if (line.level == LogLevel::Error)
            errors.push_back(line.text);
    return errors;
}

std::vector<std::string> CaptureSink::LinesStartingWith(std::string_view prefix) const
{
    std::vector<std::string> found;
    for (const auto& line : m_lines)
        if (line.text.starts_with(prefix))
            found.push_back(line.text);
    return found;
}

std::shared_ptr<LogSink> MakeStderrSink()
{
    return std::make_shared<SpdlogSink>(std::make_shared<spdlog::sinks::stderr_sink_mt>());
}

Result<std::shared_ptr<LogSink>> MakeFileSink(const std::filesystem::path& file)
{
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return Error{"Could not create the folder of the log file " + file.string() + " (" + error.message() + ")"};
        }
    }
    // Probe first so the message carries the system's reason alone; spdlog's own exception text
    // repeats the file name in its own words.
    std::FILE* probe = std::fopen(file.c_str(), "w");
    if (probe == nullptr) {
        return Error{"Could not open the log file " + file.string() + " (" + std::strerror(errno) + ")"};
    }
    std::fclose(probe);
    try {
        constexpr bool truncate = true;
        return std::shared_ptr<LogSink>(
            std::make_shared<SpdlogSink>(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), truncate)));
    } catch (const spdlog::spdlog_ex& exception) {
        return Error{"Could not open the log file " + file.string() + " (" + exception.what() + ")"};
    }
}

} // namespace rt
