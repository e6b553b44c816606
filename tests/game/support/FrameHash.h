#pragma once

// What a frame of the play screen shows, and what the player could do next in it, as one
// number: every shown object's place, size, colours, texts and faders, depth first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/ScreenObject.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Picture.h"

namespace game_test {

// What a frame shows, and what the player could do next in it, as one number.
class FrameHash {
public:
    void Add(const void* bytes, size_t length)
    {
        const auto* byte = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < length; ++i)
            m_value = (m_value ^ byte[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& value)
    {
        Add(&value, sizeof value);
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

inline void HashObject(const rt::ScreenObject& object, FrameHash& hash)
{
    hash.Add(object.Name());
    hash.Add(object.IsShownSelf());
    if (!object.IsShownSelf())
        return;
    hash.Add(object.LocalPosition());
    hash.Add(object.LocalScale());
    if (object.HasRect())
        hash.Add(object.Size());
    for (const auto& behaviour : object.Behaviours()) {
        if (const auto* graphic = dynamic_cast<const rt::Graphic*>(behaviour.get()))
            hash.Add(graphic->GetColour());
        if (const auto* label = dynamic_cast<const rt::Label*>(behaviour.get())) {
            hash.Add(label->text);
            hash.Add(label->fontSize);
        }
        if (const auto* fader = dynamic_cast<const rt::GroupFader*>(behaviour.get()))
            hash.Add(fader->alpha);
        if (const auto* widget = dynamic_cast<const rt::InteractiveWidget*>(behaviour.get()))
            hash.Add(widget->interactable);
    }
    for (size_t child = 0; child < object.ChildCount(); ++child)
        HashObject(object.Child(child), hash);
}

} // namespace game_test
