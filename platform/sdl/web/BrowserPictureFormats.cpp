#include "platform/sdl/PictureFormats.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace sdl {

void DecodeFormat(std::FILE* input, const rt::PictureHeader& header, DecodedPicture& decoded)
{
    // The page links SDL_image built with its two readers only (platform/web/build_libraries.sh).
    // The file stays ours: SDL reads it and closes only its own handle.
    SDL_RWops* stream = SDL_RWFromFP(input, SDL_FALSE);
    if (!stream) {
        decoded.problem = SDL_GetError();
        return;
    }
    // The decoder of the format the header showed, so that no other format's reader, whose size
    // was never checked, takes the bytes.
    decoded.surface.reset(header.format == rt::PictureFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream));
    // SDL keeps its error text per thread: it is read here, on the thread that failed.
    if (!decoded.surface)
        decoded.problem = IMG_GetError();
    SDL_RWclose(stream);
}

rt::Status WritePngFile(const PixelImage& image, const std::filesystem::path& file)
{
    // SDL only reads the pixels here; the surface borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba*>(image.pixels.data()), image.width, image.height, 32,
        image.width * static_cast<int>(sizeof(Rgba)), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return rt::Error{SDL_GetError()};
    int saved = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (saved != 0)
        return rt::Error{IMG_GetError()};
    return rt::Ok{};
}

} // namespace sdl
