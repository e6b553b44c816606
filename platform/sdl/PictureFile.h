#pragma once

// A picture file decoded into an SDL surface, the one way the front end does it: by the decoder's
// workers, in the page's frame, for the window's icon, and for lint's check of the content. The
// file must be a regular one and its header a PNG or JPEG one within rt::kMostPictureSide and
// rt::kMostPicturePixels (runtime/PictureHeader.h) before anything of the size it claims is
// allocated, and the bytes decoded are those of the file whose header was read.

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Surface;

namespace sdl {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A picture's pixels, or why its file could not be read: the header's fault ("the file is a
// FIFO, not a regular file") or SDL_image's reason.
struct DecodedPicture {
    SurfacePtr surface;
    std::string problem;
};

// Decodes the file on the calling thread.
DecodedPicture DecodePictureFile(const std::filesystem::path& file);

} // namespace sdl
