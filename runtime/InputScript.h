#pragma once

// What a player does, written down frame by frame, for replays and end-to-end tests. One event
// a line:
//
//   <frame> move <x> <y>      the pointer moves
//   <frame> click <x> <y>     left button down at <frame>, up at <frame> + 1
//   <frame> press <x> <y>     left button down
//   <frame> release <x> <y>   left button up
//   <frame> wheel <amount>    the wheel turns, positive forward
//   <frame> key <name>        a key goes down at <frame> and up at <frame> + 1 (A..Z, 0..9,
//                             Escape, Space, Return, Tab, Backspace, Left, Right, Up, Down, F1..F12)
//
// '#' starts a comment; blank lines are ignored. Frames count from 1, the first frame a program
// steps. Positions are logical pixels with the origin at the TOP-left corner, as a person reads
// them off a screenshot; applying them turns them into the runtime's y-up screen space.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Input.h"
#include "runtime/Result.h"

namespace rt {

struct InputAction {
    enum class Kind { Move, Press, Release, Wheel, KeyDown, KeyUp };

    long frame = 1;
    Kind kind = Kind::Move;
    Vec2 position;        // top-left origin, y down; pointer actions
    float wheel = 0;      // Wheel
    Key key = Key::A;     // KeyDown, KeyUp
    int line = 0;         // where it was written, for messages
};

struct InputScript {
    // By frame; within a frame, the releases that end an earlier click or key come first, then
    // the rest in the order written.
    std::vector<InputAction> actions;
};

// The error names the source, the line number and what was wrong.
Result<InputScript> ParseInputScript(std::string_view text, std::string_view sourceName = "input script");
// A script is a regular file of at most kLargestInputScript bytes: nearly a million events, more
// than hours of play at a click a frame; a device, a pipe or a larger file is refused unread.
inline constexpr std::uintmax_t kLargestInputScript = 16 * 1024 * 1024;
Result<InputScript> LoadInputScript(const std::filesystem::path& file);

// Writes the actions of that frame into the input.
void ApplyInputScript(const InputScript& script, long frame, Input& input);

// "A", "Escape", "F5", "7" ...: the names the script uses, any letter case.
std::optional<Key> KeyFromName(std::string_view name);

} // namespace rt
