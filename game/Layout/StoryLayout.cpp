#include <array>
#include <string>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/MenuParts.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/UI/FitText.h"
#include "game/UI/Panel/StoryPanel.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

// The story and chapter selection, over the title screen: a paper panel in the middle of the
// shaded title with either the column of story buttons or the scrolled list of one story's
// chapters. Positions are pixels of the 1920x1080 screen, from its bottom-left corner; inside the
// panel, from the panel's bottom-left corner.

namespace {

constexpr rt::Rect kPanel{260, 110, 1400, 860};

// The story buttons stand in a stack, so that the stories not yet offered leave no holes.
constexpr float kStoryColumnTop = 690;
constexpr rt::Vec2 kStoryButtonSize{960, 96};
constexpr float kStoryButtonGap = 24;
// Inside a story button: its short name at the left, in the accent colour, then its title.
constexpr rt::Rect kStoryNumber{40, 0, 230, 96};
constexpr rt::Rect kStoryTitle{290, 0, 630, 96};
constexpr float kStoryNumberFontSize = 32;

struct StoryCaption {
    const char* name;
    int numberId;
    int titleId;
};
constexpr std::array<StoryCaption, 4> kStories{{
    {"StoryOne", interface_text::StoryOne, interface_text::ClassroomStoryTitle},
    {"StoryTwo", interface_text::StoryTwo, interface_text::HomeStoryTitle},
    {"StoryThree", interface_text::StoryThree, interface_text::DownstairsStoryTitle},
    {"ExtraStory", interface_text::ExtraStory, interface_text::ExtraStoryTitle},
}};

constexpr rt::Vec2 kCloseButton{kPanel.width - 128, kPanel.height - 128};

// The chapter list fills the panel below the heading; a chapter's label is its title and the
// first words of its row, two lines at most in the longest language.
constexpr rt::Rect kChapterList{80, 64, 1240, 640};
constexpr float kChapterGap = 16;
constexpr rt::Vec2 kChapterButtonSize{1120, 96};
constexpr float kChapterLabelInset = 48;
// Above and below the label, so that two lines stay inside the button's painted frame.
constexpr float kChapterLabelMargin = 12;
constexpr float kChapterFontSize = 32;
// A label longer than two lines at the layout's size shrinks, down to this.
constexpr float kSmallestChapterFontSize = 22;
constexpr rt::Vec2 kBackButtonSize{360, 96};

rt::Button& AddStoryButton(rt::ScreenObject& column, const StoryCaption& caption)
{
    rt::Button& button = menu_parts::AddFramedButton(column, caption.name, {0, 0, kStoryButtonSize.x, kStoryButtonSize.y});
    // As wide as the column, so it is centred on it; the stack places it vertically.
    rt::ScreenObject& object = button.Object();
    rt::Label& number = layout::AddInterfaceLabel(layout::Area(object, "Number", kStoryNumber), caption.numberId,
                                                  kStoryNumberFontSize, palette::Accent, rt::TextAlignment::Left);
    number.bold = true;
    layout::AddInterfaceLabel(layout::Area(object, "Title", kStoryTitle), caption.titleId, menu_parts::kCaptionFontSize,
                              palette::Ink, rt::TextAlignment::Left);
    return button;
}

void BuildStoryList(rt::ScreenObject& panel, StoryPanel& selection)
{
    rt::ScreenObject& list = layout::Fill(panel, "StoryList");
    selection.stotyButtonsParent = &list;
    menu_parts::AddHeading(list, "Heading", interface_text::ChooseStory);

    rt::ScreenObject& column = list.CreateChild("StoryButtons");
    column.SetRect({kStoryButtonSize.x, 0}, {0.5f, 1});
    column.SetLocalPosition({kPanel.width / 2, kStoryColumnTop, 0});
    column.Add<rt::VerticalStack>().spacing = kStoryButtonGap;
    for (const StoryCaption& caption : kStories)
        selection.stories.push_back(&AddStoryButton(column, caption));
}

void BuildChapterButton(rt::ScreenObject& object)
{
    object.SetRect(kChapterButtonSize, {0.5f, 0.5f});
    menu_parts::AddHoverTint(menu_parts::AddButtonFace(object));
    rt::ScreenObject& label =
        layout::Area(object, "Label",
                     {kChapterLabelInset, kChapterLabelMargin, kChapterButtonSize.x - 2 * kChapterLabelInset,
                      kChapterButtonSize.y - 2 * kChapterLabelMargin});
    layout::AddLabel(label, "", kChapterFontSize, palette::Ink, rt::TextAlignment::Left);
    FitText& fit = label.Add<FitText>();
    fit.largestFontSize = kChapterFontSize;
    fit.smallestFontSize = kSmallestChapterFontSize;
}

void BuildBackButton(rt::ScreenObject& object)
{
    object.SetRect(kBackButtonSize, {0.5f, 0.5f});
    menu_parts::AddHoverTint(menu_parts::AddButtonFace(object));
    layout::AddInterfaceLabel(layout::Fill(object, "Caption"), interface_text::Back, menu_parts::kCaptionFontSize, palette::Ink);
}

void BuildChapterList(rt::ScreenObject& panel, StoryPanel& selection)
{
    menu_parts::ScrolledList list = menu_parts::AddScrolledList(panel, "ChapterList", kChapterList, kChapterGap);
    selection.scrollView = list.view;
    selection.chapterButtonsParent = list.content;

    // The heading belongs to the list, so it comes and goes with the chapter view.
    rt::ScreenObject& view = list.view->Object();
    const rt::Rect wholePanel{-kChapterList.x, -kChapterList.y, kPanel.width, kPanel.height};
    menu_parts::AddHeading(layout::Area(view, "HeadingArea", wholePanel), "Heading", interface_text::ChooseChapter);

    // The templates stay outside the list: every rebuild empties it.
    rt::Scene& scene = panel.GetScene();
    selection.chapterButtonTemplate = &scene.CreateTemplate(view, "ChapterButtonTemplate", BuildChapterButton);
    selection.exitButtonTemplate = &scene.CreateTemplate(view, "BackButtonTemplate", BuildBackButton);
}

} // namespace

rt::ScreenObject& BuildStoryScreen(rt::ScreenObject& interface)
{
    rt::ScreenObject& screen = layout::Fill(interface, "StoryPanel");
    auto& selection = screen.Add<StoryPanel>();
    menu_parts::AddBackdrop(screen);
    rt::ScreenObject& panel = menu_parts::AddPanel(screen, kPanel);

    BuildStoryList(panel, selection);
    BuildChapterList(panel, selection);
    selection.exitButton = &menu_parts::AddRoundButton(panel, "Close", kCloseButton, "Sprite/UI/Close");
    layout::Name(*selection.exitButton, interface_text::Close);
    return screen;
}
