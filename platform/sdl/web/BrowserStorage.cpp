#include "platform/sdl/web/BrowserStorage.h"

#include <emscripten.h>

namespace sdl::web {

void RequestStorageSync()
{
    // The page owns the copying (platform/web/storyplayer.js); a page without it (a bare test
    // harness) simply keeps the progress in memory.
    EM_ASM({
        if (Module.syncSaveFolder)
            Module.syncSaveFolder();
    });
}

} // namespace sdl::web
