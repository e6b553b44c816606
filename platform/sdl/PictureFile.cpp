#include "platform/sdl/PictureFile.h"

#include <SDL.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/sdl/PictureFormats.h"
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
    DecodeFormat(input, *header, decoded);
    return decoded;
}

} // namespace sdl
