// Punctuation compression with the real faces of each language: the widths Noto Sans CJK's own
// half-width forms give, against the same text with every mark whole.

#include "platform/sdl/TtfTextMeasurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text/TextMeasurer.h"
#include "PlatformTestSupport.h"

namespace {

constexpr float kSize = 40;   // an em; half and quarter ems are whole pixels

struct WidthCase {
    std::string name;
    rt::TextLanguage language;
    std::string text;
    float emsWhole;        // with every mark whole
    float emsCompressed;   // as the language sets it
};

class PunctuationWidths : public ::testing::TestWithParam<WidthCase> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CJK_FONT();
        auto created = sdl::TtfTextMeasurer::Create();
        ASSERT_TRUE(created) << created.ErrorMessage();
        measurer = std::move(created.Value());
    }

    float Width(const WidthCase& row, std::optional<rt::PunctuationCompression> compression, float frame = 0)
    {
        measurer->SetLanguage(row.language);
        rt::LayoutOptions options;
        options.punctuation = compression;
        return measurer->Layout(row.text, rt::TextStyle{kSize}, frame, options).width;
    }

    std::unique_ptr<sdl::TtfTextMeasurer> measurer;
};

TEST_P(PunctuationWidths, TheLineTakesWhatTheLanguagesMarksLeave)
{
    const WidthCase& row = GetParam();
    if (row.emsWhole == 0) {
        EXPECT_EQ(Width(row, std::nullopt), Width(row, rt::PunctuationCompression::None));
        return;
    }
    EXPECT_NEAR(Width(row, rt::PunctuationCompression::None), row.emsWhole * kSize, 2);
    EXPECT_NEAR(Width(row, std::nullopt), row.emsCompressed * kSize, 2);
}

TEST_P(PunctuationWidths, AFrameJustWideEnoughHoldsTheLineOnlyCompressed)
{
    const WidthCase& row = GetParam();
    if (row.emsCompressed == row.emsWhole)
        return;   // nothing to compress: the widths above say the same
    // A character after the marks, so that no closing mark at the end hangs past the frame.
    const std::string text = row.text + "字";
    const float frame = (row.emsCompressed + 1) * kSize + 4;
    measurer->SetLanguage(row.language);
    EXPECT_EQ(measurer->Layout(text, rt::TextStyle{kSize}, frame).lines.size(), 1u);
    rt::LayoutOptions whole;
    whole.punctuation = rt::PunctuationCompression::None;
    EXPECT_EQ(measurer->Layout(text, rt::TextStyle{kSize}, frame, whole).lines.size(), 2u);
}

using rt::TextLanguage;

INSTANTIATE_TEST_SUITE_P(
    Languages, PunctuationWidths,
    ::testing::Values(
        // 。 and 」 each leave their blank after the ink, 「 before it.
        WidthCase{"JapaneseStopAndBrackets", TextLanguage::Japanese, "はい。」「いいえ", 8, 7},
        WidthCase{"JapaneseTwoOpeningBrackets", TextLanguage::Japanese, "彼は（「本」）と", 8, 7},
        WidthCase{"JapaneseMiddleDotBeforeBracket", TextLanguage::Japanese, "東京・「駅」", 6, 5.5f},
        // Simplified Chinese sets “” full-width, with the colon's blank after it.
        WidthCase{"SimplifiedColonQuoteAndStop", TextLanguage::SimplifiedChinese, "他说：“好。”", 7, 6},
        WidthCase{"SimplifiedCommaBeforeQuote", TextLanguage::SimplifiedChinese, "好，“走吧”", 6, 5.5f},
        WidthCase{"SimplifiedStopsApart", TextLanguage::SimplifiedChinese, "好，很好。", 5, 5},
        // Traditional Chinese centres its stops: a quarter em each side, given up only to a bracket.
        WidthCase{"TraditionalColonBracketAndStop", TextLanguage::TraditionalChinese, "他說：「好。」", 7, 6.25f},
        WidthCase{"TraditionalStopsKeptWhole", TextLanguage::TraditionalChinese, "好，。很好", 5, 5},
        WidthCase{"EnglishInTheSimplifiedFaceIsLeftAlone", TextLanguage::English, "“Yes.”“No.”", 0, 0}),
    [](const auto& row) { return row.param.name; });

} // namespace

namespace {

// A face with a contextual half-width spacing (`chws`) of its own, which takes a quarter em from
// 。」, 、」 and 」「 where the rule between marks would take half (tools/make_contextual_spacing_font.py).
TEST(ContextualSpacing, AFontsOwnSpacingOfMarksSideBySideIsTakenOverTheRule)
{
    const std::filesystem::path file = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "tests/platform/fonts/contextual-spacing.otf";
    auto created = sdl::TtfTextMeasurer::Create(sdl::LanguageFonts::AllFrom(sdl::FontFiles{sdl::FontFace{file, 0}, {}}));
    ASSERT_TRUE(created) << created.ErrorMessage();
    sdl::TtfTextMeasurer& measurer = *created.Value();
    measurer.SetLanguage(rt::TextLanguage::Japanese);
    auto width = [&](const char* text) { return measurer.Layout(text, rt::TextStyle{kSize}, 0).width; };
    EXPECT_EQ(width("あ。」"), 2.75f * kSize);
    EXPECT_EQ(width("あ」「あ"), 3.75f * kSize);
    // A pair the font's spacing leaves alone stays whole, as the font sets it.
    EXPECT_EQ(width("あ、「あ"), 4 * kSize);
    // At a wrapped line's start the half-width form still applies.
    const rt::TextLayoutResult wrapped = measurer.Layout("田田田「田田」", rt::TextStyle{kSize}, 3 * kSize);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[1].width, 3.5f * kSize) << "「 half-width, 田田, the last 」 whole";
}

} // namespace
