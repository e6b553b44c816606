#pragma once

// What the player's flags ask for (README "storyplayer"), and the checks of their values that
// come before anything is opened.

#include <filesystem>
#include <optional>
#include <string>

namespace sdl {
struct FrontendOptions;
}

namespace storyplayer {

constexpr int kExitBadInput = 2;

struct Options {
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> saveFolder;
    bool headless = false;
    std::optional<std::string> frames;
    std::optional<std::filesystem::path> replay;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> logFile;
    bool stats = false;
    std::string window = "1280x720";
    bool fullscreen = false;
    std::optional<int> story;
    int chapter = 1;
    int line = 1;
    bool save = false;
    bool watch = false;
    bool selfVoicing = false;
    std::optional<std::filesystem::path> speechLog;

    // Read from the texts above by ReadFlagValues.
    int windowWidth = 0;
    int windowHeight = 0;
    std::optional<long> frameCount;

    // An author starting at a chapter must not overwrite the progress of the game they play.
    bool SavesProgress() const { return !(story || watch) || save; }
};

// Reads the window's size and the number of frames from their texts, and finds out whether the
// screenshot can be written at the end before the game runs rather than after it: the message
// that says what is wrong, or none.
std::optional<std::string> ReadFlagValues(Options& options);

// The front end the flags ask for, with the content's icon and carried fonts.
sdl::FrontendOptions FrontendOptionsFor(const Options& options, const std::filesystem::path& content);

// Writes "storyplayer: MESSAGE" to the terminal; the exit status of bad input.
int Fail(const std::string& message);

} // namespace storyplayer
