#pragma once

// The desktop's voice: speech-dispatcher, the service the desktop's screen reader speaks
// through, so the player hears the voice and the rate they chose for it. The connection is made
// at the first utterance, not before: a player who never asks for speech costs nothing and sees
// no line about it. Connecting and reading the engine's list of voices (thousands with
// espeak-ng's variants) take a while, so they happen on a thread of their own; what is said in
// the meantime waits in order and is handed on once the connection stands. Where no
// speech-dispatcher can be reached (none installed, none running and none to start) the log says
// so once and nothing is heard.
//
// The address is speech-dispatcher's own: SPEECHD_ADDRESS when it is set, its default socket
// otherwise (started on demand, as the screen reader does).

#include <memory>
#include <string_view>

#include "runtime/Speech.h"

namespace rt {
class Log;
}

namespace sdl {

class SpeechDispatcher : public rt::Speech {
public:
    explicit SpeechDispatcher(rt::Log& log);
    ~SpeechDispatcher() override;
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    void Speak(std::string_view language, std::string_view text) override;
    void Stop() override;
    bool IsSpeaking() const override;
    bool IsAvailable() const override;

    struct Connection;

private:
    // The one log line of a connection that failed, on the game's thread, at the first call after.
    void ReportFailure() const;

    rt::Log& m_log;
    std::unique_ptr<Connection> m_connection;
    mutable bool m_reported = false;
};

} // namespace sdl
