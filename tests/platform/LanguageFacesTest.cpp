// Letter forms: every language is drawn with the face made for it, and the drawing follows a
// change of language at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DrawingFixture.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/widgets/Label.h"

namespace {

using namespace sdl::test;
using sdl::Rgba;

constexpr float kSize = 200;
// The label's rectangle: its top-left corner at (760, 740) of the screen, y up.
constexpr rt::Vec2 kCentre{960, 540};
constexpr rt::Vec2 kLabelSize{400, 400};

class LanguageFacesTest : public DrawingTest {
protected:
    sdl::PixelImage DrawIn(rt::TextLanguage language, const std::string& text)
    {
        frontend->Measurer().SetLanguage(language);
        sdl::PixelImage frame = Draw([&text](rt::ScreenObject& root) {
            rt::Label& label = AddRect(AddScreenCanvas(root), kCentre, kLabelSize, "Label").Add<rt::Label>();
            label.text = text;
            label.fontSize = kSize;
            label.colour = kGreenColour;
            label.alignment = rt::TextAlignment::TopLeft;
        });
        scene = std::make_unique<rt::Scene>(rt::Services{.log = &log, .textMeasurer = &frontend->Measurer()});
        return frame;
    }
};

// Where the ink of a character lies in its em square: 0 at the left and top, 1 at the right and
// bottom.
struct InkCentre {
    int count = 0;
    float x = 0;
    float y = 0;
};

InkCentre CentreOfInk(const sdl::PixelImage& frame, float emTop)
{
    const float left = kCentre.x - kLabelSize.x / 2;
    double sumX = 0, sumY = 0;
    InkCentre centre;
    for (int row = 0; row < frame.height; ++row)
        for (int column = 0; column < frame.width; ++column) {
            if (!IsNear(frame.pixels[static_cast<size_t>(row) * frame.width + column], kGreen, 60))
                continue;
            ++centre.count;
            sumX += column;
            sumY += row;
        }
    if (centre.count == 0)
        return centre;
    centre.x = static_cast<float>((sumX / centre.count - left) / kSize);
    centre.y = static_cast<float>((sumY / centre.count - emTop) / kSize);
    return centre;
}

size_t DifferentPixels(const sdl::PixelImage& a, const sdl::PixelImage& b)
{
    size_t different = 0;
    for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i)
        if (!IsNear(a.pixels[i], b.pixels[i], 60))
            ++different;
    return different;
}

// 直 and 骨 are drawn differently in Japan and in mainland China: a Japanese text must not show
// Chinese letter forms.
TEST_F(LanguageFacesTest, TheSameHanCharacterDiffersBetweenJapaneseAndSimplifiedChinese)
{
    for (const char* character : {"直", "骨", "写"}) {
        sdl::PixelImage japanese = DrawIn(rt::TextLanguage::Japanese, character);
        sdl::PixelImage chinese = DrawIn(rt::TextLanguage::SimplifiedChinese, character);
        ASSERT_GT(CentreOfInk(japanese, 0).count, 500) << character << " is drawn";
        EXPECT_GT(DifferentPixels(japanese, chinese), 200u) << character;
    }
}

// The frame is drawn from the same language as it is measured in, whichever way the language
// was named: a source that the game updates takes the place of the one set.
TEST_F(LanguageFacesTest, DrawingFollowsTheLanguageSourceAtOnce)
{
    sdl::PixelImage japanese = DrawIn(rt::TextLanguage::Japanese, "直");
    rt::TextLanguage chosen = rt::TextLanguage::Japanese;
    int follower = 0;
    frontend->Measurer().FollowLanguage(&follower, [&chosen] { return chosen; });
    EXPECT_EQ(DifferentPixels(DrawIn(rt::TextLanguage::SimplifiedChinese, "直"), japanese), 0u)
        << "the source wins over the language set";
    chosen = rt::TextLanguage::SimplifiedChinese;
    EXPECT_GT(DifferentPixels(DrawIn(rt::TextLanguage::SimplifiedChinese, "直"), japanese), 200u);
    frontend->Measurer().StopFollowing(&follower);
}

// Traditional Chinese sets its comma and full stop in the middle of the em square; Simplified
// Chinese sets them low at the left.
TEST_F(LanguageFacesTest, TraditionalChinesePunctuationSitsCentred)
{
    const float emTop = 1080 - (kCentre.y + kLabelSize.y / 2);
    for (const char* mark : {"，", "。"}) {
        InkCentre traditional = CentreOfInk(DrawIn(rt::TextLanguage::TraditionalChinese, mark), emTop);
        InkCentre simplified = CentreOfInk(DrawIn(rt::TextLanguage::SimplifiedChinese, mark), emTop);
        ASSERT_GT(traditional.count, 20) << mark;
        ASSERT_GT(simplified.count, 20) << mark;
        EXPECT_NEAR(traditional.x, 0.5f, 0.12f) << mark << " in Traditional Chinese";
        EXPECT_LT(simplified.x, 0.35f) << mark << " in Simplified Chinese";
        EXPECT_LT(traditional.y, simplified.y - 0.15f) << mark << " sits higher in Traditional Chinese";
    }
}

} // namespace
