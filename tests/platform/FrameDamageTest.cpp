// Which rectangles of the composed screen a frame redraws, from the items two frames draw: the
// pixels outside them must be the same in both frames, and a small change must stay small.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "platform/sdl/FrameDamage.h"

namespace {

using sdl::DrawnItem;
using sdl::PixelRect;

constexpr PixelRect kScreen{0, 0, 1920, 1080};
constexpr PixelRect kBackdrop = kScreen;
constexpr PixelRect kCard{100, 100, 200, 280};
constexpr PixelRect kCardMoved{700, 100, 200, 280};
constexpr PixelRect kGlyphs{400, 860, 300, 40};
constexpr PixelRect kMoreGlyphs{400, 860, 330, 40};
constexpr PixelRect kButton{1700, 40, 120, 60};

struct DamageCase {
    const char* name;
    std::vector<DrawnItem> before, after;
    // nullopt: the whole screen is drawn again.
    std::optional<std::vector<PixelRect>> redrawn;
    friend void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }
};

class FrameDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamage, RedrawsWhereTheItemsDrawnDiffer)
{
    const DamageCase& row = GetParam();
    auto redrawn = sdl::ChangedAreas(row.before, row.after, kScreen);
    ASSERT_EQ(redrawn.has_value(), row.redrawn.has_value());
    if (redrawn) {
        EXPECT_EQ(*redrawn, *row.redrawn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDamage,
    ::testing::Values(
        DamageCase{"NothingChanged", {{1, kBackdrop}, {2, kCard}}, {{1, kBackdrop}, {2, kCard}}, std::vector<PixelRect>{}},
        DamageCase{"ATypedGlyphRedrawsItsLineOnly",
                   {{1, kBackdrop}, {2, kCard}, {3, kGlyphs}, {4, kButton}},
                   {{1, kBackdrop}, {2, kCard}, {5, kMoreGlyphs}, {4, kButton}},
                   std::vector<PixelRect>{kMoreGlyphs}},
        DamageCase{"AMovingCardRedrawsWhereItWasAndWhereItIs",
                   {{1, kBackdrop}, {2, kCard}, {4, kButton}},
                   {{1, kBackdrop}, {6, kCardMoved}, {4, kButton}},
                   std::vector<PixelRect>{kCard, kCardMoved}},
        DamageCase{"AnItemGoneRedrawsWhereItWas", {{1, kBackdrop}, {2, kCard}, {4, kButton}},
                   {{1, kBackdrop}, {4, kButton}}, std::vector<PixelRect>{kCard}},
        DamageCase{"ItemsOffTheScreenChangeNothing", {{1, kBackdrop}, {8, PixelRect{-500, -500, 100, 100}}},
                   {{1, kBackdrop}, {9, PixelRect{2000, 1200, 100, 100}}}, std::vector<PixelRect>{}},
        DamageCase{"AFadeOfTheWholeScreenRedrawsItWhole", {{1, kBackdrop}, {2, kCard}}, {{10, kBackdrop}, {2, kCard}},
                   std::nullopt},
        DamageCase{"NearRectanglesAreDrawnAsOne", {{1, kBackdrop}, {2, PixelRect{100, 100, 50, 50}}, {3, PixelRect{160, 100, 50, 50}}},
                   {{1, kBackdrop}, {4, PixelRect{100, 100, 50, 50}}, {5, PixelRect{160, 100, 50, 50}}},
                   std::vector<PixelRect>{PixelRect{100, 100, 110, 50}}}),
    [](const auto& entry) { return std::string(entry.param.name); });

// The same two items drawn in the other order blend in the other order where they overlap.
TEST(FrameDamageOrder, TwoOverlappingItemsSwappedRedrawWhereTheyOverlap)
{
    constexpr PixelRect kOverlapping{200, 150, 200, 280};
    auto redrawn = sdl::ChangedAreas({{1, kBackdrop}, {2, kCard}, {3, kOverlapping}, {4, kButton}},
                                     {{1, kBackdrop}, {3, kOverlapping}, {2, kCard}, {4, kButton}}, kScreen);
    ASSERT_TRUE(redrawn);
    const PixelRect overlap = kCard.Intersection(kOverlapping);
    bool covered = false;
    for (const PixelRect& rect : *redrawn)
        covered = covered || rect.Intersection(overlap) == overlap;
    EXPECT_TRUE(covered);
}

TEST(FrameDamageBounds, ManyScatteredChangesAreJoinedIntoFewRectangles)
{
    std::vector<DrawnItem> before{{1, kBackdrop}}, after{{1, kBackdrop}};
    for (int index = 0; index < 40; ++index) {
        PixelRect spot{40 + (index % 8) * 230, 40 + (index / 8) * 200, 20, 20};
        before.push_back({uint64_t(100 + index), spot});
        after.push_back({uint64_t(200 + index), spot});
    }
    auto redrawn = sdl::ChangedAreas(before, after, kScreen);
    ASSERT_TRUE(redrawn);
    EXPECT_LE(redrawn->size(), 12u);
    // Every changed spot is inside one of them.
    for (size_t index = 1; index < after.size(); ++index) {
        bool covered = false;
        for (const PixelRect& rect : *redrawn)
            covered = covered || rect.Intersection(after[index].bounds) == after[index].bounds;
        EXPECT_TRUE(covered) << "spot " << index;
    }
}

} // namespace
