#pragma once

// The programs' one entry point to the SDL2 front end: a window (or nothing, headless), the
// fonts, drawing, sound and input of the play screen. The frame loop of a program is
//   PollEvents, scene.Step, SyncAudio, Draw
// paced by rt::FixedStepPacer,
// and the scene knows nothing of any of it.

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/PixelImage.h"
#include "runtime/Result.h"
#include "runtime/ScreenObject.h"
#include "runtime/ScreenShape.h"

namespace rt {
class FixedStepPacer;
struct Image;
class Input;
class Log;
class Platform;
class Scene;
class TextMeasurer;
} // namespace rt

union SDL_Event;

namespace sdl {

class AudioMirror;
class PictureDecoder;
class PointerHider;
class RenderTarget;
class SceneRenderer;
class TtfTextMeasurer;

struct FrontendOptions {
    // No window, no sound, no pacing: only the real font, for measuring.
    bool headless = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string title = "storyplayer";
    // A PNG file for the window's icon; none when empty.
    std::filesystem::path iconFile = {};
    // The fonts the game carries, tried when fontconfig finds none (see LocateFonts).
    std::filesystem::path bundledFontFolder = {};
    // Draw into an offscreen frame even when headless, so that a screenshot can be taken.
    bool offscreenRendering = false;
    // Decode the pictures DecodeAhead names before they are first drawn (a window wants it;
    // headless a picture is decoded only for a screenshot, when the frame that draws it asks).
    // Either way a worker thread decodes; only the page, without threads, decodes in the frame.
    bool decodePicturesAhead = false;
};

class Frontend {
public:
    // Fails with a message the user can act on: no font, no display (SDL's own reason).
    static rt::Result<std::unique_ptr<Frontend>> Create(const FrontendOptions& options, rt::Log& log);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // --- Services for the scene
    rt::TextMeasurer& Measurer();
    // The font files have been written anew (the page swaps the title's faces for whole ones):
    // they are opened again, and every text measured and drawn afresh from the next frame.
    void ReopenFonts();

    // Starts decoding the pictures of the scene's objects: those the next frame draws first (see
    // PicturesToDecode), then the rest, in the order of the tree. Nothing happens unless
    // decodePicturesAhead was set.
    void DecodeAhead(rt::Scene& scene);
    // The scene's pictures without a texture as DecodeAhead orders them; none without a renderer.
    ScenePictures PicturesToDecode(rt::Scene& scene);
    // One picture, after those asked for before it (a picture read from a table, for example).
    void DecodeAhead(const std::shared_ptr<const rt::Image>& image);

    // --- One frame
    // Writes what the player did since the last frame into the scene's input; the window's
    // close button asks the platform to quit. F11 and Alt+Enter switch between the window and
    // full screen and never reach the scene.
    void PollEvents(rt::Scene& scene, rt::Platform& platform);
    // Mirrors the scene's audio channels onto the sound device.
    void SyncAudio(rt::Scene& scene);
    // Draws and shows the scene in the window when what it shows has changed since the frame
    // shown last (or the window lost that frame); true when a frame was shown. Offscreen the
    // frame is drawn when it is captured, and nothing is shown.
    bool Draw(rt::Scene& scene);

    // --- Between frames, while the scene rests (runtime/RestingSteps.h)
    // Waits until an event comes or `seconds` pass, and no longer than the window's own next
    // change (the pointer about to hide in full screen, the sound device being opened). The
    // event stays queued for PollEvents. No wait headless.
    void WaitForEvents(double seconds);
    // How long the front end has nothing of its own to do in a frame; infinity when nothing.
    double SecondsUntilOwnChange() const;
    // Frames that passed without being run, for what counts frames (the pointer's stillness).
    void PassFramesAtRest(int64_t frames, int framesPerSecond);
    // The window's loop at rest: when no step before the pacer's next can change anything, waits
    // for an event, that step, or the real time latestWake, whichever comes first, and takes the
    // steps that came due meanwhile as quiet ones (never past latestWake's). The steps taken.
    int64_t RestWhileNothingMoves(rt::Scene& scene, rt::FixedStepPacer& pacer, double latestWake);

    // --- The window (no effect headless)
    void SetTitle(const std::string& title);
    // Full screen on or off; the picture and the pointer follow the size the window then has,
    // as they follow any resize.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // Shows the window above the others (restored, if it was minimised), as a second start of
    // the game asks.
    void BringForward();
    // Whether the mouse pointer is shown over the window now (in full screen it hides after a
    // few seconds without movement).
    bool IsPointerShown() const;

    // --- The last frame drawn
    // At the logical screen's size, drawn from the scene last given to Draw as it stands now;
    // an error when that scene is gone or nothing was drawn.
    rt::Result<PixelImage> CaptureFrame();
    rt::Status SaveScreenshot(const std::filesystem::path& file);

private:
    explicit Frontend(const FrontendOptions& options);
    // The screen's shape for the window as it is now, and the logical size drawn in for it.
    void FollowWindowShape();
    static int FollowResizes(void* frontend, SDL_Event* event);

    FrontendOptions m_options;
    rt::ScreenShape m_shape;
    // Declared in the order they are built; they are torn down in reverse, so textures and
    // sounds go before their renderer and mixer, and the fonts last.
    std::unique_ptr<TtfTextMeasurer> m_measurer;
    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<PictureDecoder> m_decoder;   // before the renderer that takes from it
    std::unique_ptr<SceneRenderer> m_renderer;
    std::vector<std::shared_ptr<const rt::Image>> m_afterFirstFrame;   // decoded once it is shown
    std::vector<std::shared_ptr<const rt::Image>> m_coveredAtFirstFrame;   // the same, first and past the bound
    std::unique_ptr<AudioMirror> m_audio;
    // Finding no sound card, or waking a sound server, takes SDL longer than opening the window
    // and drawing the title: the device is opened beside the game once the first frame is on
    // the screen, and the scene's channels are mirrored from the first frame after it is open.
    // Declared after m_audio, so it is waited for (and a device it opened closed) first.
    std::future<std::unique_ptr<AudioMirror>> m_audioOpening;
    rt::Log* m_log = nullptr;
    rt::ObjectRef<rt::ScreenObject> m_lastDrawnRoot;
    std::unique_ptr<PointerHider> m_pointerHider;
    std::string m_title;
    static constexpr int kFramesBetweenTrims = 600;
    int m_framesSinceTrim = 0;
    bool m_trimmedAtRest = false;
};

} // namespace sdl
