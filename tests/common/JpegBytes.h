#pragma once

// A real JPEG made in memory with libjpeg-turbo, for the tests of what the game does with the
// JPEG pictures of its content, whole and broken.

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

// A baseline JPEG of width x height pixels in bands of colour that change every 16 pixels across
// and down (JPEG's blocks are 8 or 16 pixels: a cut file loses whole rows of bands). Red grows by
// 12 and green by 20 a band; past 352x208 they wrap round.
inline std::string BandedJpeg(int width, int height, int quality = 92)
{
    jpeg_compress_struct writer{};
    jpeg_error_mgr errors{};
    writer.err = jpeg_std_error(&errors);
    jpeg_create_compress(&writer);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&writer, &bytes, &size);
    writer.image_width = JDIMENSION(width);
    writer.image_height = JDIMENSION(height);
    writer.input_components = 3;
    writer.in_color_space = JCS_RGB;
    jpeg_set_defaults(&writer);
    jpeg_set_quality(&writer, quality, TRUE);
    jpeg_start_compress(&writer, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    while (writer.next_scanline < writer.image_height) {
        const int y = int(writer.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3 + 0] = static_cast<unsigned char>(x / 16 * 12);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(y / 16 * 20);
            row[size_t(x) * 3 + 2] = 128;
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&writer, &pointer, 1);
    }
    jpeg_finish_compress(&writer);
    jpeg_destroy_compress(&writer);
    std::string jpeg(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return jpeg;
}

// The bytes of a JPEG up to (not including) its first scan: every header whole, no pixels.
inline std::string HeadersOnly(const std::string& jpeg)
{
    const size_t scan = jpeg.find("\xFF\xDA");
    return scan == std::string::npos ? jpeg : jpeg.substr(0, scan);
}

// The JPEG with its frame header (SOF0, which BandedJpeg writes) claiming another size; the scan
// after it still holds the pixels of the size it was made at.
inline std::string ClaimingSize(std::string jpeg, int width, int height)
{
    const size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos)
        return jpeg;
    // Marker, length (2), precision (1), then height and width, big-endian.
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

} // namespace test_support
