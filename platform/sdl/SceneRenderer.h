#pragma once

// Turns the play screen into one frame: every canvas is a layer, drawn in the order of
// CanvasOrder.h (world canvases through the main camera and tinted by the light, then screen
// canvases by sortOrder). Within a layer the tree is walked depth first, parents before
// children; faders multiply their alpha down the tree and masks clip what lies below them.
// What an opaque picture over the whole screen hides (the world behind the title screen) is
// not drawn, nor waited for to be decoded: each frame the walk first finds the last such
// picture, and the frame starts from it.

#include <memory>
#include <optional>

#include "platform/sdl/ComposedScreen.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/LabelDrawer.h"
#include "platform/sdl/PictureDecoder.h"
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
    // The decoder is where pictures are taken from when first drawn.
    SceneRenderer(SDL_Renderer* renderer, TtfTextMeasurer& measurer, rt::Log& log, PictureDecoder& decoder);

    // Clears the frame and draws the scene into it; presenting is the target's business.
    void Draw(rt::Scene& scene);
    // Draws the scene only when the frame it makes differs from the one drawn last, or when
    // Invalidate asked for it; true when it drew. A window shows its last frame until then.
    // A window's frame is composed (ComposedScreen): only what changed is drawn again.
    bool DrawIfChanged(rt::Scene& scene);
    // The frame drawn last is lost (the window was exposed, resized or drawn over, or the
    // renderer lost what it had drawn into textures).
    void Invalidate();
    // The renderer lost its textures: the composed screen is made again.
    void ForgetComposedScreen();
    // Nothing when the frame is drawn straight into its target (offscreen).
    ComposedScreen* Composed() { return m_composed.get(); }
    // The fonts have been replaced: every text is laid out and drawn anew, in the next frame.
    void ForgetText()
    {
        m_labels.ForgetText();
        Invalidate();
    }
    size_t DrawnCount() const { return m_drawn; }
    const TextTextures& TextPieces() const { return m_labels.Textures(); }
    size_t LayoutCount() const { return m_labels.LayoutCount(); }
    // Walks the scene into the frame's draw list without handing it to SDL: every text is laid
    // out and rasterised as for drawing. The benchmarks time the game's own part of a frame
    // with it, apart from the rasterising of the renderer, which depends on the machine's GL.
    void Record(rt::Scene& scene);
    // The pictures without a texture that the next frame draws, in the order it draws them; those
    // it would draw but for a picture that covers the screen; and the scene's other ones
    // (hidden, faded out, clear), for the decoder to decode in that order.
    ScenePictures PicturesToDecode(rt::Scene& scene);

private:
    // What a walk of the scene does with each picture and text it meets, in the order drawn.
    enum class Walk {
        FindCover,      // finds the last picture that covers the whole screen
        Draw,           // draws from that picture on
        ListPictures,   // lists the pictures Draw draws, and apart those the cover hides
    };
    // What every object of one canvas shares.
    struct Pass {
        const rt::Camera* camera = nullptr;   // nullptr for a screen canvas
        rt::Colour light = rt::Colour::White();
        const rt::ScreenObject* layerRoot = nullptr;
    };
    using ClipRect = DrawList::Clip;
    // What an object inherits from the objects above it.
    struct Branch {
        rt::Colour light = rt::Colour::White();   // after every LightResponse above
        float alpha = 1;
        std::optional<ClipRect> clip;
    };

    // Walks every layer of the scene, doing what m_walk says.
    void WalkLayers(rt::Scene& scene, Walk walk);
    void DrawLayer(const rt::ScreenObject& layerRoot, const Pass& pass);
    void DrawObject(const rt::ScreenObject& object, const Pass& pass, Branch branch);
    // The part of the screen the camera's view fills, in SDL's pixels.
    ClipRect ViewClip(const rt::Camera& camera) const;
    // The clip of a mask below the one it inherits; none when nothing of it is on the screen.
    std::optional<ClipRect> MaskClip(const rt::ScreenObject& object, const Pass& pass, const Branch& branch) const;
    void ApplyClip(const std::optional<ClipRect>& clip);
    // Hands the recorded list to SDL: into the composed screen and from there into the window,
    // or straight into the target.
    void Show();

    SDL_Renderer* m_renderer;   // not owned
    const rt::Camera* m_mainCamera = nullptr;   // during a walk only
    Walk m_walk = Walk::Draw;
    size_t m_drawIndex = 0;    // pictures and texts met so far in this walk
    size_t m_coverIndex = 0;   // the last that covers the screen; nothing met before it shows
    int m_screenWidth = 0, m_screenHeight = 0;   // of the frame being drawn
    ScenePictures* m_listed = nullptr;   // during a ListPictures walk
    rt::Colour m_light = rt::Colour::White();    // the stage light, during a walk
    PictureDrawer m_pictures;
    LabelDrawer m_labels;
    DrawList m_list;
    std::unique_ptr<ComposedScreen> m_composed;
    rt::Log& m_log;
    bool m_drawnValid = false;
    uint64_t m_drawnSignature = 0;
    size_t m_drawn = 0;
};

} // namespace sdl
