#pragma once

// Where frames are drawn: a window, or a software surface of the logical screen's size for
// headless screenshots and tests. Either way the renderer draws in logical pixels.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/LogicalScreen.h"
#include "platform/sdl/PixelImage.h"
#include "runtime/Math.h"
#include "runtime/Result.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace sdl {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title;
};

class RenderTarget {
public:
    // Starts SDL's video; the error carries SDL's reason (no display, no driver, ...).
    static rt::Result<std::unique_ptr<RenderTarget>> OpenWindow(const WindowSettings& settings);
    // A surface of `size`; a later logical size of other proportions is letterboxed in it.
    static rt::Result<std::unique_ptr<RenderTarget>> OpenOffscreen(LogicalSize size = {});
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    SDL_Renderer* Renderer() const { return m_renderer; }
    // The logical screen frames are drawn in; the window shows it as large as it fits.
    void SetLogicalSize(LogicalSize size);
    LogicalSize GetLogicalSize() const { return m_logical; }
    // The window's size in CSS pixels: pixels at 96 dots an inch (the surface's size offscreen).
    rt::Vec2 SizeInPoints() const;
    bool IsWindow() const { return m_window != nullptr; }

    // --- The window (no effect offscreen)
    void SetTitle(const std::string& title);
    // Switches the window into full screen over its display, or back to the size and place it
    // had before. The window itself is resized, so the change reaches the drawing and the
    // pointer the way any other resize does, even where no window manager enforces full screen.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_fullscreen; }
    void ShowPointer(bool shown);
    // Restores the window if it is minimised and raises it above the others, with the focus
    // where the window manager allows it.
    void BringForward();
    // The window's icon from a decoded picture (see DecodePictureFile).
    void SetIcon(SDL_Surface& icon);
    // Shows the frame in the window; a window's frame cannot be read back after this.
    void Present();
    // What has been drawn so far, at the logical screen's size whatever the window's size.
    rt::Result<PixelImage> ReadFrame();

private:
    RenderTarget() = default;
    // Sets the logical size and blending that every frame relies on.
    void Prepare();

    LogicalSize m_logical;
    bool m_videoStarted = false;
    bool m_fullscreen = false;
    // Where the window was before full screen, to go back to.
    int m_windowedX = 0, m_windowedY = 0, m_windowedWidth = 0, m_windowedHeight = 0;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

} // namespace sdl
