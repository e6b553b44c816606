#include "runtime/widgets/Graphic.h"

#include "runtime/widgets/GroupFader.h"

namespace rt {

float Graphic::EffectiveAlpha() const
{
    return colour.a * GroupFader::CombinedAlpha(Object());
}

} // namespace rt
