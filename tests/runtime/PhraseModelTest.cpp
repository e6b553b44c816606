// The Japanese phrase model the content carries: it finds the phrases its makers' own parser
// finds, a broken model file says where it is broken, and lines break between phrases where the
// text leaves a choice.

#include "runtime/text/PhraseModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/text/TextLayout.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/LineTexts.h"
#include "runtime/text/Utf8.h"

namespace {

// Parsed on first use and then shared by the tests, as the static is initialised once. The path
// starts from a compile-time source folder, so the working directory does not matter. A model that
// fails to parse throws, which fails the test that asked for it.
const rt::PhraseModel& ShippedModel()
{
    static const rt::PhraseModel model = [] {
        std::ifstream file(std::string(STORYPLAYER_SOURCE_DIR) + "/data/_Project/Resources/Text/PhraseModel_ja.txt");
        std::stringstream text;
        text << file.rdbuf();
        auto parsed = rt::PhraseModel::Parse(text.str());
        if (!parsed)
            throw std::runtime_error(parsed.ErrorMessage());
        return std::move(parsed).Value();
    }();
    return model;
}

// Splits a sentence at the places the model marks. The model works on code points, so the text is
// decoded first and each phrase is encoded again as it is built up.
std::vector<std::string> Phrases(const std::string& utf8)
{
    // DecodeUtf8 moves the offset past the character it read, which is why the loop has no step of
    // its own.
    std::u32string text;
    for (size_t offset = 0; offset < utf8.size();)
        text += rt::DecodeUtf8(utf8, offset);
    std::vector<bool> starts = ShippedModel().PhraseStarts(text);
    // The first phrase is open from the start, so the flag of character 0 must be false; were it
    // set, the result would begin with an empty phrase.
    std::vector<std::string> phrases(1);
    for (size_t index = 0; index < text.size(); ++index) {
        if (starts[index])
            phrases.emplace_back();
        rt::AppendUtf8(phrases.back(), text[index]);
    }
    return phrases;
}

// What the model's own parser makes of these sentences.
TEST(PhraseModel, FindsThePhrasesItsMakersParserFinds)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> sentences = {
        {"九月十五日、くもり。", {"九月十五日、", "くもり。"}},
        {"今日はとても天気です。", {"今日は", "とても", "天気です。"}},
        {"わたしは作文のノートをひらいた。", {"わたしは", "作文の", "ノートを", "ひらいた。"}},
        {"つくえのまん中の線", {"つくえの", "まん中の", "線"}},
        {"九月十五日、くもり。きょうは体育の授業があった。",
         {"九月十五日、", "くもり。", "きょうは", "体育の", "授業が", "あった。"}},
    };
    for (const auto& [sentence, phrases] : sentences)
        EXPECT_EQ(Phrases(sentence), phrases) << sentence;
}

TEST(PhraseModel, ABrokenFileSaysWhichLineAndWhy)
{
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& row : {Case{"UW3\t。\n", "line 1: wants FEATURE, TEXT and WEIGHT separated by tabs"},
                            Case{"# a comment\nXX1\ta\t1\n", "line 2: no feature is called \"XX1\""},
                            Case{"BW1\ta\t5\n", "line 1: BW1 looks at 2 characters"},
                            Case{"UW3\tの\tmany\n", "line 1: the weight is not a whole number"},
                            Case{"# only a comment\n", "the model has no weights"}}) {
        auto model = rt::PhraseModel::Parse(row.text);
        // Fatal, because an error message can only be read from a parse that failed.
        ASSERT_FALSE(model) << row.text;
        EXPECT_EQ(model.ErrorMessage(), row.message);
    }
}

using rt::test::LineTexts;

// Lays the same texts out twice, without and with the model, so any difference comes from the
// model alone. At size 20 a width of 220 holds 11 characters, exactly the first line of the second
// text; its next break then moves from inside 晩ごはん to just before it.
TEST(PhraseModel, JapaneseBreaksBetweenPhrasesWhereItHasAChoice)
{
    rt::FixedWidthTextMeasurer measurer;
    const rt::TextStyle style{20, false, false, false, 1};
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> anyTwoCharacters;
        std::vector<std::string> betweenPhrases;
    };
    const Case cases[] = {
        // The heading's date, 9 characters a line.
        {"九月十五日、くもり。きょうは体育の授業があった。", 180,
         {"九月十五日、くも", "り。きょうは体育の", "授業があった。"},
         {"九月十五日、くもり。", "きょうは体育の", "授業があった。"}},
        {"お母さんは夜勤なので、わたしはひとりで晩ごはんを食べた。", 220,
         {"お母さんは夜勤なので、", "わたしはひとりで晩ご", "はんを食べた。"},
         {"お母さんは夜勤なので、", "わたしはひとりで", "晩ごはんを食べた。"}},
    };
    measurer.SetLanguage(rt::TextLanguage::Japanese);
    for (const Case& row : cases)
        EXPECT_EQ(LineTexts(measurer.Layout(row.text, style, row.width)), row.anyTwoCharacters) << "no model yet";
    // The measurer has just laid out these very texts, so a layout remembered from before the
    // model was set would fail the second loop. It gets a copy of the model, leaving the shared
    // one alone.
    measurer.SetPhrases(rt::TextLanguage::Japanese, std::make_shared<const rt::PhraseModel>(ShippedModel()));
    for (const Case& row : cases)
        EXPECT_EQ(LineTexts(measurer.Layout(row.text, style, row.width)), row.betweenPhrases);
    // Each language has a model of its own: Chinese is not read by the Japanese one.
    measurer.SetLanguage(rt::TextLanguage::SimplifiedChinese);
    // Only the Japanese slot was filled, and switching the language must not carry that model
    // over.
    EXPECT_EQ(measurer.PhrasesOf(rt::TextLanguage::SimplifiedChinese), nullptr);
}

} // namespace
