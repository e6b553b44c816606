#include "platform/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/ObjectProjection.h"
#include "runtime/Camera.h"
#include "runtime/Light.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Canvas.h"
#include "runtime/widgets/CanvasOrder.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/Mask.h"
#include "runtime/widgets/Picture.h"
#include "runtime/widgets/WidgetGeometry.h"

namespace sdl {

namespace {

float FaderAlpha(const rt::ScreenObject& object)
{
    float alpha = 1;
    for (const rt::GroupFader* fader : object.GetAll<rt::GroupFader>())
        alpha *= fader->alpha;
    return alpha;
}

// Night darkens and tints what stands in the world: the light's colour times its intensity.
rt::Colour LightOf(rt::Scene& scene)
{
    const rt::Light* light = scene.FindFirst<rt::Light>();
    if (!light)
        return rt::Colour::White();
    float intensity = std::max(light->intensity, 0.0f);
    return {light->colour.r * intensity, light->colour.g * intensity, light->colour.b * intensity, 1};
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TtfTextMeasurer& measurer, rt::Log& log, PictureDecoder& decoder)
    : m_renderer(renderer), m_pictures(renderer, log, decoder), m_labels(renderer, measurer), m_list(renderer),
      m_log(log)
{
    if (ComposedScreen::Composes(renderer))
        m_composed = std::make_unique<ComposedScreen>(renderer);
}

void SceneRenderer::Invalidate()
{
    m_drawnValid = false;
    if (m_composed)
        m_composed->Invalidate();
}

void SceneRenderer::ForgetComposedScreen()
{
    m_drawnValid = false;
    if (m_composed)
        m_composed->Forget();
}

void SceneRenderer::Show()
{
    if (m_composed) {
        rt::Status shown = m_composed->Show(m_list);
        if (shown)
            return;
        // A renderer without room for a texture of the window's size can still draw the window
        // directly, every frame whole.
        m_log.Error(shown.ErrorMessage() + "; the window is drawn whole every frame from now on");
        m_composed.reset();
    }
    m_list.Replay();
}

void SceneRenderer::Draw(rt::Scene& scene)
{
    Record(scene);
    Show();
    m_drawnSignature = m_list.Signature();
    m_drawnValid = true;
    ++m_drawn;
}

bool SceneRenderer::DrawIfChanged(rt::Scene& scene)
{
    Record(scene);
    if (m_drawnValid && m_list.Signature() == m_drawnSignature)
        return false;
    Show();
    m_drawnSignature = m_list.Signature();
    m_drawnValid = true;
    ++m_drawn;
    return true;
}

void SceneRenderer::Record(rt::Scene& scene)
{
    m_list.Clear();
    m_labels.BeginFrame();
    m_pictures.BeginFrame();
    WalkLayers(scene, Walk::FindCover);
    WalkLayers(scene, Walk::Draw);
    ApplyClip(std::nullopt);
    m_labels.EndFrame();
    // A texture freed and made again at the same address draws other pixels from the same list.
    m_list.AddToSignature(m_labels.Textures().RasterisedCount());
    m_list.AddToSignature(m_pictures.TexturesMade());
}

ScenePictures SceneRenderer::PicturesToDecode(rt::Scene& scene)
{
    ScenePictures pictures;
    m_listed = &pictures;
    WalkLayers(scene, Walk::FindCover);
    WalkLayers(scene, Walk::ListPictures);
    m_listed = nullptr;
    auto listed = [&pictures](const std::shared_ptr<const rt::Image>& image) {
        return std::find(pictures.shown.begin(), pictures.shown.end(), image) != pictures.shown.end() ||
               std::find(pictures.covered.begin(), pictures.covered.end(), image) != pictures.covered.end();
    };
    std::erase_if(pictures.covered, [&pictures](const std::shared_ptr<const rt::Image>& image) {
        return std::find(pictures.shown.begin(), pictures.shown.end(), image) != pictures.shown.end();
    });
    for (const auto& image : PicturesWithoutTexture(scene))
        if (!listed(image))
            pictures.hidden.push_back(image);
    return pictures;
}

void SceneRenderer::WalkLayers(rt::Scene& scene, Walk walk)
{
    m_walk = walk;
    m_drawIndex = 0;
    if (walk == Walk::FindCover)
        m_coverIndex = 0;
    // The screen's size from where it is drawn: the logical size the frame is composed at, which
    // follows the screen's shape.
    SDL_RenderGetLogicalSize(m_renderer, &m_screenWidth, &m_screenHeight);
    if (m_screenWidth <= 0 || m_screenHeight <= 0)
        SDL_GetRendererOutputSize(m_renderer, &m_screenWidth, &m_screenHeight);
    const rt::Camera* camera = rt::Camera::Main(scene);
    m_mainCamera = camera;
    const rt::Colour light = LightOf(scene);
    m_light = light;
    // The pointer walks the same layers in the same order, so what is seen on top takes it.
    for (const rt::Canvas* canvas : rt::CanvasesInDrawOrder(scene)) {
        if (canvas->space == rt::Canvas::Space::World) {
            if (camera)
                DrawLayer(canvas->Object(), Pass{camera, light, &canvas->Object()});
        } else {
            DrawLayer(canvas->Object(), Pass{nullptr, rt::Colour::White(), &canvas->Object()});
        }
    }
    m_mainCamera = nullptr;
    m_walk = Walk::Draw;
}

void SceneRenderer::DrawLayer(const rt::ScreenObject& layerRoot, const Pass& pass)
{
    // A layer inside another still answers to the faders and masks above it.
    Branch branch;
    branch.light = pass.light;
    // A view that fills a part of the screen (the table above the dialogue in a tall screen)
    // shows nothing of the world outside it.
    if (pass.camera)
        branch.clip = ViewClip(*pass.camera);
    if (const rt::ScreenObject* parent = layerRoot.Parent())
        branch.alpha = rt::GroupFader::CombinedAlpha(*parent);
    for (const rt::ScreenObject* above = layerRoot.Parent(); above; above = above->Parent()) {
        if (!above->Get<rt::Mask>() || !above->HasRect())
            continue;
        const rt::Canvas* outer = rt::CanvasOf(*above);
        const bool inWorld = outer && outer->space == rt::Canvas::Space::World;
        if (inWorld && !m_mainCamera)
            return;
        branch.clip = MaskClip(*above, Pass{inWorld ? m_mainCamera : nullptr, pass.light, nullptr}, branch);
        if (!branch.clip)
            return;
    }
    ApplyClip(branch.clip);
    DrawObject(layerRoot, pass, branch);
    ApplyClip(std::nullopt);
}

void SceneRenderer::DrawObject(const rt::ScreenObject& object, const Pass& pass, Branch branch)
{
    if (!object.IsShownSelf() || object.IsDestroyPending() || rt::StartsOwnLayer(object, *pass.layerRoot))
        return;
    branch.alpha *= FaderAlpha(object);
    // Nothing below a fully faded fader can show.
    if (branch.alpha <= 0)
        return;
    // The world takes the light; on the interface only what answers to it, a part of the room
    // drawn beside the table's view (the floor under a tall screen's dialogue).
    if (const rt::LightResponse* response = object.Get<rt::LightResponse>())
        branch.light = response->Apply(pass.camera ? branch.light : m_light);

    const bool masks = object.Get<rt::Mask>() && object.HasRect();
    const std::optional<ClipRect> inheritedClip = branch.clip;
    if (masks) {
        auto clip = MaskClip(object, pass, branch);
        if (!clip)
            return;
        branch.clip = clip;
        ApplyClip(branch.clip);
    }

    ObjectProjection projection(object, pass.camera, float(m_screenHeight));
    Shading shading{branch.light, branch.alpha};
    for (const auto& behaviour : object.Behaviours()) {
        if (const auto* picture = dynamic_cast<const rt::Picture*>(behaviour.get())) {
            if (!picture->rendererEnabled)
                continue;
            const size_t index = m_drawIndex++;
            const VertexColour colour = Shade(picture->colour, shading);
            switch (m_walk) {
            case Walk::FindCover:
                // Under a mask the picture shows only inside the mask's clip.
                if (!branch.clip && m_pictures.CoversTheScreen(*picture, projection, colour, m_screenWidth, m_screenHeight))
                    m_coverIndex = index;
                break;
            case Walk::Draw:
                if (index >= m_coverIndex)
                    m_pictures.Draw(m_list, *picture, projection, colour);
                break;
            case Walk::ListPictures:
                if (picture->picture && !picture->picture->backendData && PictureDrawer::DrawsAnything(*picture, colour))
                    (index >= m_coverIndex ? m_listed->shown : m_listed->covered).push_back(picture->picture);
                break;
            }
        } else if (const auto* label = dynamic_cast<const rt::Label*>(behaviour.get())) {
            if (!label->rendererEnabled)
                continue;
            if (m_drawIndex++ >= m_coverIndex && m_walk == Walk::Draw)
                m_labels.Draw(m_list, *label, projection, shading, branch.clip);
        }
    }

    for (const rt::ScreenObject* child : object.Children())
        DrawObject(*child, pass, branch);

    if (masks)
        ApplyClip(inheritedClip);
}

std::optional<SceneRenderer::ClipRect> SceneRenderer::MaskClip(const rt::ScreenObject& object, const Pass& pass,
                                                const Branch& branch) const
{
    ObjectProjection projection(object, pass.camera, float(m_screenHeight));
    rt::Rect rect = object.LocalRect();
    float left = 0, right = 0, top = 0, bottom = 0;
    bool first = true;
    for (rt::Vec2 corner : {rt::Vec2{rect.x, rect.y}, rt::Vec2{rect.x, rect.y + rect.height},
                            rt::Vec2{rect.x + rect.width, rect.y + rect.height}, rt::Vec2{rect.x + rect.width, rect.y}}) {
        auto point = projection.Project(corner);
        if (!point)
            return std::nullopt;
        left = first ? point->x : std::min(left, point->x);
        right = first ? point->x : std::max(right, point->x);
        top = first ? point->y : std::min(top, point->y);
        bottom = first ? point->y : std::max(bottom, point->y);
        first = false;
    }
    int clipLeft = static_cast<int>(std::lround(left));
    int clipTop = static_cast<int>(std::lround(top));
    int clipRight = static_cast<int>(std::lround(right));
    int clipBottom = static_cast<int>(std::lround(bottom));
    if (branch.clip) {
        clipLeft = std::max(clipLeft, branch.clip->x);
        clipTop = std::max(clipTop, branch.clip->y);
        clipRight = std::min(clipRight, branch.clip->x + branch.clip->width);
        clipBottom = std::min(clipBottom, branch.clip->y + branch.clip->height);
    }
    // Nothing of the mask is on the screen, so nothing below it can be.
    if (clipRight <= clipLeft || clipBottom <= clipTop)
        return std::nullopt;
    return ClipRect{clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop};
}

SceneRenderer::ClipRect SceneRenderer::ViewClip(const rt::Camera& camera) const
{
    const int left = int(std::lround(camera.viewOrigin.x));
    const int top = int(std::lround(float(m_screenHeight) - camera.viewOrigin.y - camera.screenSize.y));
    return ClipRect{left, top, int(std::lround(camera.screenSize.x)), int(std::lround(camera.screenSize.y))};
}

void SceneRenderer::ApplyClip(const std::optional<ClipRect>& clip)
{
    if (m_walk == Walk::Draw)
        m_list.SetClip(clip);
}

} // namespace sdl
