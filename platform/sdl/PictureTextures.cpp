#include "platform/sdl/PictureTextures.h"

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/sdl/DrawList.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace sdl {

namespace {
void DestroyTexture(void* texture)
{
    SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
}
} // namespace

PictureTextures::PictureTextures(SDL_Renderer* renderer, rt::Log& log, PictureDecoder& decoder)
    : m_renderer(renderer), m_log(log), m_decoder(decoder)
{
}

PictureTextures::~PictureTextures()
{
    m_handles.FreeAll();
}

SDL_Texture* PictureTextures::TextureOf(const rt::Image& image)
{
    if (BackendHandle* handle = m_handles.Find(image.backendData)) {
        for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept)
            if (kept->image == &image) {
                kept->frame = m_frame;
                m_kept.splice(m_kept.begin(), m_kept, kept);
                break;
            }
        return static_cast<SDL_Texture*>(handle->Data());
    }

    // A picture the page fetches after the title (the stage's table behind the title screen): it
    // is drawn from the frame its file is there, and is not taken for a broken one before.
    std::error_code missing;
    if (image.comesLater && !std::filesystem::exists(image.file, missing))
        return nullptr;

    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    DecodedPicture decoded = m_decoder.Take(image);
    if (decoded.surface) {
        texture = SDL_CreateTextureFromSurface(m_renderer, decoded.surface.get());
        bytes = size_t(decoded.surface->w) * size_t(decoded.surface->h) * 4;
        if (!texture)
            decoded.problem = SDL_GetError();
        // The texture holds its own copy of the pixels.
        decoded.surface.reset();
    }
    if (texture) {
        // Opaque files (JPEG) come without blending, yet fades and tints still need it.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        DrawList::NumberNewTexture(texture);
    } else {
        m_log.Error("The picture " + image.name + " could not be drawn from " + image.file.string() + ": " +
                    decoded.problem);
    }
    ++m_made;
    m_handles.Store(image.backendData, texture, &DestroyTexture);
    if (texture) {
        m_kept.push_front(Kept{&image, image.backendData, bytes, m_frame});
        m_bytes += bytes;
        EvictBeyondBound();
    }
    return texture;
}

bool PictureTextures::IsKnownBroken(const rt::Image& image)
{
    BackendHandle* handle = m_handles.Find(image.backendData);
    return handle && !handle->Data();
}

void PictureTextures::EvictBeyondBound()
{
    for (auto kept = m_kept.begin(); kept != m_kept.end();)
        if (kept->handle.expired()) {
            m_bytes -= kept->bytes;
            kept = m_kept.erase(kept);
        } else {
            ++kept;
        }
    // A frame's triangles are handed to SDL after the whole frame is walked, so whatever it drew
    // stays even when that alone is over the bound.
    while (m_bytes > kMostBytes && !m_kept.empty() && m_kept.back().frame != m_frame) {
        Kept& oldest = m_kept.back();
        // A live handle means the picture holds it: forgetting it frees the texture, and the
        // next draw decodes the file again.
        if (!oldest.handle.expired())
            oldest.image->backendData.reset();
        m_bytes -= oldest.bytes;
        m_kept.pop_back();
    }
}

} // namespace sdl
