#include "apps/storyplayer/Game.h"

#include <string>

#include "game/Layout/PlayScreen.h"
#include "platform/sdl/Frontend.h"
#include "runtime/Scene.h"

namespace storyplayer {

bool Present(Game& game)
{
    if (std::string title = WindowTitle(); !title.empty())
        game.frontend.SetTitle(title);
    game.frontend.SyncAudio(*game.scene);
    return game.frontend.Draw(*game.scene);
}

} // namespace storyplayer
