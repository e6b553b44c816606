// The shared lookups over the content: the column a language index selects, and the line the
// player stands on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ContentKinds.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace {

struct ColumnCase {
    const char* name;
    int languageIndex;
    const char* expected;   // nullptr: no column
};

class LanguageColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(LanguageColumn, IsTheOneTheLanguageIndexSelectsOrNone)
{
    rt::Log log;
    rt::Scene scene(rt::Services{&log});
    LanguageMgr* languages = nullptr;
    scene.Load([&](rt::ScreenObject& root) { languages = &root.CreateChild("LanguageMgr").Add<LanguageMgr>(); });
    const Language row{7, "简体", "繁體", "English", "日本語"};

    languages->languageIndex = GetParam().languageIndex;
    const std::string* column = languages->FindColumn(row);

    if (GetParam().expected == nullptr) {
        EXPECT_EQ(column, nullptr);
    } else {
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(*column, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Indexes, LanguageColumn,
                         ::testing::Values(ColumnCase{"zero", 0, nullptr},
                                           ColumnCase{"simplified", content::kSimplifiedChinese, "简体"},
                                           ColumnCase{"traditional", content::kTraditionalChinese, "繁體"},
                                           ColumnCase{"english", content::kEnglish, "English"},
                                           ColumnCase{"japanese", content::kJapanese, "日本語"},
                                           ColumnCase{"past_the_last", content::kLastLanguage + 1, nullptr}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ContentKinds, ChineseIsEitherScriptOfIt)
{
    EXPECT_TRUE(content::IsChinese(content::kSimplifiedChinese));
    EXPECT_TRUE(content::IsChinese(content::kTraditionalChinese));
    EXPECT_FALSE(content::IsChinese(content::kEnglish));
    EXPECT_FALSE(content::IsChinese(content::kJapanese));
    EXPECT_FALSE(content::IsChinese(0));
}

TEST(CurrentLine, IsTheSelectedStorysLineAtTheLineIndexOrNone)
{
    rt::Log log;
    rt::MemoryKeyValueStore store;
    rt::Scene scene(rt::Services{&log, nullptr, &store});
    DataPool* pool = nullptr;
    scene.Load([&](rt::ScreenObject& root) { pool = &root.CreateChild("DataPool").Add<DataPool>(); });
    ASSERT_NE(pool->CurrentRecord(), nullptr);
    EXPECT_EQ(pool->CurrentLine(), nullptr) << "no story is selected";

    Story first;
    first.info = "first";
    Story second;
    second.info = "second";
    pool->Stories[2] = {first, second};
    pool->SelectStory(2);

    const std::vector<std::pair<int, const char*>> cases = {{0, "first"}, {1, "second"}, {2, nullptr}, {-1, nullptr}};
    for (const auto& [index, expected] : cases) {
        pool->CurrentRecord()->dialogueIndex = index;
        const Story* line = pool->CurrentLine();
        if (expected == nullptr) {
            EXPECT_EQ(line, nullptr) << index;
        } else {
            ASSERT_NE(line, nullptr) << index;
            EXPECT_EQ(line->info, expected);
            EXPECT_EQ(line, &pool->Stories[2][size_t(index)]) << "the registry's own record, not a copy";
        }
    }
}

} // namespace
