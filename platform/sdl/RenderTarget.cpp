#include "platform/sdl/RenderTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/sdl/LogicalScreen.h"

namespace sdl {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string SdlError(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
}

// SDL falls back on its offscreen or dummy driver when it finds no display, and the game would
// then run in a window nobody can see, for ever. Those drivers serve only when they were asked
// for by name (SDL_VIDEODRIVER, as the tests do).
bool IsInvisibleFallback(const char* driver)
{
    if (driver == nullptr)
        return false;
    std::string_view name = driver;
    if (name != "offscreen" && name != "dummy")
        return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked == nullptr || *asked == '\0';
}

PixelImage ToPixelImage(const SDL_Surface& surface)
{
    PixelImage image;
    image.width = surface.w;
    image.height = surface.h;
    image.pixels.resize(static_cast<size_t>(surface.w) * static_cast<size_t>(surface.h));
    for (int row = 0; row < surface.h; ++row) {
        const auto* source = static_cast<const uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(row) * surface.pitch;
        std::memcpy(&image.pixels[static_cast<size_t>(row) * static_cast<size_t>(surface.w)], source,
                    static_cast<size_t>(surface.w) * sizeof(Rgba));
    }
    // A screen has no transparency; a window's frame buffer may report any alpha.
    for (Rgba& pixel : image.pixels)
        pixel.a = 255;
    return image;
}

// Where SDL shows the logical screen inside an output of this size: as large as fits, centred,
// with bars on the two sides that are too long.
SDL_Rect LetterboxedArea(LogicalSize logical, int outputWidth, int outputHeight)
{
    double scale = std::min(double(outputWidth) / logical.width, double(outputHeight) / logical.height);
    int width = std::clamp(static_cast<int>(logical.width * scale), 1, outputWidth);
    int height = std::clamp(static_cast<int>(logical.height * scale), 1, outputHeight);
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

} // namespace

rt::Result<std::unique_ptr<RenderTarget>> RenderTarget::OpenWindow(const WindowSettings& settings)
{
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return rt::Error{SdlError("The window could not be opened (SDL video did not start)")};
    target->m_videoStarted = true;
    if (IsInvisibleFallback(SDL_GetCurrentVideoDriver()))
        return rt::Error{"No display was found (neither DISPLAY nor WAYLAND_DISPLAY names one that answers), so no window "
                         "can be opened; run with --headless to play without a window"};

    // Smooth scaling of pictures and of the whole screen into the window.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    target->m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height, flags);
    if (!target->m_window)
        return rt::Error{SdlError("The window could not be opened")};
    target->m_renderer =
        SDL_CreateRenderer(target->m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!target->m_renderer)   // no graphics driver (a virtual display, a remote session)
        target->m_renderer = SDL_CreateRenderer(target->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!target->m_renderer)
        return rt::Error{SdlError("The window's renderer could not be created")};
    target->Prepare();
    if (settings.fullscreen)
        target->SetFullscreen(true);
    return target;
}

void RenderTarget::SetFullscreen(bool fullscreen)
{
    if (!m_window || fullscreen == m_fullscreen)
        return;
    m_fullscreen = fullscreen;
    if (fullscreen) {
        SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
        SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
        SDL_Rect display{};
        int displayIndex = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetDisplayBounds(displayIndex < 0 ? 0 : displayIndex, &display) == 0) {
            // Cover the display first: SDL takes the display's size for the window's as soon as
            // full screen is asked for, and without a window manager to carry that out the real
            // window would keep its old size, cut the picture and put the clicks beside the
            // buttons.
            SDL_SetWindowPosition(m_window, display.x, display.y);
            SDL_SetWindowSize(m_window, display.w, display.h);
        }
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(m_window, 0);
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
    }
}

rt::Result<std::unique_ptr<RenderTarget>> RenderTarget::OpenOffscreen(LogicalSize size)
{
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    target->m_logical = size;
    target->m_surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target->m_surface)
        return rt::Error{SdlError("The offscreen frame could not be created")};
    target->m_renderer = SDL_CreateSoftwareRenderer(target->m_surface);
    if (!target->m_renderer)
        return rt::Error{SdlError("The offscreen renderer could not be created")};
    target->Prepare();
    return target;
}

RenderTarget::~RenderTarget()
{
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void RenderTarget::SetLogicalSize(LogicalSize size)
{
    if (size.width == m_logical.width && size.height == m_logical.height)
        return;
    m_logical = size;
    Prepare();
}

rt::Vec2 RenderTarget::SizeInPoints() const
{
    if (!m_window)
        return m_surface ? rt::Vec2{float(m_surface->w), float(m_surface->h)} : rt::Vec2{};
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    rt::Vec2 points{float(width), float(height)};
    // Where the desktop does not scale windows itself, a dense display shows the same pixels
    // smaller: a phone-sized window on it is held as a phone is. Displays that report no
    // density, or the ordinary ones, count their pixels as they are.
    constexpr float kOrdinaryDensity = 96;
    constexpr float kDenseDisplay = 144;
    float density = 0;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &density, nullptr, nullptr) == 0 && density >= kDenseDisplay) {
        int drawableWidth = 0, drawableHeight = 0;
        SDL_GetRendererOutputSize(m_renderer, &drawableWidth, &drawableHeight);
        // A window already scaled by the desktop reports its size in points.
        if (drawableWidth <= width)
            points = points * (kOrdinaryDensity / density);
    }
    return points;
}

void RenderTarget::Prepare()
{
    SDL_RenderSetLogicalSize(m_renderer, m_logical.width, m_logical.height);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void RenderTarget::SetTitle(const std::string& title)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, title.c_str());
}

void RenderTarget::BringForward()
{
    if (!m_window)
        return;
    // A minimised window would only be raised behind the taskbar.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void RenderTarget::ShowPointer(bool shown)
{
    if (m_window)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void RenderTarget::SetIcon(SDL_Surface& icon)
{
    if (m_window)
        SDL_SetWindowIcon(m_window, &icon);
}

void RenderTarget::Present()
{
    if (m_window)
        SDL_RenderPresent(m_renderer);
}

rt::Result<PixelImage> RenderTarget::ReadFrame()
{
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &outputWidth, &outputHeight) != 0)
        return rt::Error{SdlError("The frame could not be read")};
    SurfacePointer output(SDL_CreateRGBSurfaceWithFormat(0, outputWidth, outputHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!output)
        return rt::Error{SdlError("The frame could not be read")};
    // Reading follows the viewport, which the logical size shrinks to the letterboxed part and
    // whose rounding is SDL's own; without it the whole output is read, exactly the buffer's size.
    SDL_RenderSetLogicalSize(m_renderer, 0, 0);
    int read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, output->pixels, output->pitch);
    Prepare();
    if (read != 0)
        return rt::Error{SdlError("The frame could not be read")};

    SDL_Rect shown = LetterboxedArea(m_logical, outputWidth, outputHeight);
    if (shown.x == 0 && shown.y == 0 && shown.w == m_logical.width && shown.h == m_logical.height &&
        outputWidth == m_logical.width && outputHeight == m_logical.height)
        return ToPixelImage(*output);
    SurfacePointer logical(
        SDL_CreateRGBSurfaceWithFormat(0, m_logical.width, m_logical.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!logical)
        return rt::Error{SdlError("The frame could not be scaled")};
    if (SDL_SoftStretchLinear(output.get(), &shown, logical.get(), nullptr) != 0 &&
        SDL_BlitScaled(output.get(), &shown, logical.get(), nullptr) != 0)
        return rt::Error{SdlError("The frame could not be scaled")};
    return ToPixelImage(*logical);
}

} // namespace sdl
