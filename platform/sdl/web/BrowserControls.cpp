#include "platform/sdl/web/BrowserControls.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, PageShowControls, (const char* json), {
    if (Module.storyplayerControls)
        Module.storyplayerControls(UTF8ToString(json));
});
// clang-format on

} // namespace

namespace sdl::web {

void ShowAccessibleControls(const std::string& json)
{
    static std::string shown;
    if (json == shown)
        return;
    shown = json;
    PageShowControls(json.c_str());
}

} // namespace sdl::web
