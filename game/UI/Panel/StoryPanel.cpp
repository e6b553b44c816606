#include "game/UI/Panel/StoryPanel.h"

#include <string>
#include <vector>

#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/UI/UIManager.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Label.h"
#include "runtime/widgets/ScrollView.h"
#include "runtime/widgets/VerticalStack.h"

namespace {

// Story buttons from this position on (the extra story) are offered whatever the progress.
constexpr size_t kAlwaysOfferedFrom = 3;

void SetShown(rt::ScreenObject* object, bool shown)
{
    if (object != nullptr)
        object->SetShown(shown);
}

// A copy has its button at its root, and the label it shows on it or below it.
rt::Button* ButtonOf(const rt::ScreenObject& copy)
{
    return copy.Get<rt::Button>();
}

rt::Label* LabelOf(const rt::ScreenObject& copy)
{
    return copy.FindInDescendants<rt::Label>(true);
}

} // namespace

void StoryPanel::EnableStep()
{
    ShowStories();
}

void StoryPanel::StartStep()
{
    if (exitButton != nullptr)
        exitButton->onClick.AddListener([this] { OnClick_Exit(); });
    for (size_t position = 0; position < stories.size(); ++position)
        if (stories[position] != nullptr)
            stories[position]->onClick.AddListener([this, position] { OnClick_IntoStory(int(position)); });
}

void StoryPanel::ShowStories()
{
    OnClick_ExitStory();
    const Recorder* record = DataPool::I->recorder.get();
    const int storyProcess = record != nullptr ? record->storyProcess : 0;
    for (size_t position = 0; position < stories.size(); ++position) {
        if (stories[position] == nullptr)
            continue;
        // Each completed main story opens the next one.
        bool offered = position >= kAlwaysOfferedFrom || int(position) < storyProcess;
        stories[position]->Object().SetShown(offered);
    }
    // A stack lays its children out in its per-frame step, which a screen just shown gets only
    // from its next frame on: close the gaps of the stories not offered before this frame is drawn.
    for (rt::Button* button : stories)
        if (button != nullptr && button->Object().Parent() != nullptr)
            if (auto* stack = button->Object().Parent()->Get<rt::VerticalStack>()) {
                stack->Relayout();
                break;
            }
}

void StoryPanel::OnClick_IntoStory(int storyIndex)
{
    SetShown(stotyButtonsParent, false);
    SetShown(chapterButtonsParent, true);
    if (scrollView != nullptr) {
        scrollView->Object().Show();
        scrollView->SetVerticalNormalizedPosition(1);
    }
    const size_t storyCount = DataPool::I->Stories.size();
    GetLog().Info("OnClick_IntoStory() DataPool.I.Stories.Count: " + std::to_string(storyCount));

    // The labels come from the script as it is now, in the language of this moment.
    const int storyNumber = storyIndex + 1;
    std::vector<std::string> labels;
    auto story = DataPool::I->Stories.find(storyNumber);
    if (story != DataPool::I->Stories.end()) {
        const std::vector<Story>& lines = story->second;
        for (size_t position = 0; position < lines.size(); ++position)
            if (DataPool::IsChapterRow(lines[position]))
                labels.push_back(LanguageMgr::I->GetChapterText(lines[position].name) + "   " +
                                 LanguageMgr::I->GetStoryText(storyNumber, int(position)));
    }

    if (chapterButtonsParent == nullptr)
        return;
    // The buttons of an earlier visit, back button included, go at the end of the frame.
    for (rt::ScreenObject* child : chapterButtonsParent->Children())
        child->Destroy();

    if (chapterButtonTemplate != nullptr)
        for (size_t chapter = 0; chapter < labels.size(); ++chapter) {
            rt::ScreenObject& copy = GetScene().Copy(*chapterButtonTemplate, *chapterButtonsParent);
            if (rt::Label* label = LabelOf(copy))
                label->text = labels[chapter];
            if (rt::Button* button = ButtonOf(copy))
                button->onClick.AddListener([this, storyIndex, chapter] { IntoGame(storyIndex, int(chapter)); });
        }
    if (exitButtonTemplate != nullptr) {
        rt::ScreenObject& back = GetScene().Copy(*exitButtonTemplate, *chapterButtonsParent);
        if (rt::Button* button = ButtonOf(back))
            button->onClick.AddListener([this] { OnClick_ExitStory(); });
    }
    // The list shown for the first time gets its per-frame layout only from the next frame on;
    // the new buttons are placed, from the top, before this frame is drawn.
    if (scrollView != nullptr)
        scrollView->UpdateLayout();
}

void StoryPanel::IntoGame(int storyIndex, int chapterIndex)
{
    GetLog().Info("IntoGame() storyIndex: " + std::to_string(storyIndex));
    GetLog().Info("IntoGame() chapterIndex: " + std::to_string(chapterIndex));
    // In memory only: the record is saved when the story reaches its chapter row.
    if (DataPool::I->recorder != nullptr) {
        DataPool::I->recorder->stotyIndex = storyIndex;
        DataPool::I->recorder->chapterIndex = chapterIndex;
    }
    UIManager::I->OnIntoGame_BlackScreen();
}

void StoryPanel::OnClick_ExitStory()
{
    SetShown(stotyButtonsParent, true);
    SetShown(chapterButtonsParent, false);
    if (scrollView != nullptr)
        scrollView->Object().Hide();
}

void StoryPanel::OnClick_Exit()
{
    Object().Hide();
}
