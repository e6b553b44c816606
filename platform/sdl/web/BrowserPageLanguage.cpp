#include "platform/sdl/web/BrowserPageLanguage.h"

#include <emscripten.h>

namespace sdl::web {

void KeepPageLanguage(const std::string& tag)
{
    static std::string kept;
    if (tag == kept)
        return;
    kept = tag;
    EM_ASM({
        if (Module.setPageLanguage)
            Module.setPageLanguage(UTF8ToString($0));
    }, tag.c_str());
}

} // namespace sdl::web
