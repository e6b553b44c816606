// The page has no ALSA: its sound goes through the browser's Web Audio, and nothing writes to a
// terminal the player could see.

#include "platform/sdl/AlsaMessages.h"

namespace sdl {

AlsaMessagesToLog::AlsaMessagesToLog(rt::Log& log) : m_log(&log) {}
AlsaMessagesToLog::~AlsaMessagesToLog() = default;

} // namespace sdl
