#include "runtime/InputScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "runtime/BoundedFile.h"
#include "runtime/text/Excerpt.h"

namespace rt {

namespace {

// A click or a key ends a frame later, and that frame must still be one a long can count.
constexpr long kLastFrame = std::numeric_limits<long>::max() - 1;

// A word of the script as a message quotes it: whole when short, its start when it is not.
std::string Quoted(std::string_view word)
{
    return "\"" + Excerpt(word) + "\"";
}

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr std::array<NamedKey, 11> kNamedKeys = {{
    {"escape", Key::Escape},
    {"esc", Key::Escape},
    {"space", Key::Space},
    {"return", Key::Return},
    {"enter", Key::Return},
    {"tab", Key::Tab},
    {"backspace", Key::Backspace},
    {"left", Key::Left},
    {"right", Key::Right},
    {"up", Key::Up},
    {"down", Key::Down},
}};

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

Key KeyAt(Key first, int offset)
{
    return static_cast<Key>(static_cast<int>(first) + offset);
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t position = 0;
    while (true) {
        position = line.find_first_not_of(" \t\r", position);
        if (position == std::string_view::npos)
            return words;
        size_t end = line.find_first_of(" \t\r", position);
        words.push_back(line.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position));
        if (end == std::string_view::npos)
            return words;
        position = end;
    }
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view word)
{
    Number value{};
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

// What one line says, or why it says nothing sensible.
struct LineReading {
    std::vector<InputAction> actions;
    std::string problem;
};

LineReading ReadLine(std::string_view line, int lineNumber)
{
    LineReading reading;
    if (size_t comment = line.find('#'); comment != std::string_view::npos)
        line = line.substr(0, comment);
    std::vector<std::string_view> words = Words(line);
    if (words.empty())
        return reading;
    auto fail = [&reading](std::string problem) {
        reading.problem = std::move(problem);
        return reading;
    };

    auto frame = ParseNumber<long>(words[0]);
    bool digitsOnly = words[0].find_first_not_of("0123456789") == std::string_view::npos;
    if ((!frame && digitsOnly) || (frame && *frame > kLastFrame))
        return fail("frame " + Excerpt(words[0]) + " is past the last frame a script can name, " + std::to_string(kLastFrame));
    if (!frame)
        return fail(Quoted(words[0]) + " is not a frame number");
    if (*frame < 1)
        return fail("frame " + Excerpt(words[0]) + " is before the first frame, 1");
    if (words.size() < 2)
        return fail("a frame number without an event (move, click, press, release, wheel or key)");

    const std::string verb = Lowercase(words[1]);
    auto wantArguments = [&](size_t count, std::string_view form) -> bool {
        if (words.size() - 2 == count)
            return true;
        reading.problem = verb + " wants " + std::string(form) + ", not " + std::to_string(words.size() - 2) +
                          (words.size() - 2 == 1 ? " word" : " words");
        return false;
    };
    InputAction action;
    action.frame = *frame;
    action.line = lineNumber;

    if (verb == "move" || verb == "click" || verb == "press" || verb == "release") {
        if (!wantArguments(2, "an x and a y"))
            return reading;
        auto x = ParseNumber<float>(words[2]);
        auto y = ParseNumber<float>(words[3]);
        if (!x || !y)
            return fail(Quoted(!x ? words[2] : words[3]) + " is not a position in pixels");
        action.position = {*x, *y};
        if (verb == "move") {
            action.kind = InputAction::Kind::Move;
        } else if (verb == "release") {
            action.kind = InputAction::Kind::Release;
        } else {
            action.kind = InputAction::Kind::Press;
        }
        reading.actions.push_back(action);
        if (verb == "click") {
            action.kind = InputAction::Kind::Release;
            action.frame = *frame + 1;
            reading.actions.push_back(action);
        }
        return reading;
    }
    if (verb == "wheel") {
        if (!wantArguments(1, "an amount"))
            return reading;
        auto amount = ParseNumber<float>(words[2]);
        if (!amount)
            return fail(Quoted(words[2]) + " is not a wheel amount");
        action.kind = InputAction::Kind::Wheel;
        action.wheel = *amount;
        reading.actions.push_back(action);
        return reading;
    }
    if (verb == "key") {
        if (!wantArguments(1, "a key name"))
            return reading;
        auto key = KeyFromName(words[2]);
        if (!key)
            return fail("unknown key " + Quoted(words[2]) +
                        " (A..Z, 0..9, Escape, Space, Return, Tab, Backspace, Left, Right, Up, Down, F1..F12)");
        action.kind = InputAction::Kind::KeyDown;
        action.key = *key;
        reading.actions.push_back(action);
        action.kind = InputAction::Kind::KeyUp;
        action.frame = *frame + 1;
        reading.actions.push_back(action);
        return reading;
    }
    return fail("unknown event " + Quoted(words[1]) + " (move, click, press, release, wheel or key)");
}

} // namespace

std::optional<Key> KeyFromName(std::string_view name)
{
    std::string lower = Lowercase(name);
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
        return KeyAt(Key::A, lower[0] - 'a');
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
        return KeyAt(Key::Digit0, lower[0] - '0');
    if (lower.size() == 6 && lower.starts_with("digit") && lower[5] >= '0' && lower[5] <= '9')
        return KeyAt(Key::Digit0, lower[5] - '0');
    if (lower.size() >= 2 && lower[0] == 'f') {
        auto number = ParseNumber<int>(std::string_view(lower).substr(1));
        if (number && *number >= 1 && *number <= 12 && lower[1] != '0')
            return KeyAt(Key::F1, *number - 1);
    }
    for (const NamedKey& named : kNamedKeys)
        if (named.name == lower)
            return named.key;
    return std::nullopt;
}

Result<InputScript> ParseInputScript(std::string_view text, std::string_view sourceName)
{
    struct Ordered {
        InputAction action;
        // The release that ends a click or key of the frame before goes ahead of what the
        // script says for this frame, so that a new press there is not cancelled by it.
        bool first;
        size_t order;   // as written
    };
    std::vector<Ordered> ordered;
    int lineNumber = 0;
    size_t position = 0;
    while (position <= text.size()) {
        size_t end = text.find('\n', position);
        std::string_view line = text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
        ++lineNumber;
        LineReading reading = ReadLine(line, lineNumber);
        if (!reading.problem.empty())
            return Error{std::string(sourceName) + ": line " + std::to_string(lineNumber) + ": " + reading.problem};
        for (size_t index = 0; index < reading.actions.size(); ++index) {
            const InputAction& action = reading.actions[index];
            // A line's second action is the release of its click or key, a frame later.
            ordered.push_back({action, index > 0, ordered.size()});
        }
        if (end == std::string_view::npos)
            break;
        position = end + 1;
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
        if (a.action.frame != b.action.frame)
            return a.action.frame < b.action.frame;
        if (a.first != b.first)
            return a.first;
        return a.order < b.order;
    });
    InputScript script;
    script.actions.reserve(ordered.size());
    for (const Ordered& entry : ordered)
        script.actions.push_back(entry.action);
    return script;
}

Result<InputScript> LoadInputScript(const std::filesystem::path& file)
{
    auto text = ReadBoundedFile(file, kLargestInputScript);
    if (!text)
        return Error{"The input script " + file.string() + " could not be read (" + text.ErrorMessage() + ")"};
    return ParseInputScript(text.Value(), file.string());
}

void ApplyInputScript(const InputScript& script, long frame, Input& input)
{
    auto first = std::lower_bound(script.actions.begin(), script.actions.end(), frame,
                                  [](const InputAction& action, long wanted) { return action.frame < wanted; });
    const float screenHeight = input.ScreenSize().y;
    for (auto action = first; action != script.actions.end() && action->frame == frame; ++action) {
        Vec2 position{action->position.x, screenHeight - action->position.y};
        switch (action->kind) {
        case InputAction::Kind::Move:
            input.SetPointerPosition(position);
            break;
        case InputAction::Kind::Press:
            input.SetPointerPosition(position);
            input.PressPointer(PointerButton::Left);
            break;
        case InputAction::Kind::Release:
            input.SetPointerPosition(position);
            input.ReleasePointer(PointerButton::Left);
            break;
        case InputAction::Kind::Wheel:
            input.TurnWheel(action->wheel);
            break;
        case InputAction::Kind::KeyDown:
            input.PressKey(action->key);
            break;
        case InputAction::Kind::KeyUp:
            input.ReleaseKey(action->key);
            break;
        }
    }
}

} // namespace rt
