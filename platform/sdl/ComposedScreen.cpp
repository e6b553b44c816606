#include "platform/sdl/ComposedScreen.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/sdl/DrawList.h"

namespace sdl {

bool ComposedScreen::Composes(SDL_Renderer* renderer)
{
    return renderer && SDL_RenderGetWindow(renderer) && SDL_RenderTargetSupported(renderer);
}

ComposedScreen::~ComposedScreen()
{
    Forget();
}

void ComposedScreen::Forget()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_width = m_height = 0;
    m_valid = false;
}

rt::Status ComposedScreen::Show(const DrawList& list)
{
    // The window's own viewport and scale, as SDL's logical size set them for this window size.
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0)
        return rt::Error{std::string("The window's size could not be read: ") + SDL_GetError()};
    // A window with no pixels (shrunk to nothing) shows nothing until it has some again.
    if (width <= 0 || height <= 0) {
        m_valid = false;
        return rt::Ok{};
    }
    float scale = 1;
    SDL_RenderGetScale(m_renderer, &scale, nullptr);
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RenderGetLogicalSize(m_renderer, &logicalWidth, &logicalHeight);
    SDL_Rect viewport{};
    // SDL reports the viewport divided by the scale; at scale 1 it is the pixels themselves.
    SDL_RenderSetScale(m_renderer, 1, 1);
    SDL_RenderGetViewport(m_renderer, &viewport);
    SDL_RenderSetScale(m_renderer, scale, scale);

    if (!m_texture || width != m_width || height != m_height) {
        Forget();
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!m_texture)
            return rt::Error{std::string("The composed screen could not be made: ") + SDL_GetError()};
        m_width = width;
        m_height = height;
        // Copied pixel for pixel over the whole window.
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
    }
    const PixelRect shownViewport{viewport.x, viewport.y, viewport.w, viewport.h};
    if (shownViewport != m_viewport || scale != m_scale)
        m_valid = false;
    m_viewport = shownViewport;
    m_scale = scale;

    std::vector<DrawnItem> items = list.Items(scale);
    const PixelRect screen{0, 0, viewport.w, viewport.h};
    std::optional<std::vector<PixelRect>> changed;
    if (m_valid)
        changed = ChangedAreas(m_shownItems, items, screen);

    if (SDL_SetRenderTarget(m_renderer, m_texture) != 0) {
        Forget();
        return rt::Error{std::string("The composed screen could not be drawn into: ") + SDL_GetError()};
    }
    // With a target the scale is 1, so the viewport is set in the texture's pixels.
    SDL_RenderSetViewport(m_renderer, &viewport);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (!changed) {
        // The bars beside a letterboxed screen are cleared here and never drawn into after.
        SDL_RenderClear(m_renderer);
        SDL_RenderSetScale(m_renderer, scale, scale);
        list.ReplayWithin(screen, scale);
        m_redrawn.assign(1, screen);
        m_redrewWhole = true;
        ++m_wholeRedraws;
    } else {
        for (const PixelRect& area : *changed) {
            SDL_Rect rect{area.x, area.y, area.width, area.height};
            SDL_RenderSetScale(m_renderer, 1, 1);
            SDL_RenderSetClipRect(m_renderer, &rect);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(m_renderer, &rect);
            SDL_RenderSetScale(m_renderer, scale, scale);
            list.ReplayWithin(area, scale);
        }
        m_redrawn = std::move(*changed);
        m_redrewWhole = false;
        ++m_partialRedraws;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_shownItems = std::move(items);
    m_valid = true;

    // The copy is one to one, over the whole window, bars included.
    SDL_RenderSetScale(m_renderer, 1, 1);
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const int copied = SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    // Back to the logical size, which the pointer's events are scaled by.
    if (logicalWidth > 0 && logicalHeight > 0) {
        SDL_RenderSetLogicalSize(m_renderer, logicalWidth, logicalHeight);
    } else {
        SDL_RenderSetViewport(m_renderer, &viewport);
        SDL_RenderSetScale(m_renderer, scale, scale);
    }
    if (copied != 0)
        return rt::Error{std::string("The composed screen could not be copied into the window: ") + SDL_GetError()};
    return rt::Ok{};
}

rt::Result<PixelImage> ComposedScreen::ReadPixels()
{
    if (!m_texture)
        return rt::Error{"The composed screen has not been drawn"};
    if (SDL_SetRenderTarget(m_renderer, m_texture) != 0)
        return rt::Error{std::string("The composed screen could not be read: ") + SDL_GetError()};
    PixelImage image{m_width, m_height, std::vector<Rgba>(static_cast<size_t>(m_width) * static_cast<size_t>(m_height))};
    // The whole texture: with a target set the viewport is reset to all of it, and only it.
    SDL_RenderSetViewport(m_renderer, nullptr);
    const int read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                                          m_width * static_cast<int>(sizeof(Rgba)));
    SDL_SetRenderTarget(m_renderer, nullptr);
    if (read != 0)
        return rt::Error{std::string("The composed screen could not be read: ") + SDL_GetError()};
    return image;
}

} // namespace sdl
