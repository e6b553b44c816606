#include "platform/sdl/AlsaMessages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

// The error part of libasound alone. Its header declares snd_lib_error_set_local after it has
// closed its extern "C" block, so C++ would look for the function under a mangled name.
extern "C" {
#include <alsa/error.h>
}

#include "runtime/Log.h"

namespace sdl {

namespace {

// libasound takes a plain function, and calls it from whichever thread opens or plays a device.
std::atomic<rt::Log*> alsaLog{nullptr};

// As libasound's own handler words them, so that a line looked up on the web still matches.
__attribute__((format(printf, 5, 6))) void WriteAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Where libasound silences itself for a while (looking through every card's configuration
    // for the names of the devices, say), it sets a handler for the thread that only its own
    // handler asks for: this one asks too, or it would write what libasound never shows.
    snd_local_error_handler_t local = snd_lib_error_set_local(nullptr);
    snd_lib_error_set_local(local);
    if (local != nullptr) {
        local(file, line, function, error, format, arguments);
        va_end(arguments);
        return;
    }
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    rt::Log* log = alsaLog.load();
    if (log == nullptr)
        return;
    std::string message = "ALSA lib " + std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                          std::string(function ? function : "?") + ") " + text;
    if (error != 0)
        message += std::string(": ") + snd_strerror(error);
    log->Info(message);
}

} // namespace

AlsaMessagesToLog::AlsaMessagesToLog(rt::Log& log) : m_log(&log)
{
    alsaLog.store(&log);
    snd_lib_error_set_handler(WriteAlsaMessage);
}

AlsaMessagesToLog::~AlsaMessagesToLog()
{
    rt::Log* mine = m_log;
    if (alsaLog.compare_exchange_strong(mine, nullptr))
        snd_lib_error_set_handler(nullptr);
}

} // namespace sdl
