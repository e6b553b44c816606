// The page's voice: the browser's speech synthesis and the page's live region, both kept by the
// page (platform/web/page.js, Module.storyplayerSpeech). A page without them (a bare test
// harness) hears nothing and shows nothing.

#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/sdl/MachineVoice.h"

namespace {

// clang-format off
EM_JS(void, PageSpeak, (const char* language, const char* text), {
    if (Module.storyplayerSpeech)
        Module.storyplayerSpeech.speak(UTF8ToString(language), UTF8ToString(text));
});
EM_JS(void, PageStopSpeaking, (), {
    if (Module.storyplayerSpeech)
        Module.storyplayerSpeech.stop();
});
EM_JS(int, PageIsSpeaking, (), {
    return Module.storyplayerSpeech && Module.storyplayerSpeech.isSpeaking() ? 1 : 0;
});
EM_JS(int, PageCanSpeak, (), {
    return Module.storyplayerSpeech && Module.storyplayerSpeech.canSpeak() ? 1 : 0;
});
EM_JS(void, PageCaption, (const char* language, const char* text), {
    if (Module.storyplayerSpeech)
        Module.storyplayerSpeech.caption(UTF8ToString(language), UTF8ToString(text));
});
// clang-format on

class BrowserSpeech : public rt::Speech {
public:
    void Speak(std::string_view language, std::string_view text) override { PageSpeak(std::string(language).c_str(), std::string(text).c_str()); }
    void Stop() override { PageStopSpeaking(); }
    bool IsSpeaking() const override { return PageIsSpeaking() != 0; }
    bool IsAvailable() const override { return PageCanSpeak() != 0; }
    void Caption(std::string_view language, std::string_view text) override
    {
        PageCaption(std::string(language).c_str(), std::string(text).c_str());
    }
};

} // namespace

namespace sdl {

std::unique_ptr<rt::Speech> OpenMachineVoice(rt::Log&)
{
    return std::make_unique<BrowserSpeech>();
}

bool IsScreenReaderRunning()
{
    // A page cannot ask; its screen reader reads the live region and the buttons instead.
    return false;
}

} // namespace sdl
