#include "runtime/PictureHeader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "runtime/RegularFile.h"

namespace rt {

namespace {

std::optional<PictureHeader> ReadPngHeader(std::FILE* file)
{
    // Signature, then the first chunk, which the format requires to be IHDR: length, type, width, height.
    std::array<unsigned char, 24> header{};
    if (std::fread(header.data(), 1, header.size(), file) != header.size())
        return std::nullopt;
    constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature.begin(), signature.end(), header.begin()) || std::memcmp(header.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto bigEndian32 = [&header](size_t at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    std::uint32_t width = bigEndian32(16);
    std::uint32_t height = bigEndian32(20);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return PictureHeader{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureHeader> ReadJpegHeader(std::FILE* file)
{
    auto readByte = [file]() -> std::optional<int> {
        int byte = std::fgetc(file);
        if (byte == EOF)
            return std::nullopt;
        return byte;
    };
    auto readBigEndian16 = [&readByte]() -> std::optional<int> {
        auto high = readByte();
        auto low = readByte();
        if (!high || !low)
            return std::nullopt;
        return (*high << 8) | *low;
    };

    if (readByte() != 0xFF || readByte() != 0xD8)
        return std::nullopt;
    // Walk the segments up to the frame header; the picture data after SOS is never read.
    while (true) {
        auto byte = readByte();
        if (byte != 0xFF)
            return std::nullopt;
        while (byte == 0xFF)   // any number of fill bytes may precede a marker
            byte = readByte();
        if (!byte)
            return std::nullopt;
        int marker = *byte;
        bool standalone = marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (marker == 0xD9 || marker == 0xDA)   // end of picture or start of scan without a frame
            return std::nullopt;
        auto length = readBigEndian16();
        if (!length || *length < 2)
            return std::nullopt;
        // C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) share the range of the
        // frame markers but carry no size.
        bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            auto precision = readByte();
            auto height = readBigEndian16();
            auto width = readBigEndian16();
            if (!precision || !height || !width || *height == 0 || *width == 0)
                return std::nullopt;
            return PictureHeader{PictureFormat::Jpeg, *width, *height};
        }
        if (std::fseek(file, *length - 2, SEEK_CUR) != 0)
            return std::nullopt;
    }
}

} // namespace

std::optional<PictureHeader> ReadPictureHeader(std::FILE* file)
{
    int first = std::fgetc(file);
    if (first == EOF)
        return std::nullopt;
    std::ungetc(first, file);
    return first == 0x89 ? ReadPngHeader(file) : ReadJpegHeader(file);
}

Result<PictureHeader> CheckPictureHeader(std::FILE* file)
{
    std::optional<PictureHeader> header = ReadPictureHeader(file);
    if (!header)
        return Error{"is not a PNG or JPEG picture whose size can be read"};
    const std::int64_t pixels = std::int64_t{header->width} * header->height;
    if (header->width > kMostPictureSide || header->height > kMostPictureSide || pixels > kMostPicturePixels)
        return Error{"is " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                     " pixels, larger than the game takes (at most " + std::to_string(kMostPictureSide) + " a side and " +
                     std::to_string(kMostPicturePixels) + " pixels in all)"};
    return *header;
}

Result<PictureHeader> CheckPictureFile(const std::filesystem::path& file)
{
    auto opened = OpenRegularFile(file);
    if (!opened)
        return Error{opened.ErrorMessage()};
    return CheckPictureHeader(opened.Value().get());
}

std::optional<std::pair<int, int>> ReadPictureSize(const std::filesystem::path& file)
{
    auto opened = OpenRegularFile(file);
    if (!opened)
        return std::nullopt;
    std::optional<PictureHeader> header = ReadPictureHeader(opened.Value().get());
    if (!header)
        return std::nullopt;
    return std::pair{header->width, header->height};
}

} // namespace rt
