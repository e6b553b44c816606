#include "runtime/widgets/Label.h"

#include "runtime/Scene.h"
#include "runtime/text/TextMeasurer.h"

namespace rt {

float Label::PreferredHeight() const
{
    TextMeasurer* measurer = GetScene().GetServices().textMeasurer;
    if (!measurer)
        return 0;
    float width = wrap && Object().HasRect() ? Object().Size().x : 0;
    return measurer->PreferredHeight(text, Style(), width);
}

} // namespace rt
