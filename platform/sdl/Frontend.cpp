#include "platform/sdl/Frontend.h"

#include <SDL.h>

#include "platform/sdl/AudioMirror.h"
#include "platform/sdl/EventTranslation.h"
#include "platform/sdl/LogicalScreen.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/Input.h"
#include "runtime/Scene.h"

namespace sdl {

rt::Result<std::unique_ptr<Frontend>> Frontend::Create(const FrontendOptions& options, rt::Log& log)
{
    std::unique_ptr<Frontend> frontend(new Frontend(options));

    auto measurer = TtfTextMeasurer::Create();
    if (!measurer)
        return rt::Error{measurer.ErrorMessage()};
    frontend->m_measurer = std::move(measurer.Value());

    if (!options.headless || options.offscreenRendering) {
        auto target = options.headless
                          ? RenderTarget::OpenOffscreen()
                          : RenderTarget::OpenWindow({options.windowWidth, options.windowHeight, options.fullscreen,
                                                      options.title});
        if (!target)
            return rt::Error{target.ErrorMessage()};
        frontend->m_target = std::move(target.Value());
        frontend->m_renderer =
            std::make_unique<SceneRenderer>(frontend->m_target->Renderer(), *frontend->m_measurer, log);
    }
    if (!options.headless)
        frontend->m_audio = AudioMirror::Open(log);
    return frontend;
}

Frontend::Frontend(const FrontendOptions& options) : m_options(options) {}

Frontend::~Frontend() = default;

rt::TextMeasurer& Frontend::Measurer()
{
    return *m_measurer;
}

void Frontend::PollEvents(rt::Scene& scene, rt::Platform& platform)
{
    rt::Input& input = scene.GetInput();
    input.SetScreenSize({static_cast<float>(kLogicalWidth), static_cast<float>(kLogicalHeight)});
    // Headless there is no window and SDL's events were never started.
    if (!m_target || !m_target->IsWindow())
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        TranslateEvent(event, input, platform);
}

void Frontend::SyncAudio(rt::Scene& scene)
{
    if (m_audio)
        m_audio->Sync(scene);
}

void Frontend::Draw(rt::Scene& scene)
{
    if (!m_renderer)
        return;
    // Offscreen only the last frame is ever read, and drawing the whole screen in software every
    // frame would make a headless run with a screenshot many times slower: it is drawn when it
    // is asked for, from the scene as it stands after its last frame.
    if (m_target->IsWindow()) {
        m_renderer->Draw(scene);
        m_target->Present();
    }
    m_lastDrawnRoot = scene.Root().Ref();
}

void Frontend::WaitForNextFrame(int framesPerSecond)
{
    if (m_options.headless)
        return;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / static_cast<uint64_t>(framesPerSecond > 0 ? framesPerSecond : 60);
    uint64_t now = SDL_GetPerformanceCounter();
    // After a long frame (loading, a dragged window) start afresh rather than rush to catch up.
    if (m_nextFrameDue == 0 || now > m_nextFrameDue + period) {
        m_nextFrameDue = now + period;
        return;
    }
    while (now < m_nextFrameDue) {
        uint64_t remainingMilliseconds = (m_nextFrameDue - now) * 1000 / frequency;
        // SDL_Delay may oversleep by a millisecond or so; the last stretch is waited out finely.
        SDL_Delay(remainingMilliseconds > 1 ? static_cast<Uint32>(remainingMilliseconds - 1) : 0);
        now = SDL_GetPerformanceCounter();
    }
    m_nextFrameDue += period;
}

void Frontend::SetFullscreen(bool fullscreen)
{
    if (m_target)
        m_target->SetFullscreen(fullscreen);
}

bool Frontend::IsFullscreen() const
{
    return m_target && m_target->IsFullscreen();
}

rt::Result<PixelImage> Frontend::CaptureFrame()
{
    if (!m_target)
        return rt::Error{"There is no frame: the front end runs headless without offscreen drawing"};
    rt::ScreenObject* root = m_lastDrawnRoot.Get();
    if (!root)
        return rt::Error{"There is no frame: nothing has been drawn, or the scene drawn is gone"};
    // A window's shown frame cannot be read back, so it is drawn once more, unshown.
    m_renderer->Draw(root->GetScene());
    return m_target->ReadFrame();
}

rt::Status Frontend::SaveScreenshot(const std::filesystem::path& file)
{
    auto frame = CaptureFrame();
    if (!frame)
        return rt::Error{"The screenshot " + file.string() + " could not be saved: " + frame.ErrorMessage()};
    return SavePng(frame.Value(), file);
}

} // namespace sdl
