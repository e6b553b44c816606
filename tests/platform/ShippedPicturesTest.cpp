// The shipped pictures carry no words: a name baked into a picture is read in Simplified Chinese
// by every player, whatever language they chose. The generator has nothing left that draws text,
// and the places where the names used to be, the portraits' name plates and the places' ribbons,
// are blank in every picture it made; the game writes the names there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/PngFile.h"

namespace {

const std::filesystem::path kSource = STORYPLAYER_SOURCE_DIR;
const std::filesystem::path kSprites = kSource / "data" / "_Project" / "Resources" / "Sprite";

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    return files;
}

TEST(PictureGenerator, HasNothingThatDrawsText)
{
    std::vector<std::filesystem::path> sources = FilesIn(kSource / "tools" / "pictures", ".py");
    sources.push_back(kSource / "tools" / "make_pictures.py");
    ASSERT_GT(sources.size(), 5u);
    // Pillow draws words only through ImageDraw.text with an ImageFont face.
    for (const auto& file : sources) {
        const std::string text = ReadFile(file);
        ASSERT_FALSE(text.empty()) << file;
        for (const char* drawing : {"ImageFont", "truetype", ".text(", "text_width", "getbbox"})
            EXPECT_EQ(text.find(drawing), std::string::npos) << file.filename() << " uses " << drawing;
    }
}

// The RGBA pixels of a PNG file, read the way the game reads its pictures.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file)
    {
        auto loaded = sdl::LoadPng(file);
        if (loaded)
            m_image = std::move(loaded.Value());
        else
            m_problem = loaded.ErrorMessage();
    }

    bool IsLoaded() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }
    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    // Rec. 709 luminance, 0 to 255.
    float Luminance(int column, int row) const
    {
        const sdl::Rgba pixel = m_image.pixels[size_t(row) * size_t(m_image.width) + size_t(column)];
        return 0.2126f * pixel.r + 0.7152f * pixel.g + 0.0722f * pixel.b;
    }
    // How many pixels of the box (left, top, right, bottom; from the top-left) pass the test.
    template <typename Test>
    int Count(int left, int top, int right, int bottom, Test test) const
    {
        int count = 0;
        for (int row = top; row < bottom; ++row)
            for (int column = left; column < right; ++column)
                count += test(Luminance(column, row)) ? 1 : 0;
        return count;
    }

private:
    sdl::PixelImage m_image;
    std::string m_problem;
};

struct BlankBand {
    const char* kind;
    int width, height;                 // of every picture of the kind
    int left, top, right, bottom;      // inside the band, clear of its border
    bool (*isWriting)(float luminance);

    friend void PrintTo(const BlankBand& band, std::ostream* out) { *out << band.kind; }
};

// Ink-dark writing on the portraits' paper plate; paper-light writing on the places' coral ribbon.
const BlankBand kBands[] = {
    {"Role", 400, 560, 40, 428, 360, 526, [](float luminance) { return luminance < 150; }},
    {"Place", 560, 400, 64, 318, 496, 370, [](float luminance) { return luminance > 205; }},
};

class NameBands : public ::testing::TestWithParam<BlankBand> {};

TEST_P(NameBands, AreBlankInEveryPictureOfTheKind)
{
    const BlankBand& band = GetParam();
    std::vector<std::filesystem::path> pictures = FilesIn(kSprites / band.kind, ".png");
    ASSERT_GT(pictures.size(), 5u);
    for (const auto& file : pictures) {
        Picture picture(file);
        ASSERT_TRUE(picture.IsLoaded()) << picture.Problem();
        ASSERT_EQ(picture.Width(), band.width) << file;
        ASSERT_EQ(picture.Height(), band.height) << file;
        EXPECT_EQ(picture.Count(band.left, band.top, band.right, band.bottom, band.isWriting), 0)
            << file.filename() << " has writing where the game writes the name";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NameBands, ::testing::ValuesIn(kBands),
                         [](const ::testing::TestParamInfo<BlankBand>& param) { return std::string(param.param.kind); });

} // namespace
