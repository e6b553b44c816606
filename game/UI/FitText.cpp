#include "game/UI/FitText.h"

#include <algorithm>

#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/widgets/Label.h"

TextOverflow OverflowOf(const rt::Label& label)
{
    TextOverflow overflow;
    rt::TextMeasurer* measurer = label.GetScene().GetServices().textMeasurer;
    const rt::ScreenObject& object = label.Object();
    if (measurer == nullptr || !object.HasRect() || label.text.empty())
        return overflow;
    const rt::Vec2 size = object.Size();
    rt::TextLayoutResult layout =
        measurer->Layout(label.LaidOutText(), label.Style(), label.wrap ? size.x : 0, label.LaidOutOptions());
    overflow.bottom = std::max(0.0f, layout.height - size.y);
    for (const rt::TextLine& line : layout.lines)
        // Closing punctuation after Chinese or Japanese text hangs past the end of its line rather
        // than start the next one, as in print: it is meant to stand in the margin.
        overflow.right = std::max(overflow.right, line.width - line.hanging - size.x);
    return overflow;
}

rt::Label* FitText::FindLabel()
{
    if (m_label == nullptr)
        m_label = Object().Get<rt::Label>();
    return m_label;
}

bool FitText::Fit()
{
    rt::Label* label = FindLabel();
    if (label == nullptr || !Object().HasRect())
        return true;
    rt::TextMeasurer* measurer = GetScene().GetServices().textMeasurer;
    m_fittedText = label->text;
    m_fittedWidth = Object().Size().x;
    m_fittedHeight = Object().Size().y;
    m_fittedLargest = largestFontSize;
    m_fittedSmallest = smallestFontSize;
    m_fittedLanguage = measurer ? measurer->CurrentLanguage() : rt::TextLanguage::SimplifiedChinese;

    label->fontSize = largestFontSize;
    // The floor ends the loop even for a text that no size would fit.
    while (!OverflowOf(*label).Fits() && label->fontSize > smallestFontSize)
        label->fontSize = std::max(label->fontSize - fontStep, smallestFontSize);
    return OverflowOf(*label).Fits();
}

void FitText::FrameStep()
{
    rt::Label* label = FindLabel();
    if (label == nullptr)
        return;
    rt::TextMeasurer* measurer = GetScene().GetServices().textMeasurer;
    const bool sameLanguage = !measurer || measurer->CurrentLanguage() == m_fittedLanguage;
    if (sameLanguage && label->text == m_fittedText && Object().Size().x == m_fittedWidth &&
        Object().Size().y == m_fittedHeight && largestFontSize == m_fittedLargest && smallestFontSize == m_fittedSmallest)
        return;
    Fit();
}
