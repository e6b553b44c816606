#pragma once

// Turns the play screen into one frame: every canvas is a layer, drawn in the order of
// CanvasOrder.h (world canvases through the main camera and tinted by the light, then screen
// canvases by sortOrder). Within a layer the tree is walked depth first, parents before
// children; faders multiply their alpha down the tree and masks clip what lies below them.

#include <optional>

#include "platform/sdl/LabelDrawer.h"
#include "platform/sdl/PictureDrawer.h"

namespace rt {
class Camera;
class Log;
class Scene;
class ScreenObject;
} // namespace rt

namespace sdl {

class TtfTextMeasurer;

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, TtfTextMeasurer& measurer, rt::Log& log);

    // Clears the frame and draws the scene into it; presenting is the target's business.
    void Draw(rt::Scene& scene);
    const TextTextures& TextPieces() const { return m_labels.Textures(); }
    size_t LayoutCount() const { return m_labels.LayoutCount(); }

private:
    // What every object of one canvas shares.
    struct Pass {
        const rt::Camera* camera = nullptr;   // nullptr for a screen canvas
        rt::Colour light = rt::Colour::White();
        const rt::ScreenObject* layerRoot = nullptr;
    };
    // Logical pixels, origin top-left, as SDL clips.
    struct ClipRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // What an object inherits from the objects above it.
    struct Branch {
        rt::Colour light = rt::Colour::White();   // after every LightResponse above
        float alpha = 1;
        std::optional<ClipRect> clip;
    };

    void DrawLayer(const rt::ScreenObject& layerRoot, const Pass& pass);
    void DrawObject(const rt::ScreenObject& object, const Pass& pass, Branch branch);
    // The clip of a mask below the one it inherits; none when nothing of it is on the screen.
    std::optional<ClipRect> MaskClip(const rt::ScreenObject& object, const Pass& pass, const Branch& branch) const;
    void ApplyClip(const std::optional<ClipRect>& clip);

    SDL_Renderer* m_renderer;   // not owned
    const rt::Camera* m_mainCamera = nullptr;   // during Draw only
    PictureDrawer m_pictures;
    LabelDrawer m_labels;
};

} // namespace sdl
