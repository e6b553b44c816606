#pragma once

// The machine's voice: utterances queued one after another, each in its own language, a stop
// that silences the one speaking and drops the rest, and whether anything is still to be heard.
// The desktop's speaks through speech-dispatcher, the page's through the browser's speech; a
// machine with neither has NoSpeech, which hears everything and says nothing.
//
// Languages are BCP 47 tags as the game writes them: "zh-CN", "zh-TW", "en", "ja".

#include <string>
#include <string_view>

namespace rt {

class Speech {
public:
    virtual ~Speech() = default;

    // --- Speaking
    // Queues the text after whatever is still being spoken.
    virtual void Speak(std::string_view language, std::string_view text) = 0;
    // Silences what is being spoken and drops what is queued.
    virtual void Stop() = 0;
    // Something queued has not finished being heard yet.
    virtual bool IsSpeaking() const = 0;

    // --- What a screen reader finds
    // The text of the moment (the line, the card's panel, the essay), in its language, for the
    // machine's own screen reader to read: the page keeps it in a live region. Given whether
    // the game reads aloud or not; nothing is heard from it here.
    virtual void Caption(std::string_view /*language*/, std::string_view /*text*/) {}

    // --- The voice behind it
    // Whether anything will be heard at all: false where no speech engine runs.
    virtual bool IsAvailable() const { return true; }
};

// No engine: nothing is heard, and so nothing is ever still being spoken.
class NoSpeech : public Speech {
public:
    void Speak(std::string_view, std::string_view) override {}
    void Stop() override {}
    bool IsSpeaking() const override { return false; }
    bool IsAvailable() const override { return false; }
};

} // namespace rt
