#include <algorithm>
#include <array>
#include <string>

#include "game/Layout/LayoutTools.h"
#include "game/Layout/MenuParts.h"
#include "game/Layout/Palette.h"
#include "game/Layout/ScreenSizes.h"
#include "game/Layout/Screens.h"
#include "game/UI/FitText.h"
#include "game/UI/Panel/StoryPanel.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

// The story and chapter selection, over the title screen: a paper panel in the middle of the
// shaded title with either the column of story buttons or the scrolled list of one story's
// chapters. In a wide screen positions are pixels of the 1920x1080 screen, from its bottom-left
// corner; inside the panel, from the panel's bottom-left corner. A tall screen gets a sheet over
// all of it, with the same column and list, full width and a thumb's height a row.

namespace {

struct StoryArrangement {
    rt::Rect panel;
    float storyColumnTop;      // from the panel's bottom
    rt::Vec2 storyButtonSize;
    // Inside a story button: its short name at the left, in the accent colour, then its title.
    rt::Rect storyNumber;
    rt::Rect storyTitle;
    float storyNumberFontSize;
    float storyTitleFontSize;
    // The chapter list fills the panel below the heading; a chapter's label is its title and
    // the first words of its row, two lines at most in the longest language.
    rt::Rect chapterList;
    rt::Vec2 chapterButtonSize;
    float chapterFontSize;
    // A label longer than two lines at the layout's size shrinks, down to this.
    float smallestChapterFontSize;
    rt::Vec2 backButtonSize;
};

constexpr float kStoryButtonGap = 24;
constexpr float kChapterGap = 16;
constexpr float kChapterLabelInset = 48;
// Above and below the label, so that two lines stay inside the button's painted frame.
constexpr float kChapterLabelMargin = 12;

constexpr StoryArrangement kWide{
    .panel = {260, 110, 1400, 860},
    .storyColumnTop = 690,
    .storyButtonSize = {960, 96},
    .storyNumber = {40, 0, 230, 96},
    .storyTitle = {290, 0, 630, 96},
    .storyNumberFontSize = 32,
    .storyTitleFontSize = menu_parts::kCaptionFontSize,
    .chapterList = {80, 64, 1240, 640},
    .chapterButtonSize = {1120, 96},
    .chapterFontSize = 32,
    .smallestChapterFontSize = 22,
    .backButtonSize = {360, 96},
};

StoryArrangement For(const rt::ScreenShape& shape)
{
    StoryArrangement at = kWide;
    if (shape.IsPortrait()) {
        const float width = shape.size.x, height = shape.size.y;
        at.panel = {24, 24, width - 48, height - 48};
        at.storyColumnTop = at.panel.height - 220;
        at.storyButtonSize = {at.panel.width - 120, 132};
        at.storyNumber = {30, 0, 250, 132};
        at.storyTitle = {290, 0, at.storyButtonSize.x - 320, 132};
        at.storyTitleFontSize = menu_parts::CaptionSize(shape);
        at.chapterList = {48, 64, at.panel.width - 96, at.panel.height - 64 - 220};
        at.chapterButtonSize = {at.chapterList.width - 120, 132};
        at.backButtonSize = {480, 132};
    }
    // Two lines of a chapter's label at the phone's text size, inside the painted frame.
    if (shape.isSmall || shape.IsPortrait())
        at.chapterButtonSize.y = std::max(at.chapterButtonSize.y, 132.0f);
    at.storyNumberFontSize = sizes::Text(shape, at.storyNumberFontSize);
    at.chapterFontSize = sizes::Text(shape, at.chapterFontSize);
    at.smallestChapterFontSize = sizes::Text(shape, at.smallestChapterFontSize);
    return at;
}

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

rt::Button& AddStoryButton(rt::ScreenObject& column, const StoryCaption& caption)
{
    // As wide as the column, so it is centred on it; the stack places it vertically.
    rt::Button& button = menu_parts::AddFramedButton(column, caption.name, [](const rt::ScreenShape& shape) {
        const rt::Vec2 size = For(shape).storyButtonSize;
        return rt::Rect{0, 0, size.x, size.y};
    });
    rt::ScreenObject& object = button.Object();
    rt::Label& number = layout::AddInterfaceLabel(
        layout::Area(object, "Number", [](const rt::ScreenShape& shape) { return For(shape).storyNumber; }), caption.numberId,
        kWide.storyNumberFontSize, palette::Accent, rt::TextAlignment::Left);
    number.bold = true;
    layout::SizeText(number, [](const rt::ScreenShape& shape) { return For(shape).storyNumberFontSize; });
    rt::Label& title = layout::AddInterfaceLabel(
        layout::Area(object, "Title", [](const rt::ScreenShape& shape) { return For(shape).storyTitle; }), caption.titleId,
        kWide.storyTitleFontSize, palette::Ink, rt::TextAlignment::Left);
    layout::SizeText(title, [](const rt::ScreenShape& shape) { return For(shape).storyTitleFontSize; });
    return button;
}

void BuildStoryList(rt::ScreenObject& panel, StoryPanel& selection)
{
    rt::ScreenObject& list = layout::Fill(panel, "StoryList");
    selection.stotyButtonsParent = &list;
    menu_parts::AddHeading(list, "Heading", interface_text::ChooseStory);

    rt::ScreenObject& column = list.CreateChild("StoryButtons");
    layout::Arrange(column, [&column](const rt::ScreenShape& shape) {
        const StoryArrangement at = For(shape);
        column.SetRect({at.storyButtonSize.x, column.HasRect() ? column.Size().y : 0}, {0.5f, 1});
        column.SetLocalPosition({at.panel.width / 2, at.storyColumnTop, 0});
    });
    column.Add<rt::VerticalStack>().spacing = kStoryButtonGap;
    for (const StoryCaption& caption : kStories)
        selection.stories.push_back(&AddStoryButton(column, caption));
}

void BuildChapterButton(rt::ScreenObject& object)
{
    layout::Arrange(object, [&object](const rt::ScreenShape& shape) { object.SetRect(For(shape).chapterButtonSize, {0.5f, 0.5f}); });
    menu_parts::AddHoverTint(menu_parts::AddButtonFace(object));
    layout::AddTouchArea(object);
    rt::ScreenObject& label = layout::Area(object, "Label", [](const rt::ScreenShape& shape) {
        const rt::Vec2 size = For(shape).chapterButtonSize;
        return rt::Rect{kChapterLabelInset, kChapterLabelMargin, size.x - 2 * kChapterLabelInset, size.y - 2 * kChapterLabelMargin};
    });
    layout::AddLabel(label, "", kWide.chapterFontSize, palette::Ink, rt::TextAlignment::Left);
    FitText& fit = label.Add<FitText>();
    layout::Arrange(label, [&fit](const rt::ScreenShape& shape) {
        fit.largestFontSize = For(shape).chapterFontSize;
        fit.smallestFontSize = For(shape).smallestChapterFontSize;
    });
}

void BuildBackButton(rt::ScreenObject& object)
{
    layout::Arrange(object, [&object](const rt::ScreenShape& shape) { object.SetRect(For(shape).backButtonSize, {0.5f, 0.5f}); });
    menu_parts::AddHoverTint(menu_parts::AddButtonFace(object));
    layout::AddTouchArea(object);
    rt::Label& caption = layout::AddInterfaceLabel(layout::Fill(object, "Caption"), interface_text::Back,
                                                   menu_parts::kCaptionFontSize, palette::Ink);
    layout::SizeText(caption, menu_parts::CaptionSize);
}

void BuildChapterList(rt::ScreenObject& panel, StoryPanel& selection)
{
    menu_parts::ScrolledList list = menu_parts::AddScrolledList(
        panel, "ChapterList", [](const rt::ScreenShape& shape) { return For(shape).chapterList; }, kChapterGap);
    selection.scrollView = list.view;
    selection.chapterButtonsParent = list.content;

    // The heading belongs to the list, so it comes and goes with the chapter view.
    rt::ScreenObject& view = list.view->Object();
    rt::ScreenObject& headingArea = layout::Area(view, "HeadingArea", [](const rt::ScreenShape& shape) {
        const StoryArrangement at = For(shape);
        return rt::Rect{-at.chapterList.x, -at.chapterList.y, at.panel.width, at.panel.height};
    });
    menu_parts::AddHeading(headingArea, "Heading", interface_text::ChooseChapter);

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
    rt::ScreenObject& panel = menu_parts::AddPanel(screen, [](const rt::ScreenShape& shape) { return For(shape).panel; });

    BuildStoryList(panel, selection);
    BuildChapterList(panel, selection);
    selection.exitButton = &menu_parts::AddCloseButton(panel);
    layout::Name(*selection.exitButton, interface_text::Close);
    return screen;
}
