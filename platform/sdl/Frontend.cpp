#include "platform/sdl/Frontend.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <optional>
#include <vector>

#include <SDL.h>

#include "platform/sdl/AudioMirror.h"
#include "platform/sdl/EventTranslation.h"
#include "platform/sdl/Host.h"
#include "platform/sdl/LogicalScreen.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/PictureFile.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/PointerHider.h"
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TtfTextMeasurer.h"
#include "runtime/FixedStepPacer.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/RestingSteps.h"
#include "runtime/Scene.h"

namespace sdl {

namespace {

// What start-up does beside the frame runs on a thread of its own where the host has threads.
constexpr std::launch kBeside = kHostRunsThreads ? std::launch::async : std::launch::deferred;
// While the sound device is being opened a rest looks in this often to take it when it is open.
constexpr double kAudioOpeningPollSeconds = 0.05;
bool LosesShownFrame(Uint8 windowEvent)
{
    switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        return true;
    default:
        return false;
    }
}
} // namespace

rt::Result<std::unique_ptr<Frontend>> Frontend::Create(const FrontendOptions& options, rt::Log& log)
{
    std::unique_ptr<Frontend> frontend(new Frontend(options));
#ifdef __GLIBC__
    // The software renderer allocates a texture's pixels on the heap, and a typed line makes and
    // frees one every character. glibc raises its threshold for giving such blocks their own
    // mapping each time one is freed, after which they come from the heap, which fragments and
    // grows through a long play. A fixed threshold keeps them mapped and returned when freed.
    if (!options.headless)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif

    // Finding the fonts through fontconfig and opening them needs no window, and opening the
    // window (the GL driver above all) is most of start-up: the two are done side by side.
    std::string fontProblem;
    auto fonts = std::async(kBeside, [&fontProblem, folder = options.bundledFontFolder] {
        std::unique_ptr<TtfTextMeasurer> measurer;
        if (auto created = TtfTextMeasurer::Create(rt::ProcessEnvironment(), folder))
            measurer = std::move(created.Value());
        else
            fontProblem = created.ErrorMessage();
        // SDL keeps its error text per thread and frees it only for threads it made.
        SDL_TLSCleanup();
        return measurer;
    });
    // The window's icon is decoded beside it too: no picture is decoded on the thread that draws.
    auto icon = std::async(kBeside, [file = options.iconFile, wanted = !options.headless && !options.iconFile.empty()] {
        DecodedPicture decoded;
        if (wanted)
            decoded = DecodePictureFile(file);
        SDL_TLSCleanup();
        return decoded;
    });
    std::optional<rt::Result<std::unique_ptr<RenderTarget>>> target;
    if (!options.headless)
        target = RenderTarget::OpenWindow({options.windowWidth, options.windowHeight, options.fullscreen, options.title});
    frontend->m_measurer = fonts.get();
    DecodedPicture iconPicture = icon.get();
    if (!frontend->m_measurer)
        return rt::Error{fontProblem};

    if (!options.headless || options.offscreenRendering) {
        if (options.headless) {
            const rt::ScreenShape shape = rt::ShapeForWindow({float(options.windowWidth), float(options.windowHeight)});
            target = RenderTarget::OpenOffscreen({int(shape.size.x), int(shape.size.y)});
        }
        if (!*target)
            return rt::Error{target->ErrorMessage()};
        frontend->m_target = std::move(target->Value());
        // Two workers: the title's two large pictures are inflated side by side. Without decoding
        // ahead (headless, for a screenshot) one, for the pictures the frame waits for.
        frontend->m_decoder = std::make_unique<PictureDecoder>(options.decodePicturesAhead ? 2 : 1);
        frontend->m_renderer = std::make_unique<SceneRenderer>(frontend->m_target->Renderer(), *frontend->m_measurer,
                                                               log, *frontend->m_decoder);
        if (frontend->m_target->IsWindow())
            SDL_AddEventWatch(&Frontend::FollowResizes, frontend.get());
        // Content of its own may come without an icon.
        if (!options.headless && !options.iconFile.empty() && !iconPicture.surface)
            log.Info("The window's icon " + options.iconFile.string() + " could not be read: " + iconPicture.problem);
        else if (iconPicture.surface)
            frontend->m_target->SetIcon(*iconPicture.surface);
    }
    frontend->m_log = &log;
    frontend->FollowWindowShape();
    return frontend;
}

Frontend::Frontend(const FrontendOptions& options)
    : m_options(options), m_pointerHider(std::make_unique<PointerHider>()), m_title(options.title)
{
}

Frontend::~Frontend()
{
    if (m_target && m_target->IsWindow())
        SDL_DelEventWatch(&Frontend::FollowResizes, this);
}

rt::TextMeasurer& Frontend::Measurer()
{
    return *m_measurer;
}

void Frontend::DecodeAhead(rt::Scene& scene)
{
    if (!m_decoder || !m_options.decodePicturesAhead || !m_decoder->HasWorkers())
        return;
    ScenePictures pictures = PicturesToDecode(scene);
    for (const auto& image : pictures.shown)
        m_decoder->Ahead(image, PictureDecoder::Need::NextFrame);
    // The frame does not wait for what a cover hides, but the cover may go at once (the title's
    // background when the player starts): those are decoded next and, like the frame's own, past
    // the bound on waiting pixels, which they would otherwise fill while the cover stands. Before
    // the title is on the screen they wait for it, as the rest does.
    for (const auto& image : pictures.covered)
        if (m_renderer->DrawnCount() == 0)
            m_coveredAtFirstFrame.push_back(image);
        else
            m_decoder->Ahead(image, PictureDecoder::Need::NextFrame);
    for (const auto& image : pictures.hidden)
        DecodeAhead(image);
}

ScenePictures Frontend::PicturesToDecode(rt::Scene& scene)
{
    return m_renderer ? m_renderer->PicturesToDecode(scene) : ScenePictures{};
}

void Frontend::DecodeAhead(const std::shared_ptr<const rt::Image>& image)
{
    if (!m_decoder || !m_options.decodePicturesAhead || !m_decoder->HasWorkers() || !image || image->backendData)
        return;
    // Until the title is on the screen its pictures have the workers to themselves, and what
    // the first frame does not show does not add to the memory it is shown with.
    if (m_renderer->DrawnCount() == 0)
        m_afterFirstFrame.push_back(image);
    else
        m_decoder->Ahead(image);
}

void Frontend::PollEvents(rt::Scene& scene, rt::Platform& platform)
{
    rt::Input& input = scene.GetInput();
    if (!m_target || !m_target->IsWindow())
        FollowWindowShape();
    input.SetShape(m_shape);
    // Headless there is no window and SDL's events were never started.
    if (!m_target || !m_target->IsWindow())
        return;
    bool pointerMoved = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The window's own keys stay out of the game, releases and repeats too; only a fresh
        // press switches.
        if (IsFullscreenKey(event)) {
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
                SetFullscreen(!IsFullscreen());
            continue;
        }
        pointerMoved = pointerMoved || event.type == SDL_MOUSEMOTION;
        // The window shows its last frame until something changes; these leave it without one.
        if (event.type == SDL_WINDOWEVENT && LosesShownFrame(event.window.event))
            m_renderer->Invalidate();
        // The composed screen is a texture the renderer can lose: its pixels alone, or with
        // every other texture when the device itself was lost.
        if (event.type == SDL_RENDER_TARGETS_RESET)
            m_renderer->Invalidate();
        if (event.type == SDL_RENDER_DEVICE_RESET)
            m_renderer->ForgetComposedScreen();
        TranslateEvent(event, input, platform);
        input.SetShape(m_shape);
    }
    // The scene's own frame time, not the wall clock: a frame is one step of the game.
    bool wasShown = m_pointerHider->IsShown();
    int framesPerSecond = scene.TargetFrameRate() > 0 ? scene.TargetFrameRate() : 60;
    m_pointerHider->Advance(1.0f / float(framesPerSecond), pointerMoved, IsFullscreen());
    if (m_pointerHider->IsShown() != wasShown)
        m_target->ShowPointer(m_pointerHider->IsShown());
}

int Frontend::FollowResizes(void* frontend, SDL_Event* event)
{
    // SDL turns the pointer's window pixels into logical ones as each event is queued, so the
    // logical screen follows a new size before the events queued after it, not when it is read.
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        static_cast<Frontend*>(frontend)->FollowWindowShape();
    return 1;
}

void Frontend::FollowWindowShape()
{
    // Headless, the window it would have had: a screenshot of a tall "window" is a tall screen.
    const rt::Vec2 points = m_target && m_target->IsWindow()
                                ? m_target->SizeInPoints()
                                : rt::Vec2{float(m_options.windowWidth), float(m_options.windowHeight)};
    const rt::ScreenShape shape = rt::ShapeForWindow(points);
    if (m_target) {
        const LogicalSize size{int(shape.size.x), int(shape.size.y)};
        const LogicalSize before = m_target->GetLogicalSize();
        if (size.width != before.width || size.height != before.height) {
            m_target->SetLogicalSize(size);
            if (m_renderer)
                m_renderer->Invalidate();
        }
    }
    m_shape = shape;
}

double Frontend::SecondsUntilOwnChange() const
{
    double seconds = m_pointerHider->SecondsUntilHiding();
    if (m_audioOpening.valid())
        seconds = std::min(seconds, kAudioOpeningPollSeconds);
    return seconds;
}

void Frontend::WaitForEvents(double seconds)
{
    if (!m_target || !m_target->IsWindow())
        return;
    seconds = std::min(seconds, SecondsUntilOwnChange());
    if (!(seconds > 0))
        return;
#ifdef __GLIBC__
    // A rest is a frame with nothing to draw that lasts: the free pages go back once at its start.
    if (seconds > 1 && !m_trimmedAtRest) {
        malloc_trim(0);
        m_trimmedAtRest = true;
    }
#endif
    // Past about 24 days SDL's millisecond count would overflow; the wait then has no end.
    constexpr double kLongestTimedWait = 1e9;
    const int milliseconds = seconds >= kLongestTimedWait / 1000 ? -1 : int(std::ceil(seconds * 1000));
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Frontend::PassFramesAtRest(int64_t frames, int framesPerSecond)
{
    if (frames <= 0 || !m_target || !m_target->IsWindow())
        return;
    const bool wasShown = m_pointerHider->IsShown();
    m_pointerHider->Advance(float(double(frames) / double(framesPerSecond > 0 ? framesPerSecond : 60)), false, IsFullscreen());
    if (m_pointerHider->IsShown() != wasShown)
        m_target->ShowPointer(m_pointerHider->IsShown());
}

int64_t Frontend::RestWhileNothingMoves(rt::Scene& scene, rt::FixedStepPacer& pacer, double latestWake)
{
    const float stepSeconds = float(pacer.StepSeconds());
    const double until = std::min(rt::RestsUntilRealTime(scene, pacer, stepSeconds), latestWake);
    if (!(until > pacer.DueTime()))
        return 0;
    WaitForEvents(until - pacer.Now());
    // The steps due by latestWake at most: the one due at it is the caller's.
    const int64_t most = std::isfinite(latestWake) ? int64_t(std::floor((latestWake - pacer.DueTime()) / pacer.StepSeconds())) + 1
                                                   : std::numeric_limits<int64_t>::max();
    const int64_t rested = rt::TakeStepsDueAtRest(scene, pacer, stepSeconds, std::max<int64_t>(most, 0));
    PassFramesAtRest(rested, scene.TargetFrameRate());
    return rested;
}

void Frontend::SetTitle(const std::string& title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_target)
        m_target->SetTitle(title);
}

void Frontend::SetFullscreen(bool fullscreen)
{
    if (m_target)
        m_target->SetFullscreen(fullscreen);
    if (m_renderer)
        m_renderer->Invalidate();
}

void Frontend::BringForward()
{
    if (m_target)
        m_target->BringForward();
}

bool Frontend::IsFullscreen() const
{
    return m_target && m_target->IsFullscreen();
}

bool Frontend::IsPointerShown() const
{
    return m_pointerHider->IsShown();
}

void Frontend::SyncAudio(rt::Scene& scene)
{
    if (m_audioOpening.valid() && m_audioOpening.wait_for(std::chrono::seconds(0)) != std::future_status::timeout)
        m_audio = m_audioOpening.get();
    if (m_audio)
        m_audio->Sync(scene);
}

void Frontend::ReopenFonts()
{
    m_measurer->ReopenFonts();
    if (m_renderer)
        m_renderer->ForgetText();
}

bool Frontend::Draw(rt::Scene& scene)
{
    if (!m_renderer)
        return false;
    // Offscreen only the last frame is ever read, and drawing the whole screen in software every
    // frame would make a headless run with a screenshot many times slower: it is drawn when it
    // is asked for, from the scene as it stands after its last frame.
    bool shown = false;
    if (m_target->IsWindow() && m_renderer->DrawIfChanged(scene)) {
        m_target->Present();
        shown = true;
        m_trimmedAtRest = false;
        for (const auto& image : m_coveredAtFirstFrame)
            m_decoder->Ahead(image, PictureDecoder::Need::NextFrame);
        m_coveredAtFirstFrame.clear();
        for (const auto& image : m_afterFirstFrame)
            m_decoder->Ahead(image);
        m_afterFirstFrame.clear();
        if (!m_options.headless && !m_audio && !m_audioOpening.valid())
            m_audioOpening = std::async(kBeside, [log = m_log] {
                auto audio = AudioMirror::Open(*log);
                // SDL keeps its error text per thread and frees it only for threads it made.
                SDL_TLSCleanup();
                return audio;
            });
    }
#ifdef __GLIBC__
    // Text, rows and scene objects of many lifetimes are made and freed on the main heap all
    // through a play; the pages left free between the live ones stay resident until they are
    // handed back, and the heap's top is seldom free enough for glibc to do that by itself.
    // Every ten seconds, in a frame with nothing to draw, the free pages go back.
    if (!m_options.headless && !shown && ++m_framesSinceTrim >= kFramesBetweenTrims) {
        malloc_trim(0);
        m_framesSinceTrim = 0;
    }
#endif
    m_lastDrawnRoot = scene.Root().Ref();
    return shown;
}

rt::Result<PixelImage> Frontend::CaptureFrame()
{
    if (!m_target)
        return rt::Error{"There is no frame: the front end runs headless without offscreen drawing"};
    rt::ScreenObject* root = m_lastDrawnRoot.Get();
    if (!root)
        return rt::Error{"There is no frame: nothing has been drawn, or the scene drawn is gone"};
    // A window's shown frame cannot be read back, so it is drawn once more, unshown; the frame
    // on the screen is still the one shown, so the next Draw need not show it again.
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
