#include "platform/sdl/PngFile.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#else
#include <png.h>
#endif

#include <string>

#include "platform/sdl/PictureFile.h"

namespace sdl {

rt::Status SavePng(const PixelImage& image, const std::filesystem::path& file)
{
    auto failure = [&file](const std::string& reason) {
        return rt::Error{"The screenshot " + file.string() + " could not be saved: " + reason};
    };
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return failure("the frame is empty");
#ifdef __EMSCRIPTEN__
    // SDL only reads the pixels here; the surface borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba*>(image.pixels.data()), image.width, image.height, 32,
        image.width * static_cast<int>(sizeof(Rgba)), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return failure(SDL_GetError());
    int saved = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (saved != 0)
        return failure(IMG_GetError());
#else
    png_image written{};
    written.version = PNG_IMAGE_VERSION;
    written.width = png_uint_32(image.width);
    written.height = png_uint_32(image.height);
    written.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&written, file.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        std::string reason = written.message;
        png_image_free(&written);
        return failure(reason);
    }
#endif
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
