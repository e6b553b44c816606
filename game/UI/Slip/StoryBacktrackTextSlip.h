#pragma once

// One row of the history screen, laid out in the role, place or chapter style.

#include <string>

#include "runtime/Behaviour.h"

namespace rt {
class Label;
class ScreenObject;
} // namespace rt

class StoryBacktrackTextSlip : public rt::Behaviour {
public:
    // --- Given by the row template
    rt::ScreenObject* role = nullptr;
    rt::ScreenObject* palce = nullptr;
    rt::Label* roleName = nullptr;
    rt::Label* emojiName = nullptr;
    rt::Label* placeName = nullptr;
    rt::Label* dialogue = nullptr;   // a rich-text label

    void ShowRole(const std::string& name, const std::string& emoji, const std::string& info);
    void ShowPlace(const std::string& name, const std::string& info);
    void ShowChapterRow(const std::string& name, const std::string& info);
    void AdjustDialogueOverLength();

    // The fitting loop never goes below this size; a text that fits at the template's size is
    // left alone.
    static constexpr float kMinimumFontSize = 18;
    // How much one fitting step lowers the font size.
    static constexpr float kFontStep = 5;

protected:
    // The row fits its text again every frame while it is shown, so a text that outgrows its
    // box later (a font that measures differently) is caught too.
    void FrameStep() override;
};
