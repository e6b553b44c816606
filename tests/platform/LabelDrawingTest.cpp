// Labels: the real font drawn in the label's colour where its alignment puts it.

#include <gtest/gtest.h>

#include <algorithm>

#include "DrawingFixture.h"
#include "runtime/widgets/GroupFader.h"
#include "runtime/widgets/Label.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

class LabelDrawingTest : public DrawingTest {};

struct InkBox {
    int count = 0;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

InkBox FindInk(const sdl::PixelImage& frame, Rgba ink)
{
    InkBox box;
    for (int row = 0; row < frame.height; ++row)
        for (int column = 0; column < frame.width; ++column) {
            if (!sdl::test::IsNear(frame.pixels[static_cast<size_t>(row) * frame.width + column], ink, 40))
                continue;
            float y = static_cast<float>(frame.height - 1 - row);
            ++box.count;
            box.left = std::min(box.left, float(column));
            box.right = std::max(box.right, float(column));
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
        }
    return box;
}

struct AlignmentCase {
    const char* name;
    rt::TextAlignment alignment;
    bool left;   // text in the left half of the rectangle, else the right
    bool top;    // text in the upper half, else the lower
};

class LabelAlignmentTest : public LabelDrawingTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(LabelAlignmentTest, TextIsDrawnInItsColourWhereItsAlignmentPutsIt)
{
    const AlignmentCase& alignment = GetParam();
    // The rectangle spans x 660..1260 and y 340..740; its middle is 960, 540.
    auto frame = Draw([&alignment](rt::ScreenObject& root) {
        rt::Label& label = AddRect(AddScreenCanvas(root), {960, 540}, {600, 400}, "Label").Add<rt::Label>();
        label.text = "田中";
        label.fontSize = 64;
        label.colour = kGreenColour;
        label.alignment = alignment.alignment;
    });
    InkBox ink = FindInk(frame, kGreen);
    ASSERT_GT(ink.count, 500) << "two 64-pixel characters leave plenty of ink";
    EXPECT_GE(ink.left, 660);
    EXPECT_LE(ink.right, 1260);
    EXPECT_GE(ink.bottom, 340);
    EXPECT_LE(ink.top, 740);
    if (alignment.left)
        EXPECT_LT(ink.right, 960);
    else
        EXPECT_GT(ink.left, 960);
    if (alignment.top)
        EXPECT_GT(ink.bottom, 540);
    else
        EXPECT_LT(ink.top, 540);
}

INSTANTIATE_TEST_SUITE_P(Corners, LabelAlignmentTest,
                         ::testing::Values(AlignmentCase{"TopLeft", rt::TextAlignment::TopLeft, true, true},
                                           AlignmentCase{"TopRight", rt::TextAlignment::TopRight, false, true},
                                           AlignmentCase{"BottomLeft", rt::TextAlignment::BottomLeft, true, false},
                                           AlignmentCase{"BottomRight", rt::TextAlignment::BottomRight, false, false}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(LabelDrawingTest, CentredTextSitsInTheMiddleOfItsRectangle)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::Label& label = AddRect(AddScreenCanvas(root), {960, 540}, {600, 400}, "Label").Add<rt::Label>();
        label.text = "田中";
        label.fontSize = 64;
        label.colour = kGreenColour;
        label.alignment = rt::TextAlignment::Centre;
    });
    InkBox ink = FindInk(frame, kGreen);
    EXPECT_NEAR((ink.left + ink.right) / 2, 960, 8);
    EXPECT_NEAR((ink.bottom + ink.top) / 2, 540, 16);
}

TEST_F(LabelDrawingTest, WrappedTextStaysInsideTheRectangleWidth)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::Label& label = AddRect(AddScreenCanvas(root), {960, 540}, {300, 600}, "Label").Add<rt::Label>();
        label.text = "夜深了，桌上的灯还亮着。阿明把最后一张卡片放下。";
        label.fontSize = 40;
    });
    InkBox ink = FindInk(frame, kWhite);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.left, 810);
    EXPECT_LE(ink.right, 1110);
    EXPECT_LT(ink.bottom, 840 - 3 * 40) << "several lines";
}

// The rectangle spans x 832..1088 and y 340..740: four 64-pixel characters a line.
rt::Label& AddNarrowLabel(rt::ScreenObject& root, const char* text)
{
    rt::Label& label = AddRect(AddScreenCanvas(root), {960, 540}, {256, 400}, "Label").Add<rt::Label>();
    label.text = text;
    label.fontSize = 64;
    label.colour = kGreenColour;
    label.alignment = rt::TextAlignment::TopLeft;
    return label;
}

TEST_F(LabelDrawingTest, MarksSideBySideAreDrawnOneAndAHalfEmsWide)
{
    // 。 gives up the blank after its ink to 」: the last 田 stands half an em nearer.
    auto frame = Draw([](rt::ScreenObject& root) { AddNarrowLabel(root, "田。」田"); });
    InkBox ink = FindInk(frame, kGreen);
    ASSERT_GT(ink.count, 500);
    EXPECT_LT(ink.right, 832 + 3.5f * 64);
    EXPECT_GT(ink.right, 832 + 3 * 64 + 16);
}

TEST_F(LabelDrawingTest, AnOpeningBracketStartingAWrappedLineIsDrawnFlushWithTheFrame)
{
    auto frame = Draw([](rt::ScreenObject& root) { AddNarrowLabel(root, "田田田田「田田田」"); });
    // The second line's ink: its 「, set half-width, has its ink at the frame's edge.
    sdl::PixelImage lower = frame;
    const int firstLineRows = int(lower.height) - (740 - 90);
    for (int row = 0; row < firstLineRows; ++row)
        for (int column = 0; column < lower.width; ++column)
            lower.pixels[static_cast<size_t>(row) * lower.width + column] = {0, 0, 0, 255};
    InkBox ink = FindInk(lower, kGreen);
    ASSERT_GT(ink.count, 500);
    EXPECT_LT(ink.top, 740 - 64) << "the second line";
    EXPECT_GE(ink.left, 832 - 1);
    EXPECT_LT(ink.left, 832 + 16) << "a whole 「 would start its ink half an em in";
}

TEST_F(LabelDrawingTest, ALabelsFaderAndColourAlphaFadeItsText)
{
    auto frame = Draw([](rt::ScreenObject& root) {
        rt::ScreenObject& canvas = AddScreenCanvas(root);
        canvas.Add<rt::GroupFader>().alpha = 0;
        rt::Label& label = AddRect(canvas, {960, 540}, {600, 400}, "Label").Add<rt::Label>();
        label.text = "田中";
        label.fontSize = 64;
    });
    EXPECT_EQ(FindInk(frame, kWhite).count, 0);
}

} // namespace
