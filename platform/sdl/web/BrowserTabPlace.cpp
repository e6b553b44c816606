#include "platform/sdl/web/BrowserTabPlace.h"

#include <emscripten.h>

namespace sdl::web {

void KeepTabPlace(int story, int chapter, int line)
{
    static int kept[3] = {-1, -1, -1};
    if (kept[0] == story && kept[1] == chapter && kept[2] == line)
        return;
    kept[0] = story;
    kept[1] = chapter;
    kept[2] = line;
    EM_ASM({
        if (Module.keepPlace)
            Module.keepPlace($0, $1, $2);
    }, story, chapter, line);
}

} // namespace sdl::web
