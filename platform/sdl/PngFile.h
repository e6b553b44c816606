#pragma once

#include <filesystem>

#include "platform/sdl/PixelImage.h"
#include "runtime/Result.h"

namespace sdl {

// Writes the pixels as a PNG file; the error names the file and the reason.
rt::Status SavePng(const PixelImage& image, const std::filesystem::path& file);
// Reads a PNG file (any colour type) as RGBA pixels; the error names the file and the reason.
rt::Result<PixelImage> LoadPng(const std::filesystem::path& file);

} // namespace sdl
