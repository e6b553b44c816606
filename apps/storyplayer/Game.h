#pragma once

// The parts of the game main wires together, as the host's frame loop drives them until the
// game ends, and what every frame ends with on either host.

#include <memory>
#include <optional>

namespace apps {
class FrameStatistics;
}
namespace rt {
class Log;
class Platform;
class Resources;
class Scene;
struct InputScript;
} // namespace rt
namespace sdl {
class Frontend;
}

namespace storyplayer {

struct Options;

// A late frame catches up at most this many steps; a longer stall is dropped, not replayed.
constexpr int kMostStepsAtOnce = 5;

// Each part lives in main for as long as the game plays.
struct Game {
    const Options& options;
    rt::Log& log;
    rt::Resources& resources;
    rt::Platform& platform;
    sdl::Frontend& frontend;
    // A reload (--watch) replaces the scene.
    std::unique_ptr<rt::Scene>& scene;
    std::optional<rt::InputScript>& replay;
    apps::FrameStatistics& statistics;
    float frameTime;
};

// The title screen's own text as the window's or tab's title (once the tables are read, and
// again after a language change), the sound, and the picture when it changed: true when a frame
// was shown.
bool Present(Game& game);

} // namespace storyplayer
