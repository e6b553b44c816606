// The title screen's note that progress will not be kept, drawn with the real fonts over the
// shipped title picture in every language: the words must stand clear of what the picture draws
// (the pencil on the open book), of the game's title and of the buttons, and on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "game/Layout/PlayScreen.h"
#include "game/UI/Panel/BeginPanel.h"
#include "game/UI/UIManager.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Platform.h"
#include "runtime/widgets/Button.h"

namespace {

using namespace sdl::test;

const std::filesystem::path kShippedContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
const std::filesystem::path kTitlePicture = kShippedContent / "_Project/Resources/Sprite/UI/TitleBackground.jpg";

// The pencil's yellow body (tools/pictures/desk.py, draw_pencil): no other colour of the title
// picture comes near it.
constexpr sdl::Rgba kPencilYellow{240, 196, 80, 255};

// A box of screen pixels, columns and rows from the top-left corner as the frame has them.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;   // inclusive; empty while right < left

    bool IsEmpty() const { return right < left || bottom < top; }
    void Add(int column, int row)
    {
        if (IsEmpty()) {
            *this = {column, row, column, row};
            return;
        }
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    bool Meets(const PixelBox& other) const
    {
        return !IsEmpty() && !other.IsEmpty() && left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
    friend std::ostream& operator<<(std::ostream& out, const PixelBox& box)
    {
        return out << "columns " << box.left << " to " << box.right << ", rows " << box.top << " to " << box.bottom;
    }
};

// The pixels of `picture` near `colour`, and how many there were.
std::pair<PixelBox, int> WhereColour(const sdl::PixelImage& picture, sdl::Rgba colour)
{
    PixelBox box;
    int count = 0;
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column)
            if (IsNear(picture.At(column, row), colour, 4)) {
                box.Add(column, row);
                ++count;
            }
    return {box, count};
}

// Where two frames of the same size differ.
PixelBox WhereTheyDiffer(const sdl::PixelImage& first, const sdl::PixelImage& second)
{
    PixelBox box;
    for (int row = 0; row < first.height; ++row)
        for (int column = 0; column < first.width; ++column)
            if (!IsNear(first.At(column, row), second.At(column, row), 8))
                box.Add(column, row);
    return box;
}

// An interface object's rectangle as a box of frame pixels (its world corners are screen
// pixels from the bottom-left, y up).
PixelBox BoxOf(const rt::ScreenObject& object, int frameHeight)
{
    auto corners = object.WorldCorners();
    return {static_cast<int>(corners[0].x), frameHeight - static_cast<int>(corners[2].y), static_cast<int>(corners[2].x) - 1,
            frameHeight - 1 - static_cast<int>(corners[0].y)};
}

struct LanguageCase {
    const char* name;
    rt::SystemLanguage language;
};

class TitleNote : public DrawingTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void TearDown() override { scene.reset(); }

    void Launch()
    {
        platform = std::make_unique<rt::Platform>(kShippedContent, GetParam().language);
        shipped = std::make_unique<rt::Resources>(kShippedContent / "_Project" / "Resources", log);
        scene = std::make_unique<rt::Scene>(rt::Services{&log, shipped.get(), &store, platform.get(), &frontend->Measurer()});
        scene->Load(PlayScreenLayout());
        for (int frame = 0; frame < 3; ++frame)
            scene->Step(1 / 60.f);
        title = UIManager::I->BeginPanel->FindInDescendants<BeginPanel>(true);
    }

    rt::MemoryKeyValueStore store;
    std::unique_ptr<rt::Platform> platform;
    std::unique_ptr<rt::Resources> shipped;
    BeginPanel* title = nullptr;
};

TEST_P(TitleNote, IsWrittenClearOfThePencilTheTitleAndTheButtons)
{
    auto picture = sdl::LoadPng(kTitlePicture);
    ASSERT_TRUE(picture) << picture.ErrorMessage();
    const auto [pencil, pencilPixels] = WhereColour(picture.Value(), kPencilYellow);
    ASSERT_GT(pencilPixels, 1000) << "the title picture has no pencil: the test must learn where it is now";

    Launch();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->progressNotKept, nullptr);
    // As the title shows it when progress cannot be kept.
    title->progressNotKept->Hide();
    scene->Step(1 / 60.f);
    const sdl::PixelImage without = DrawAgain();
    title->progressNotKept->Show();
    scene->Step(1 / 60.f);
    const sdl::PixelImage with = DrawAgain();
    ASSERT_EQ(with.width, picture.Value().width) << "the title picture fills the frame";

    const PixelBox note = WhereTheyDiffer(without, with);
    ASSERT_FALSE(note.IsEmpty()) << "the note is drawn";
    EXPECT_FALSE(note.Meets(pencil)) << "the note, at " << note << ", runs over the pencil, at " << pencil;
    EXPECT_GE(note.left, 0);
    EXPECT_GE(note.top, 0);
    EXPECT_LT(note.right, with.width);
    EXPECT_LT(note.bottom, with.height);

    const rt::ScreenObject* gameTitle = UIManager::I->BeginPanel->Find("Title");
    ASSERT_NE(gameTitle, nullptr);
    EXPECT_FALSE(note.Meets(BoxOf(*gameTitle, with.height))) << "the note, at " << note << ", runs into the game's title";
    for (const rt::Button* button : {title->continueBtn, title->start, title->story, title->setting, title->exit}) {
        ASSERT_NE(button, nullptr);
        const PixelBox area = BoxOf(button->Object(), with.height);
        EXPECT_FALSE(note.Meets(area)) << "the note, at " << note << ", runs into " << button->Object().Name() << " at " << area;
    }
}

const LanguageCase kLanguages[] = {
    {"SimplifiedChinese", rt::SystemLanguage::ChineseSimplified},
    {"TraditionalChinese", rt::SystemLanguage::ChineseTraditional},
    {"English", rt::SystemLanguage::English},
    {"Japanese", rt::SystemLanguage::Japanese},
};

INSTANTIATE_TEST_SUITE_P(Languages, TitleNote, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& row) { return std::string(row.param.name); });

} // namespace
