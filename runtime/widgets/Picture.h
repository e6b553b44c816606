#pragma once

#include <memory>

#include "runtime/Resources.h"
#include "runtime/widgets/Graphic.h"

namespace rt {

// A picture stretched over the object's rectangle. Without a picture it draws a plain rectangle
// in its colour (a black screen, a backdrop).
class Picture : public Graphic {
public:
    std::shared_ptr<const Image> picture;
    // Keep the picture's proportions inside the rectangle, centred.
    bool preserveAspect = false;
    // A nine-slice border in picture pixels (left, bottom, right, top): the corners keep their
    // size and the edges stretch, so a dialogue box can take any size. All 0 stretches the whole.
    float sliceLeft = 0, sliceBottom = 0, sliceRight = 0, sliceTop = 0;

    const std::shared_ptr<const Image>& GetPicture() const { return picture; }
    void SetPicture(std::shared_ptr<const Image> value) { picture = std::move(value); }
};

} // namespace rt
