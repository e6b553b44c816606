#include "game/UI/Slip/StoryBacktrackTextSlip.h"

#include <algorithm>

#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/widgets/Label.h"

namespace {

void SetShown(rt::ScreenObject* object, bool shown)
{
    if (object != nullptr)
        object->SetShown(shown);
}

void SetText(rt::Label* label, const std::string& text)
{
    if (label != nullptr)
        label->text = text;
}

} // namespace

void StoryBacktrackTextSlip::ShowRole(const std::string& name, const std::string& emoji, const std::string& info)
{
    SetShown(role, true);
    SetShown(palce, false);
    SetText(roleName, name);
    SetText(emojiName, emoji);
    SetText(dialogue, info);
    AdjustDialogueOverLength();
}

void StoryBacktrackTextSlip::ShowPlace(const std::string& name, const std::string& info)
{
    SetShown(role, false);
    SetShown(palce, true);
    SetText(placeName, name);
    SetText(dialogue, info);
    AdjustDialogueOverLength();
}

void StoryBacktrackTextSlip::ShowChapterRow(const std::string& name, const std::string& info)
{
    GetLog().Info("ShowChapterRow()");
    SetShown(role, false);
    SetShown(palce, false);
    SetText(dialogue, name + "   " + info);
    AdjustDialogueOverLength();
}

void StoryBacktrackTextSlip::AdjustDialogueOverLength()
{
    // A label without a rectangle has no box to outgrow.
    if (dialogue == nullptr || !dialogue->Object().HasRect())
        return;
    const float boxHeight = dialogue->Object().Size().y;
    // The floor ends the loop even for a text that no size would fit.
    while (dialogue->fontSize > minimumFontSize && dialogue->PreferredHeight() > boxHeight)
        dialogue->fontSize = std::max(dialogue->fontSize - kFontStep, minimumFontSize);
    m_fitted = CurrentFit();
}

StoryBacktrackTextSlip::Fitted StoryBacktrackTextSlip::CurrentFit() const
{
    const rt::TextMeasurer* measurer = GetScene().GetServices().textMeasurer;
    const rt::Vec2 size = dialogue->Object().Size();
    return {dialogue->text, dialogue->fontSize, size.x, size.y,
            measurer ? measurer->CurrentLanguage() : rt::TextLanguage::SimplifiedChinese};
}

void StoryBacktrackTextSlip::FrameStep()
{
    if (dialogue != nullptr && dialogue->Object().HasRect() && m_fitted && *m_fitted == CurrentFit())
        return;
    AdjustDialogueOverLength();
}
