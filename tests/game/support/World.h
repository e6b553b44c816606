#pragma once

// A play screen over real services, stepped at 1/60 s a frame: a fixture content folder (or the
// shipped content), a log captured in memory, an in-memory key-value store (or one the test
// opens), a platform with the system language the test names, and a scene whose layout is made
// of the real play screen's builders (game/Layout/). A world picks the parts its tests need;
// every screen it does not pick is a plain object that the screen manager only shows and hides.
//
//     World world;
//     world.content.AddRole("阿明");              // optional: the fixture before it is written
//     world.Load(Parts{.stage = true, .dialogueScreen = true});
//     world.Step();                              // first frame: start-up, the title is up
//
// A test stands in one of the worlds made from this one (StartUpWorld.h, TheatreWorld.h,
// DialogueWorld.h, MenusWorld.h, TitleWorld.h), each with the content its cases are about.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/Audio/AudioMgr.h"
#include "game/DataPool.h"
#include "game/GameManager.h"
#include "game/LanguageMgr.h"
#include "game/Layout/LayoutTools.h"
#include "game/Layout/PlayScreen.h"
#include "game/Layout/Screens.h"
#include "game/TableReader.h"
#include "game/TheatreMgr.h"
#include "game/Tool/DeepSeekChat.h"
#include "game/Tool/Timer_Tool.h"
#include "game/UI/Panel/MainUI.h"
#include "game/UI/UIManager.h"
#include "runtime/AudioChannel.h"
#include "runtime/Input.h"
#include "runtime/SqliteKeyValueStore.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/TemporaryFolder.h"
#include "runtime/pointer/PointerHitTest.h"
#include "runtime/pointer/PointerRouter.h"
#include "runtime/text/TextMeasurer.h"
#include "runtime/widgets/Button.h"
#include "runtime/widgets/Canvas.h"
#include "tests/game/support/Content.h"
#include "tests/game/support/RecordingSpeech.h"

namespace game_test {

inline constexpr float kFrame = 1 / 60.f;

inline const std::filesystem::path kShippedContent = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "data";
inline const std::filesystem::path kShippedResources = kShippedContent / "_Project" / "Resources";

struct WorldOptions {
    rt::SystemLanguage language = rt::SystemLanguage::ChineseSimplified;
    // The test's own store; an in-memory one otherwise.
    rt::KeyValueStore* store = nullptr;
    // Progress saved in a real SQLite file there instead, as the game saves it.
    std::filesystem::path saveFile = {};
    // The content shipped with the game instead of the fixture folder.
    bool shippedContent = false;
    // Text measured by the fixed-width measurer: a CJK character is one font size wide, a line
    // 1.2 font sizes high. Without it labels are never measured.
    bool measureText = true;
    // Presses and the pointer leaving objects reach them through the router, as in the game.
    bool routePointer = true;
};

// The real builders a world's layout is made of, beside the managers; an interface screen not
// picked is a plain object.
struct Parts {
    bool stage = false;            // BuildStage: camera, light, table, card templates
    bool dialogueScreen = false;   // BuildDialogueScreen and BuildCardInfoPanel
    bool title = false;            // BuildTitleScreen
    bool menus = false;            // BuildStoryScreen, BuildHistoryScreen, BuildSettingScreen
    bool blackScreen = false;      // BuildBlackScreen
    // A world's own dialogue screen, with no card description panel, in place of the real ones.
    std::function<rt::ScreenObject&(rt::ScreenObject& interface)> ownDialogueScreen = {};
};

// A save file in a fresh temporary folder, for launches that read what an earlier one saved.
struct SaveFolder {
    rt::test::TemporaryFolder saveFolder;
    std::filesystem::path saveFile = saveFolder.Path() / "progress.sqlite3";
};

class World {
public:
    explicit World(WorldOptions options = {})
        : resources(options.shippedContent ? kShippedResources : folder.Path(), Captured(log, capture)),
          savedStore(OpenSavedStore(options.saveFile, log)),
          store(options.store ? *options.store : savedStore ? static_cast<rt::KeyValueStore&>(*savedStore) : memoryStore),
          platform(options.shippedContent ? kShippedContent : folder.Path(), options.language),
          m_shippedContent(options.shippedContent)
    {
        scene = std::make_unique<rt::Scene>(rt::Services{&log, &resources, &store, &platform, options.measureText ? &measurer : nullptr, &speech});
        if (options.routePointer)
            router = &rt::InstallPointerRouter(*scene);
    }
    virtual ~World() { scene.reset(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Loading
    // Writes the fixture content into the folder now; a later change of `content` is not seen.
    // Files the test writes or removes after this stay as it left them.
    void WriteContent()
    {
        if (!m_shippedContent)
            content.WriteTo(folder);
        m_contentWritten = true;
    }
    // Writes the fixture content unless that was done, and loads the layout: the managers, then
    // `build` below the root.
    void Load(const rt::Builder& build)
    {
        if (!m_contentWritten)
            WriteContent();
        scene->Load([this, &build](rt::ScreenObject& root) {
            m_managers.emplace(BuildManagers(root));
            FindManagers(root);
            build(root);
        });
    }
    // The managers and the picked parts of the real play screen.
    void Load(const Parts& parts) { Load([this, parts](rt::ScreenObject& root) { BuildParts(root, parts); }); }
    // The whole play screen as the game loads it.
    void LoadPlayScreen()
    {
        if (!m_contentWritten)
            WriteContent();
        scene->Load([this](rt::ScreenObject& root) {
            PlayScreenLayout()(root);
            FindManagers(root);
        });
    }
    void RemoveResource(const std::string& relative) { std::filesystem::remove(folder.Path() / relative); }

    // --- Frames
    void Step(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (restWhenQuiet)
                scene->StepOrRest(kFrame);
            else
                scene->Step(kFrame);
        }
    }
    // A step that can change nothing only advances the clock, as the programs' loops take it.
    bool restWhenQuiet = false;

    // Steps until the condition holds; false if `limit` frames pass first.
    template <typename Condition>
    bool StepUntil(Condition condition, int limit)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition())
                return true;
            Step();
        }
        return false;
    }

    // --- The pointer, as a player moves and presses it
    void MovePointerTo(rt::Vec2 position)
    {
        scene->GetInput().SetPointerPosition(position);
        Step();
    }
    // Down in one frame, up in the next, at `position`.
    void PressAndRelease(rt::Vec2 position)
    {
        rt::Input& input = scene->GetInput();
        input.SetPointerPosition(position);
        input.PressPointer(rt::PointerButton::Left);
        Step();
        input.ReleasePointer(rt::PointerButton::Left);
        Step();
    }
    // Presses a button (or a toggle) with the pointer at its centre. False, with nothing pressed,
    // when something else is under the pointer there (the widget is hidden or covered).
    bool Click(const rt::Behaviour* widget)
    {
        if (widget == nullptr)
            return false;
        const rt::ScreenObject& object = widget->Object();
        rt::Rect rect = object.LocalRect();
        rt::Vec2 centre = ScreenPoint(object, {rect.x + rect.width / 2, rect.y + rect.height / 2});
        rt::ScreenObject* hit = rt::HitTest(*scene, centre);
        if (hit == nullptr || (hit != &object && !hit->IsDescendantOf(object)))
            return false;
        PressAndRelease(centre);
        return true;
    }

    // --- The dialogue screen
    // Shows the dialogue screen, prepared and started on the chosen story and chapter, as the
    // end of the begin transition does.
    void StartDialogueScreen(int storyIndex, int chapterIndex)
    {
        Record().stotyIndex = storyIndex;
        Record().chapterIndex = chapterIndex;
        uiManager->MainUI->Show();
        mainUI->OnStart();
        mainUI->StartStory();
    }
    // Presents line `index` of the current story through the line player.
    void ShowLine(int index)
    {
        Record().dialogueIndex = index;
        theatreMgr->Show();
    }
    // Steps until the typewriter has released the click; the frames it took, or -1 past `limit`.
    int StepUntilReleased(int limit = 60 * 30)
    {
        for (int frames = 0; frames <= limit; ++frames) {
            if (mainUI->IsReleaseClickDialogueLimit())
                return frames;
            Step();
        }
        return -1;
    }
    rt::AudioChannel& Music() const { return *audioMgr->bgmSource; }
    rt::AudioChannel& Sounds() const { return *audioMgr->soundSource; }
    rt::Button& DialogueBox() const { return *mainUI->dialogueBackground->Object().Get<rt::Button>(); }

    // --- Reading
    Recorder& Record() const { return *dataPool->recorder; }
    int DialogueIndex() const { return Record().dialogueIndex; }
    std::vector<std::string> ErrorLines() const { return capture->ErrorLines(); }
    std::vector<std::string> LinesStartingWith(std::string_view prefix) const { return capture->LinesStartingWith(prefix); }

    // Where a point of an interface object's rectangle stands on the screen: in the interface
    // canvas a world position is a screen position.
    static rt::Vec2 ScreenPoint(const rt::ScreenObject& object, rt::Vec2 local)
    {
        rt::Vec3 world = object.WorldMatrix().TransformPoint({local.x, local.y, 0});
        return {world.x, world.y};
    }
    static rt::Vec2 Centre(const rt::ScreenObject& object)
    {
        auto corners = object.WorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    FixtureContent content = FixtureContent::Empty();
    rt::test::TemporaryFolder folder;
    rt::Log log;
    std::shared_ptr<rt::CaptureSink> capture = std::make_shared<rt::CaptureSink>();
    rt::Resources resources;
    rt::MemoryKeyValueStore memoryStore;
    std::unique_ptr<rt::SqliteKeyValueStore> savedStore;
    rt::KeyValueStore& store;
    rt::Platform platform;
    rt::FixedWidthTextMeasurer measurer;
    // What the game hands to the voice; nothing unless reading aloud is switched on.
    RecordingSpeech speech;
    std::unique_ptr<rt::Scene> scene;
    rt::PointerRouter* router = nullptr;

    // --- What the layout built
    TableReader* tableReader = nullptr;
    GameManager* gameManager = nullptr;
    DataPool* dataPool = nullptr;
    LanguageMgr* languageMgr = nullptr;
    UIManager* uiManager = nullptr;
    AudioMgr* audioMgr = nullptr;
    TheatreMgr* theatreMgr = nullptr;
    Timer_Tool* timerTool = nullptr;
    DeepSeekChat* deepSeekChat = nullptr;
    MainUI* mainUI = nullptr;   // once a dialogue screen is built

protected:
    // The interface canvas over the logical screen, as the play screen has it.
    static rt::ScreenObject& BuildInterfaceCanvas(rt::ScreenObject& root)
    {
        rt::ScreenObject& interface = root.CreateChild("Interface");
        layout::Arrange(interface, [&interface](const rt::ScreenShape& shape) { interface.SetRect(shape.size, {0, 0}); });
        interface.Add<rt::Canvas>().space = rt::Canvas::Space::Screen;
        return interface;
    }

    // In the play screen's order: later screens are drawn, and hit, over earlier ones.
    void BuildParts(rt::ScreenObject& root, const Parts& parts)
    {
        if (parts.stage)
            BuildStage(root, m_managers->stage);
        rt::ScreenObject& interface = BuildInterfaceCanvas(root);
        auto pick = [&interface](bool picked, const std::function<rt::ScreenObject&(rt::ScreenObject&)>& build,
                                 const char* name) -> rt::ScreenObject* { return picked ? &build(interface) : &layout::Fill(interface, name); };
        if (parts.ownDialogueScreen)
            uiManager->MainUI = &parts.ownDialogueScreen(interface);
        else
            uiManager->MainUI = pick(parts.dialogueScreen, BuildDialogueScreen, "MainUI");
        mainUI = uiManager->MainUI->Get<MainUI>();
        uiManager->CardInfoPanel = pick(parts.dialogueScreen && !parts.ownDialogueScreen, BuildCardInfoPanel, "CardInfoPanel");
        uiManager->BeginPanel = pick(parts.title, BuildTitleScreen, "BeginPanel");
        uiManager->StoryPanel = pick(parts.menus, BuildStoryScreen, "StoryPanel");
        uiManager->StoryBacktrackPanel = pick(parts.menus, BuildHistoryScreen, "StoryBacktrackPanel");
        uiManager->SettingPanel = pick(parts.menus, BuildSettingScreen, "SettingPanel");
        uiManager->BlackScreenPanel = pick(parts.blackScreen, BuildBlackScreen, "BlackScreenPanel");
    }

private:
    // Attaches the capture before any service is made, so that it hears every line they write,
    // the save file's from opening it on.
    static rt::Log& Captured(rt::Log& log, const std::shared_ptr<rt::CaptureSink>& capture)
    {
        log.AddSink(capture);
        return log;
    }
    static std::unique_ptr<rt::SqliteKeyValueStore> OpenSavedStore(const std::filesystem::path& file, rt::Log& log)
    {
        if (file.empty())
            return nullptr;
        auto opened = rt::SqliteKeyValueStore::Open(file, log);
        if (!opened)
            throw std::runtime_error("the test's save file cannot be opened: " + opened.ErrorMessage());
        return std::move(opened).Value();
    }

    template <typename Manager>
    static Manager* FindManager(rt::ScreenObject& root, std::string_view name)
    {
        rt::ScreenObject* object = root.Find("Managers/" + std::string(name));
        return object != nullptr ? object->Get<Manager>() : nullptr;
    }
    void FindManagers(rt::ScreenObject& root)
    {
        tableReader = FindManager<TableReader>(root, "TableReader");
        gameManager = FindManager<GameManager>(root, "GameManager");
        dataPool = FindManager<DataPool>(root, "DataPool");
        languageMgr = FindManager<LanguageMgr>(root, "LanguageMgr");
        uiManager = FindManager<UIManager>(root, "UIManager");
        audioMgr = FindManager<AudioMgr>(root, "AudioMgr");
        theatreMgr = FindManager<TheatreMgr>(root, "TheatreMgr");
        timerTool = FindManager<Timer_Tool>(root, "Timer_Tool");
        deepSeekChat = FindManager<DeepSeekChat>(root, "DeepSeekChat");
        if (uiManager != nullptr && uiManager->MainUI != nullptr)
            mainUI = uiManager->MainUI->Get<MainUI>();
    }

    bool m_shippedContent;
    bool m_contentWritten = false;
    // What the real builder made, for the parts that take their manager from it.
    std::optional<Managers> m_managers;
};

} // namespace game_test
