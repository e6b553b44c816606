#include "game/Layout/PlayScreen.h"

#include "game/Audio/AudioMgr.h"
#include "game/Audio/SelfVoicing.h"
#include "game/ContentKinds.h"
#include "game/DataPool.h"
#include "game/GameManager.h"
#include "game/LanguageMgr.h"
#include "game/Layout/LayoutTools.h"
#include "game/Layout/Palette.h"
#include "game/Layout/Screens.h"
#include "game/TableReader.h"
#include "game/TheatreMgr.h"
#include "game/Tool/DeepSeekChat.h"
#include "game/Tool/Timer_Tool.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/BackKey.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/widgets/Canvas.h"

namespace {

constexpr float kStartingMusicVolume = 0.8f;
constexpr float kStartingSoundVolume = 0.8f;

} // namespace

void SwitchOnSelfVoicingAtStart()
{
    if (SelfVoicing::I != nullptr)
        SelfVoicing::I->SwitchOnAtStart();
}

Managers BuildManagers(rt::ScreenObject& root)
{
    rt::ScreenObject& managers = root.CreateChild("Managers");
    auto& tableReader = managers.CreateChild("TableReader").Add<TableReader>();
    managers.CreateChild("GameManager").Add<GameManager>().tableReader = &tableReader;
    managers.CreateChild("DataPool").Add<DataPool>();
    managers.CreateChild("LanguageMgr").Add<LanguageMgr>();
    auto& screens = managers.CreateChild("UIManager").Add<UIManager>();
    managers.CreateChild("BackKey").Add<BackKey>();

    rt::ScreenObject& audio = managers.CreateChild("AudioMgr");
    auto& player = audio.Add<AudioMgr>();
    auto& music = audio.CreateChild("BGM").Add<rt::AudioChannel>();
    music.loop = true;
    music.SetVolume(kStartingMusicVolume);
    auto& sound = audio.CreateChild("Sound").Add<rt::AudioChannel>();
    sound.SetVolume(kStartingSoundVolume);
    player.bgmSource = &music;
    player.soundSource = &sound;
    if (rt::Resources* resources = root.GetScene().GetServices().resources)
        player.themeSong = resources->LoadAudio(content::kThemeSong);
    managers.CreateChild("SelfVoicing").Add<SelfVoicing>().switchedOnText = interface_text::SelfVoicingOn;

    auto& stage = managers.CreateChild("TheatreMgr").Add<TheatreMgr>();
    managers.CreateChild("Timer_Tool").Add<Timer_Tool>();
    managers.CreateChild("DeepSeekChat").Add<DeepSeekChat>();
    return {stage, screens};
}

namespace {

void BuildInterface(rt::ScreenObject& root, UIManager& screens)
{
    rt::ScreenObject& interface = root.CreateChild("Interface");
    layout::Arrange(interface, [&interface](const rt::ScreenShape& shape) { interface.SetRect(shape.size, {0, 0}); });
    interface.Add<rt::Canvas>().space = rt::Canvas::Space::Screen;

    // Later screens are drawn over earlier ones: the settings over the history, the black screen
    // over everything. Every screen is shown at load, so that the managers on it are created
    // before any start step; the screen manager hides all but the title in the first frame,
    // before anything is drawn.
    screens.MainUI = &BuildDialogueScreen(interface);
    screens.CardInfoPanel = &BuildCardInfoPanel(interface);
    screens.BeginPanel = &BuildTitleScreen(interface);
    screens.StoryPanel = &BuildStoryScreen(interface);
    screens.StoryBacktrackPanel = &BuildHistoryScreen(interface);
    screens.SettingPanel = &BuildSettingScreen(interface);
    screens.BlackScreenPanel = &BuildBlackScreen(interface);
}

} // namespace

std::string WindowTitle()
{
    return LanguageMgr::I->GetInterfaceText(interface_text::GameTitle);
}

std::string LanguageTag()
{
    switch (LanguageMgr::I->languageIndex) {
    case content::kSimplifiedChinese: return "zh-CN";
    case content::kTraditionalChinese: return "zh-TW";
    case content::kJapanese: return "ja";
    default: return "en";
    }
}

rt::Builder PlayScreenLayout()
{
    return [](rt::ScreenObject& root) {
        Managers managers = BuildManagers(root);
        BuildStage(root, managers.stage);
        BuildInterface(root, managers.screens);
        BuildReloadNotice(root);
    };
}
