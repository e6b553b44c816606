#pragma once

// What the game learns of a picture from its header, before it is decoded, and the largest
// picture it takes. A PNG's header is a few bytes that may claim any size, and the decoder
// allocates the whole picture before it reads the first row: 247 bytes claiming 20000x20000
// pixels cost 1.6 GB before the decoder finds the rows missing. So the size is read and bounded
// first, on every path that decodes (the front end's decoder, the window's icon, lint).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "runtime/Result.h"

namespace rt {

// The largest picture the game draws fills its whole 1920x1080 screen (the title's background,
// and the screen-sized pictures an author may add). Four times that side and four times that
// area leave room to spare: a long strip, or a picture made at a 4K screen's size (3840x2160,
// crisp in full screen on a 4K display), is taken: at most 33 MB once decoded. Beyond that a
// picture is more than any screen of the game shows.
inline constexpr int kMostPictureSide = 4 * 1920;
inline constexpr std::int64_t kMostPicturePixels = std::int64_t{4} * 1920 * 1080;

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
};

// The format and size of a PNG or JPEG, read from where the file stands (its start); none when
// it is neither or the header is cut short. The file is left after the header.
std::optional<PictureHeader> ReadPictureHeader(std::FILE* file);

// The header of a picture the game would decode: a PNG or JPEG within the bounds above. The
// error follows the file's name in a message: "is 20000x20000 pixels, ...".
Result<PictureHeader> CheckPictureHeader(std::FILE* file);
// The same for a file by its path, opened as OpenRegularFile opens it (so a FIFO, a folder or
// a device is refused with its reason, and nothing blocks).
Result<PictureHeader> CheckPictureFile(const std::filesystem::path& file);

// Width and height from a PNG or JPEG header, without decoding the picture and without the bound.
std::optional<std::pair<int, int>> ReadPictureSize(const std::filesystem::path& file);

} // namespace rt
