#pragma once

// A speech engine that keeps what it is handed: each utterance with its language, each stop and
// each caption.
// It is still speaking from the first utterance until the test says it has been heard
// (FinishSpeaking) or the game stops it, so a test decides how long speech lasts in frames.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Speech.h"

namespace game_test {

struct Utterance {
    std::string language;
    std::string text;   // "-" for a stop, as the speech log writes it
    friend bool operator==(const Utterance&, const Utterance&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Utterance& utterance)
{
    return out << utterance.language << "\t" << utterance.text;
}

inline const Utterance kStopped{"", "-"};

class RecordingSpeech : public rt::Speech {
public:
    void Speak(std::string_view language, std::string_view text) override
    {
        heard.push_back({std::string(language), std::string(text)});
        speaking = true;
    }
    void Stop() override
    {
        heard.push_back(kStopped);
        speaking = false;
    }
    bool IsSpeaking() const override { return speaking; }
    void Caption(std::string_view language, std::string_view text) override { captions.push_back({std::string(language), std::string(text)}); }

    void FinishSpeaking() { speaking = false; }

    std::vector<Utterance> heard;
    // What a screen reader would find, one entry each time it changed.
    std::vector<Utterance> captions;
    bool speaking = false;
};

} // namespace game_test
