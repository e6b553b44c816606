#include "runtime/widgets/Label.h"

#include "runtime/Scene.h"
#include "runtime/text/TextMeasurer.h"

namespace rt {

std::string_view Label::LaidOutText() const
{
    return std::string_view(typedTowards).starts_with(text) ? std::string_view(typedTowards) : std::string_view(text);
}

LayoutOptions Label::LaidOutOptions() const
{
    LayoutOptions options;
    if (LaidOutText().size() != text.size())
        options.shownBytes = text.size();
    return options;
}

float Label::PreferredHeight() const
{
    TextMeasurer* measurer = GetScene().GetServices().textMeasurer;
    if (!measurer)
        return 0;
    float width = wrap && Object().HasRect() ? Object().Size().x : 0;
    return measurer->PreferredHeight(LaidOutText(), Style(), width, LaidOutOptions());
}

} // namespace rt
