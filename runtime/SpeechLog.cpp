#include "runtime/SpeechLog.h"

#include <cerrno>
#include <cstring>

namespace rt {

Result<std::unique_ptr<SpeechLog>> SpeechLog::Open(const std::filesystem::path& file, Speech& engine)
{
    std::FILE* opened = std::fopen(file.c_str(), "we");
    if (opened == nullptr)
        return Error{"--speech-log " + file.string() + " cannot be written (" + std::strerror(errno) + ")"};
    return std::unique_ptr<SpeechLog>(new SpeechLog(opened, engine));
}

SpeechLog::~SpeechLog()
{
    std::fclose(m_file);
}

void SpeechLog::Speak(std::string_view language, std::string_view text)
{
    WriteLine(std::string(language) + "\t" + OneLine(text));
    m_engine.Speak(language, text);
}

void SpeechLog::Stop()
{
    WriteLine("-");
    m_engine.Stop();
}

void SpeechLog::WriteLine(const std::string& line)
{
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

std::string OneLine(std::string_view text)
{
    std::string line;
    bool pendingSpace = false;
    for (char character : text) {
        const bool blank = static_cast<unsigned char>(character) < 0x20 || character == ' ' || character == 0x7f;
        if (blank) {
            pendingSpace = !line.empty();
            continue;
        }
        if (pendingSpace)
            line += ' ';
        pendingSpace = false;
        line += character;
    }
    return line;
}

} // namespace rt
