#pragma once

// One row of the history screen, laid out in the role, place or chapter style.
// Its names (palce among them) are kept as they are: doc/contract.md says why.

#include <optional>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/text/TextLanguage.h"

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

    // The role style: the speaker's name and emote above the line.
    void ShowRole(const std::string& name, const std::string& emoji, const std::string& info);
    // The place style: the place's name above the line.
    void ShowPlace(const std::string& name, const std::string& info);
    // The chapter style: the title, the wide space and the row's text, without a name plate.
    void ShowChapterRow(const std::string& name, const std::string& info);
    // Lowers the font size step by step, down to the floor, until the text fits its box.
    void AdjustDialogueOverLength();

    // The fitting loop never goes below this size; a text that fits at the template's size is
    // left alone. The layout raises the floor where the screen needs larger text.
    static constexpr float kMinimumFontSize = 18;
    float minimumFontSize = kMinimumFontSize;
    // How much one fitting step lowers the font size.
    static constexpr float kFontStep = 5;

protected:
    // The row fits its text again whenever what the fit depends on changed since it was last
    // fitted (the text, the size, the box, the language), however that change was made. An
    // open history of 101 rows would otherwise lay out every row in every frame.
    void FrameStep() override;

private:
    struct Fitted {
        std::string text;
        float fontSize = 0;
        float width = -1;
        float height = -1;
        rt::TextLanguage language = rt::TextLanguage::SimplifiedChinese;
        bool operator==(const Fitted&) const = default;
    };
    Fitted CurrentFit() const;

    std::optional<Fitted> m_fitted;
};
