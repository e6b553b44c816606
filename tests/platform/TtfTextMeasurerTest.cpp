#include "platform/sdl/TtfTextMeasurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "runtime/text/TextMeasurer.h"
#include "runtime/text/Utf8.h"
#include "PlatformTestSupport.h"
#include "runtime/TemporaryFolder.h"

namespace {

// Measures with the installed CJK font and no window or SDL video at all, as storytool does.
class TtfTextMeasurerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CJK_FONT();
        auto created = sdl::TtfTextMeasurer::Create();
        ASSERT_TRUE(created) << created.ErrorMessage();
        measurer = std::move(created.Value());
    }

    float Advance(std::string_view text, float size = 32, bool bold = false)
    {
        return measurer->Metrics().Advance(text, size, bold, false);
    }

    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
};

TEST_F(TtfTextMeasurerTest, ChineseCharactersAdvanceByAFullEm)
{
    EXPECT_NEAR(Advance("中文字"), 3 * 32.0f, 2.0f);
    EXPECT_NEAR(Advance("中文字", 48), 3 * 48.0f, 3.0f);
}

TEST_F(TtfTextMeasurerTest, LatinTextAdvancesByItsOwnGlyphs)
{
    float narrow = Advance("iiii");
    float wide = Advance("WWWW");
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow * 2, wide) << "a proportional font, not a fixed-width one";
    rt::FixedWidthTextMeasurer fixedWidth;
    EXPECT_NE(Advance("Hello"), fixedWidth.Metrics().Advance("Hello", 32, false, false));
}

TEST_F(TtfTextMeasurerTest, BoldLatinIsWiderThanRegular)
{
    EXPECT_GT(Advance("Bold words", 32, true), Advance("Bold words", 32, false));
}

TEST_F(TtfTextMeasurerTest, FractionalSizesMeasureAtTheWholePixelSizeTheyAreDrawnAt)
{
    EXPECT_EQ(Advance("中文 text", 31.6f), Advance("中文 text", 32));
}

TEST_F(TtfTextMeasurerTest, LinesAreTallerThanTheFontSizeAndGrowWithIt)
{
    rt::GlyphMetrics& metrics = measurer->Metrics();
    EXPECT_GT(metrics.LineHeight(32), 32);
    EXPECT_GT(metrics.LineHeight(64), metrics.LineHeight(32) * 1.8f);
    EXPECT_GT(metrics.Ascent(32), 0);
    EXPECT_LT(metrics.Ascent(32), metrics.LineHeight(32));
}

TEST_F(TtfTextMeasurerTest, NarrowerRoomNeedsMoreLines)
{
    const std::string chinese = "夜深了，桌上的灯还亮着。阿明把最后一张卡片放下，轻轻地叹了口气。";
    const std::string english = "The lamp on the table was still burning when the last card was laid down.";
    rt::TextStyle style;
    style.fontSize = 32;
    for (const std::string& text : {chinese, english}) {
        float oneLine = measurer->PreferredHeight(text, style, 0);
        float wide = measurer->PreferredHeight(text, style, 800);
        float narrow = measurer->PreferredHeight(text, style, 300);
        EXPECT_NEAR(oneLine, measurer->Metrics().LineHeight(32), 0.01f) << text;
        EXPECT_GT(wide, oneLine) << text;
        EXPECT_GT(narrow, wide) << text;
    }
}

TEST_F(TtfTextMeasurerTest, EveryLineOfAWrappedTextFitsTheRoom)
{
    rt::TextStyle style;
    style.fontSize = 40;
    auto layout = measurer->Layout("故事从一张旧照片开始。It begins with an old photograph on the table.", style, 420);
    ASSERT_GT(layout.lines.size(), 1u);
    // A closing mark (。) may hang past the edge, as in print, but nothing more.
    for (const rt::TextLine& line : layout.lines)
        EXPECT_LE(line.width, 420.5f + 40);
}

// Read system calls this thread has made so far.
long ReadCalls()
{
    std::ifstream io("/proc/thread-self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "syscr:")
            return value;
    return -1;
}

// A typed line is measured again after every character, and a CJK story uses thousands of
// glyphs, more than SDL_ttf keeps loaded: each one missed must come from memory, not the disk.
TEST_F(TtfTextMeasurerTest, MeasuringNewTextReadsNoFontFile)
{
    Advance("热身");
    // Reading the count is itself a read.
    const long first = ReadCalls();
    const long before = ReadCalls();
    ASSERT_GE(first, 0) << "no /proc/thread-self/io here";
    const long ownReads = before - first;
    std::string text;
    for (char32_t character = U'一'; character < U'一' + 600; ++character) {
        rt::AppendUtf8(text, character);
        Advance(std::string_view(text).substr(text.size() > 120 ? text.size() - 120 : 0), 32 + float(character % 3));
    }
    EXPECT_EQ(ReadCalls() - before, ownReads);
}

TEST_F(TtfTextMeasurerTest, EachFontFileIsMappedOnceForEverySizeAndStyle)
{
    for (int size = 10; size < 60; size += 3)
        for (bool bold : {false, true})
            Advance("中文 text", float(size), bold);
    std::set<std::filesystem::path> files;
    for (rt::TextLanguage language : rt::kTextLanguages) {
        const sdl::FontFiles& faces = measurer->Fonts().Files().For(language);
        files.insert(faces.regular.file);
        if (faces.bold)
            files.insert(faces.bold->file);
    }
    EXPECT_GE(measurer->Fonts().MappedFileCount(), 1u);
    EXPECT_LE(measurer->Fonts().MappedFileCount(), files.size());
    EXPECT_LE(measurer->Fonts().OpenCount(), 16u) << "only the sizes used last stay open";
}

} // namespace

namespace {

// Each open font holds its own parse of the face, over a megabyte for a CJK face: the sizes of
// one face and style share one font, set to each size in turn, and measure as fonts of their own.
TEST_F(TtfTextMeasurerTest, EverySizeOfAFaceAndStyleSharesOneOpenFont)
{
    const size_t openAtStart = measurer->Fonts().OpenCount();
    std::vector<float> advances;
    for (float size : {12.0f, 48.0f, 24.0f, 12.0f, 36.0f})
        advances.push_back(Advance("中文字", size));
    EXPECT_EQ(measurer->Fonts().OpenCount(), openAtStart) << "a size opened a font of its own";
    EXPECT_NEAR(advances[0], 3 * 12.0f, 1.0f);
    EXPECT_NEAR(advances[1], 3 * 48.0f, 3.0f);
    EXPECT_NEAR(advances[2], 3 * 24.0f, 2.0f);
    EXPECT_EQ(advances[3], advances[0]);
    EXPECT_NEAR(advances[4], 3 * 36.0f, 2.0f);
    // A line's height follows the size the font was set to last, not the one it was opened at.
    EXPECT_LT(measurer->Metrics().LineHeight(12), measurer->Metrics().LineHeight(48));
}

} // namespace

namespace {

// The page starts with faces cut down to the title's characters and writes the whole faces over
// them after the title: what is measured afterwards comes from the file as it is now, not from
// the face opened, or the measurements taken, before.
TEST(TtfTextMeasurerReopen, AFaceWrittenAnewIsMeasuredAsTheNewFile)
{
    SKIP_WITHOUT_CJK_FONT();
    const std::filesystem::path latinOnly = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::filesystem::path whole = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::filesystem::is_regular_file(latinOnly))
        GTEST_SKIP() << latinOnly << " is not installed (fonts-dejavu-core)";
    rt::test::TemporaryFolder folder;
    const std::filesystem::path face = folder.Path() / "zh-cn.otf";
    std::filesystem::copy_file(latinOnly, face);
    auto created = sdl::TtfTextMeasurer::Create(sdl::LanguageFonts::AllFrom(sdl::FontFiles{sdl::FontFace{face, 0}, std::nullopt}));
    ASSERT_TRUE(created) << created.ErrorMessage();
    sdl::TtfTextMeasurer& measurer = *created.Value();
    const float before = measurer.Metrics().Advance("中文字", 32, false, false);

    std::filesystem::copy_file(whole, face, std::filesystem::copy_options::overwrite_existing);
    measurer.ReopenFonts();
    const float after = measurer.Metrics().Advance("中文字", 32, false, false);
    EXPECT_NEAR(after, 3 * 32.0f, 2.0f) << "measured with the whole face";
    EXPECT_GT(std::abs(after - before), 4.0f) << "the face opened before had no CJK glyphs";
}

} // namespace
