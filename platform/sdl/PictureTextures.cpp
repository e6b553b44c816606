#include "platform/sdl/PictureTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace sdl {

namespace {
void DestroyTexture(void* texture)
{
    SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
}
} // namespace

PictureTextures::PictureTextures(SDL_Renderer* renderer, rt::Log& log) : m_renderer(renderer), m_log(log) {}

PictureTextures::~PictureTextures()
{
    m_handles.FreeAll();
}

SDL_Texture* PictureTextures::TextureOf(const rt::Image& image)
{
    if (BackendHandle* handle = m_handles.Find(image.backendData))
        return static_cast<SDL_Texture*>(handle->Data());

    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = IMG_Load(image.file.c_str())) {
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
    }
    if (texture) {
        // Opaque files (JPEG) come without blending, yet fades and tints still need it.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        m_log.Error("The picture " + image.name + " could not be drawn from " + image.file.string() + ": " +
                    SDL_GetError());
    }
    ++m_made;
    m_handles.Store(image.backendData, texture, &DestroyTexture);
    return texture;
}

} // namespace sdl
