// The shipped pictures carry no words: every card of the first story writes its own name on
// itself from the multilingual table, in the language the player reads, and writes it again the
// moment the settings change the language; the essay page and the title screen's open book are
// written over by labels of the interface rows, in the language too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/support/MenusWorld.h"
#include "game/Layout/Palette.h"
#include "game/Model/Card.h"

namespace {

using namespace menus_test;

// Line 1 brings in the classroom, line 2 brings in 我 and 小雨 together; on line 5 小雨 speaks.
constexpr int kBothPupilsEntered = 5;

bool AdvanceTo(MenusWorld& world, int index)
{
    rt::Button* box = MainUI::I->dialogueBackground->Object().Get<rt::Button>();
    for (int frame = 0; frame < 60 * 120 && world.Record().dialogueIndex < index; ++frame) {
        if (MainUI::I->IsReleaseClickDialogueLimit()) {
            if (!world.Click(box))
                return false;
        } else {
            world.Step();
        }
    }
    return world.Record().dialogueIndex >= index;
}

Card* CardOnTable(const std::string& name)
{
    for (Card* card : TheatreMgr::I->GetAllCards())
        if (card->name == name)
            return card;
    return nullptr;
}

std::string NameOn(const std::string& card)
{
    Card* found = CardOnTable(card);
    return found != nullptr && found->nameLabel != nullptr ? found->nameLabel->text : "(no card or no label)";
}

struct LanguageCase {
    const char* language;
    int rightClicks;   // presses of the settings' language arrow from Simplified Chinese
    std::string narrator;
    std::string friendName;
    std::string classroom;
};

const LanguageCase kLanguages[] = {
    {"TraditionalChinese", 1, "我", "小雨", "教室"},
    {"English", 2, "Me", "Xiaoyu", "Classroom"},
    {"Japanese", 3, "わたし", "シャオユー", "教室"},
};

class ShippedCardNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.Launch();
        ASSERT_TRUE(world.Click(world.Title().start));
        world.Step(kBeginTransitionFrames);
        ASSERT_TRUE(AdvanceTo(world, kBothPupilsEntered));
        world.Step(90);   // the cards have arrived
        ASSERT_NE(CardOnTable("我"), nullptr);
        ASSERT_NE(CardOnTable("教室"), nullptr);
    }

    MenusWorld world{Content::Shipped};
};

TEST_F(ShippedCardNames, RoleAndPlaceCardsCarryTheirNameOnThemselvesInTheCurrentLanguage)
{
    EXPECT_EQ(NameOn("我"), "我");
    EXPECT_EQ(NameOn("小雨"), "小雨");
    EXPECT_EQ(NameOn("教室"), "教室");
    for (const char* name : {"我", "教室"}) {
        Card* card = CardOnTable(name);
        // Part of the card: it moves, rises and is lit with it.
        EXPECT_TRUE(card->nameLabel->Object().IsDescendantOf(card->Object())) << name;
        EXPECT_TRUE(card->nameLabel->Object().IsShownInHierarchy()) << name;
        EXPECT_EQ(card->nameLabel->text, card->NameText()) << "the same name the card's info panel shows";
    }
}

TEST_F(ShippedCardNames, TheNamesFollowEveryLanguageChosenInTheSettingsAtOnce)
{
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_TRUE(world.Click(world.History().settingBtn));
    int clicks = 0;
    for (const LanguageCase& row : kLanguages) {
        while (clicks < row.rightClicks) {
            // Click() presses in one frame and releases in the next: the labels must have
            // followed by the end of that frame, while the settings are still open.
            ASSERT_TRUE(world.Click(world.Settings().languageRight));
            ++clicks;
        }
        EXPECT_EQ(NameOn("我"), row.narrator) << row.language;
        EXPECT_EQ(NameOn("小雨"), row.friendName) << row.language;
        EXPECT_EQ(NameOn("教室"), row.classroom) << row.language;
    }
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
}

TEST_F(ShippedCardNames, ACardThatEntersAfterAChangeOfLanguageIsWrittenInTheNewOne)
{
    ASSERT_TRUE(world.Click(MainUI::I->memoryBtn));
    ASSERT_TRUE(world.Click(world.History().settingBtn));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().exitButton));
    ASSERT_TRUE(world.Click(world.History().exitButton));

    Card* newcomer = TheatreMgr::I->GenerateCard("王老师");
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->nameLabel->text, "Ms. Wang") << "written when the card is made, before its first frame";
}

std::vector<std::string> TextsBelow(const rt::ScreenObject& object)
{
    std::vector<std::string> texts;
    for (const rt::Label* label : object.FindAllInDescendants<rt::Label>(true))
        texts.push_back(label->text);
    return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& wanted)
{
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

TEST(ShippedPictureWords, TheEssayPageIsWrittenInTheLanguageWhenItOpens)
{
    MenusWorld world(Content::Shipped);
    world.Launch();
    ASSERT_TRUE(world.Click(world.Title().start));
    world.Step(kBeginTransitionFrames);
    LanguageMgr::I->languageIndex = kEnglish;

    MainUI::I->ShowEssayImage();
    world.Step();

    std::vector<std::string> page = TextsBelow(MainUI::I->essayImage->Object());
    for (const char* words : {"Composition", "Class", "Grade 3, Class 2", "Name", "Lin Duoduo", "The People Around Me"})
        EXPECT_TRUE(Holds(page, words)) << words << " is not on the page";
    EXPECT_TRUE(Holds(page, LanguageMgr::I->GetInterfaceText(interface_text::EssayOpening)));
    EXPECT_TRUE(LanguageMgr::I->GetInterfaceText(interface_text::EssayFullText)
                    .find(LanguageMgr::I->GetInterfaceText(interface_text::EssayOpening)) != std::string::npos)
        << "the page opens the essay the read button shows in full";
}

TEST(ShippedPictureWords, TheBookOnTheTitleDeskCarriesTheEssaysTitleInTheLanguage)
{
    MenusWorld world(Content::Shipped);
    world.Launch();
    world.Step();
    const rt::ScreenObject* book = UIManager::I->BeginPanel->Find("Background/BookTitle");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(MenusWorld::LabelText(*book), "我身边的人");

    ASSERT_TRUE(world.Click(world.Title().setting));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().languageRight));
    ASSERT_TRUE(world.Click(world.Settings().exitButton));
    EXPECT_EQ(MenusWorld::LabelText(*book), "わたしのまわりの人");
}

} // namespace
