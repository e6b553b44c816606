#include "platform/sdl/PictureFormats.h"

#include <SDL.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace sdl {

namespace {

std::string SizeOf(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// The desktop decodes its two formats with libpng and libjpeg-turbo themselves: SDL_image would
// bring the readers (and the libraries) of a dozen formats the content never holds, and it takes
// a JPEG that stops half way as a whole one, its missing rows grey.

constexpr const char* kCutShort = "the file is cut short: its pixels stop before the picture's end";

void DecodePng(std::FILE* input, const rt::PictureHeader& header, DecodedPicture& decoded)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, input)) {
        decoded.problem = std::feof(input) ? kCutShort : "the file's PNG data is damaged (" + std::string(image.message) + ")";
        return;
    }
    // The same bytes the bound was checked on, read again: anything else is a second header.
    if (int(image.width) != header.width || int(image.height) != header.height) {
        png_image_free(&image);
        decoded.problem = "the file's PNG header says " + SizeOf(int(image.width), int(image.height)) +
                          " pixels where it said " + SizeOf(header.width, header.height);
        return;
    }
    // Straight (not premultiplied) 8-bit sRGB, the pixels as they stand in the file whatever its
    // colour type: palette, grey and 16-bit pictures come out as RGBA like the rest.
    image.format = PNG_FORMAT_RGBA;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        png_image_free(&image);
        decoded.problem = SDL_GetError();
        return;
    }
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        decoded.problem = std::feof(input) ? kCutShort : "the file's PNG data is damaged (" + std::string(image.message) + ")";
        return;
    }
    decoded.surface = std::move(surface);
}

// libjpeg reports a fault by calling error_exit, which must not return: it jumps back into
// DecodeJpeg. A warning (a file that ends early, bytes where a marker should be) is a fault here
// too, since libjpeg would go on and make up the rows it could not read.
struct JpegFault {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    bool cutShort = false;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void LeaveJpeg(j_common_ptr reader)
{
    auto* fault = reinterpret_cast<JpegFault*>(reader->err);
    fault->cutShort = fault->manager.msg_code == JWRN_JPEG_EOF;
    fault->manager.format_message(reader, fault->message);
    std::longjmp(fault->back, 1);
}

void WarnJpeg(j_common_ptr reader, int level)
{
    if (level < 0)
        LeaveJpeg(reader);
}

void DecodeJpeg(std::FILE* input, const rt::PictureHeader& header, DecodedPicture& decoded)
{
    // Nothing in this frame with a destructor may be live across the jump: the reader is a C
    // struct, and the surface is held by a plain pointer that the jump's landing frees.
    jpeg_decompress_struct reader{};
    JpegFault fault;
    reader.err = jpeg_std_error(&fault.manager);
    fault.manager.error_exit = LeaveJpeg;
    fault.manager.emit_message = WarnJpeg;
    SDL_Surface* volatile surface = nullptr;
    if (setjmp(fault.back) != 0) {
        jpeg_destroy_decompress(&reader);
        SDL_FreeSurface(surface);
        decoded.problem = fault.cutShort ? kCutShort : "the file's JPEG data is damaged (" + std::string(fault.message) + ")";
        return;
    }
    jpeg_create_decompress(&reader);
    jpeg_stdio_src(&reader, input);
    jpeg_read_header(&reader, TRUE);
    if (int(reader.image_width) != header.width || int(reader.image_height) != header.height) {
        decoded.problem = "the file's JPEG header says " + SizeOf(int(reader.image_width), int(reader.image_height)) +
                          " pixels where it said " + SizeOf(header.width, header.height);
        jpeg_destroy_decompress(&reader);
        return;
    }
    // Straight into the 32-bit layout the renderer's textures take (SDL's RGB888, a pixel's bytes
    // blue, green, red and a fourth unused one in memory): a three-byte surface would be
    // converted into a second, larger copy before its texture is made, at the first frame's peak.
    reader.out_color_space = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    surface = SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        decoded.problem = SDL_GetError();
        jpeg_destroy_decompress(&reader);
        return;
    }
    jpeg_start_decompress(&reader);
    while (reader.output_scanline < reader.output_height) {
        JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) + size_t(reader.output_scanline) * size_t(surface->pitch);
        jpeg_read_scanlines(&reader, &row, 1);
    }
    jpeg_finish_decompress(&reader);
    jpeg_destroy_decompress(&reader);
    decoded.surface.reset(surface);
}

} // namespace

void DecodeFormat(std::FILE* input, const rt::PictureHeader& header, DecodedPicture& decoded)
{
    if (header.format == rt::PictureFormat::Png)
        DecodePng(input, header, decoded);
    else
        DecodeJpeg(input, header, decoded);
}

rt::Status WritePngFile(const PixelImage& image, const std::filesystem::path& file)
{
    png_image written{};
    written.version = PNG_IMAGE_VERSION;
    written.width = png_uint_32(image.width);
    written.height = png_uint_32(image.height);
    written.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&written, file.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        std::string reason = written.message;
        png_image_free(&written);
        return rt::Error{reason};
    }
    return rt::Ok{};
}

} // namespace sdl
