#include "platform/sdl/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "runtime/PictureHeader.h"
#include "runtime/RegularFile.h"

namespace sdl {

void SurfaceFree::operator()(SDL_Surface* surface) const
{
    SDL_FreeSurface(surface);
}

DecodedPicture DecodePictureFile(const std::filesystem::path& file)
{
    DecodedPicture decoded;
    auto opened = rt::OpenRegularFile(file);
    if (!opened) {
        decoded.problem = "the file " + opened.ErrorMessage();
        return decoded;
    }
    std::FILE* input = opened.Value().get();
    auto header = rt::CheckPictureHeader(input);
    if (!header) {
        decoded.problem = "the file " + header.ErrorMessage();
        return decoded;
    }
    std::rewind(input);
    // The file stays ours: SDL reads it and closes only its own handle.
    SDL_RWops* stream = SDL_RWFromFP(input, SDL_FALSE);
    if (!stream) {
        decoded.problem = SDL_GetError();
        return decoded;
    }
    // The decoder of the format the header showed, so that no other format's reader, whose size
    // was never checked, takes the bytes.
    decoded.surface.reset(header->format == rt::PictureFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream));
    // SDL keeps its error text per thread: it is read here, on the thread that failed.
    if (!decoded.surface)
        decoded.problem = IMG_GetError();
    SDL_RWclose(stream);
    return decoded;
}

} // namespace sdl
