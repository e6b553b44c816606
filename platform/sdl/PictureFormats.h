#pragma once

// The readers and the writer of the picture formats, which the desktop and the page get from
// different libraries (Host.h): the desktop reads PNG and JPEG with libpng and libjpeg-turbo
// themselves (desktop/PictureFormats.cpp), the page with the SDL_image it builds with those two
// readers only (web/BrowserPictureFormats.cpp).

#include <cstdio>
#include <filesystem>

#include "platform/sdl/PictureFile.h"
#include "platform/sdl/PixelImage.h"
#include "runtime/PictureHeader.h"
#include "runtime/Result.h"

namespace sdl {

// Decodes the picture of `input`, whose header was checked and found to be `header`, with the
// reader of that format and no other: decoded.surface, or decoded.problem saying why not. The
// file is read from its start and stays open.
void DecodeFormat(std::FILE* input, const rt::PictureHeader& header, DecodedPicture& decoded);

// Writes `image` as a PNG file; the error is the library's reason.
rt::Status WritePngFile(const PixelImage& image, const std::filesystem::path& file);

} // namespace sdl
