#include "platform/sdl/PngFile.h"

#include <SDL.h>

#include <string>

#include "platform/sdl/PictureFile.h"
#include "platform/sdl/PictureFormats.h"

namespace sdl {

rt::Status SavePng(const PixelImage& image, const std::filesystem::path& file)
{
    auto failure = [&file](const std::string& reason) {
        return rt::Error{"The screenshot " + file.string() + " could not be saved: " + reason};
    };
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return failure("the frame is empty");
    if (auto written = WritePngFile(image, file); !written)
        return failure(written.ErrorMessage());
    return rt::Ok{};
}

} // namespace sdl

namespace sdl {

rt::Result<PixelImage> LoadPng(const std::filesystem::path& file)
{
    DecodedPicture loaded = DecodePictureFile(file);
    if (!loaded.surface)
        return rt::Error{"The picture " + file.string() + " could not be read: " + loaded.problem};
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded.surface.get(), SDL_PIXELFORMAT_RGBA32, 0);
    loaded.surface.reset();
    if (!surface)
        return rt::Error{"The picture " + file.string() + " could not be read: " + SDL_GetError()};
    PixelImage image{surface->w, surface->h, {}};
    image.pixels.reserve(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    for (int row = 0; row < surface->h; ++row) {
        const auto* line = reinterpret_cast<const Rgba*>(static_cast<const unsigned char*>(surface->pixels) +
                                                         static_cast<ptrdiff_t>(row) * surface->pitch);
        image.pixels.insert(image.pixels.end(), line, line + surface->w);
    }
    SDL_FreeSurface(surface);
    return image;
}

} // namespace sdl
