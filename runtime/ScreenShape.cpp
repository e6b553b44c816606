#include "runtime/ScreenShape.h"

#include <algorithm>
#include <cmath>

namespace rt {

ScreenShape ShapeForWindow(Vec2 points)
{
    ScreenShape shape;
    if (!(points.x > 0) || !(points.y > 0))
        return shape;
    shape.isSmall = std::min(points.x, points.y) < kSmallScreenSide;
    if (points.y <= points.x)
        return shape;
    // An even height keeps the screen's middle on a whole pixel.
    const float height = std::clamp(kPortraitWidth * points.y / points.x, kPortraitShortest, kPortraitTallest);
    shape.size = {kPortraitWidth, 2 * std::round(height / 2)};
    return shape;
}

void Arrangement::Add(ScreenObject& owner, Arranger arrange)
{
    arrange(m_shape);
    m_arrangers.emplace_back(owner.Ref(), std::move(arrange));
}

bool Arrangement::Follow(const ScreenShape& shape)
{
    if (shape == m_shape)
        return false;
    m_shape = shape;
    std::erase_if(m_arrangers, [](const auto& entry) { return !entry.first; });
    // An arranger may add others (a list laid out anew): those run for this shape already.
    for (size_t i = 0, count = m_arrangers.size(); i < count; ++i) {
        if (!m_arrangers[i].first)
            continue;
        Arranger arrange = m_arrangers[i].second;
        arrange(m_shape);
    }
    return true;
}

} // namespace rt
