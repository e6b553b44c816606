#include "game/PlayScreenReload.h"

#include <algorithm>
#include <string_view>

#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/Layout/PlayScreen.h"
#include "game/TableReader.h"
#include "game/UI/ReloadNotice.h"
#include "game/UI/UIManager.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/ScreenObject.h"
#include "runtime/pointer/PointerRouter.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTableFolder = "Story";
constexpr std::string_view kPictureFolders[] = {"Sprite/Role", "Sprite/Place", "Sprite/Emoji", "Sprite/UI"};

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

bool IsPictureFile(const fs::path& file)
{
    const std::string extension = file.extension().string();
    return std::find(rt::Resources::kPictureExtensions.begin(), rt::Resources::kPictureExtensions.end(), extension) !=
           rt::Resources::kPictureExtensions.end();
}

// The table as start-up reads it, under the name its messages give the file.
rt::Status ReadTable(rt::Resources& resources, std::string_view path,
                     rt::Status (*read)(std::string_view text, std::string_view name))
{
    auto text = resources.LoadText(path);
    if (!text)
        return rt::Error{text.ErrorMessage()};
    std::string name(path);
    if (auto file = resources.Resolve(path, {".json", ".txt"}))
        name += file->extension().string();
    return read(*text, name);
}

rt::Status ReadStoryTable(std::string_view text, std::string_view name)
{
    if (auto table = TableReader::ReadTableRoot(text, name); !table)
        return rt::Error{table.ErrorMessage()};
    return rt::Ok{};
}

rt::Status ReadMultilingualTable(std::string_view text, std::string_view name)
{
    if (auto table = TableReader::ReadMultilingualismRoot(text, name); !table)
        return rt::Error{table.ErrorMessage()};
    return rt::Ok{};
}

std::string Describe(const StoryPlace& place)
{
    return "story " + std::to_string(place.story) + ", chapter " + std::to_string(place.chapter) + ", line " +
           std::to_string(place.line);
}

// The text of the line being typed, in the language chosen now.
std::string LineText()
{
    const Recorder& record = *DataPool::I->recorder;
    return LanguageMgr::I->GetStoryText(record.stotyIndex + 1, record.dialogueIndex);
}

} // namespace

SavedContent SavedContentOf(const std::vector<fs::path>& files, const fs::path& resourceRoot)
{
    SavedContent saved;
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(resourceRoot);
        const fs::path folder = relative.parent_path();
        const bool isPictureFolder = std::find(std::begin(kPictureFolders), std::end(kPictureFolders), relative.generic_string()) !=
                                     std::end(kPictureFolders);
        if (isPictureFolder) {
            saved.pictures.push_back(relative.generic_string());
            continue;
        }
        if (relative == fs::path(kTableFolder)) {
            saved.tables.push_back(std::string(TableReader::kStoryTable) + ".json");
            saved.tables.push_back(std::string(TableReader::kMultilingualTable) + ".json");
            continue;
        }
        const std::string name = relative.filename().string();
        if (folder == fs::path(kTableFolder)) {
            for (std::string_view table : {TableReader::kStoryTable, TableReader::kMultilingualTable})
                if (relative.generic_string() == std::string(table) + ".json")
                    saved.tables.push_back(relative.generic_string());
            continue;
        }
        const bool inPictureFolder = std::find(std::begin(kPictureFolders), std::end(kPictureFolders), folder.generic_string()) !=
                                     std::end(kPictureFolders);
        // Hidden files are editors' and file managers' own (.阿明.png.swp, .~lock).
        if (inPictureFolder && IsPictureFile(relative) && !name.starts_with("."))
            saved.pictures.push_back((folder / relative.stem()).generic_string());
    }
    return saved;
}

std::vector<fs::path> ReloadedFolders(const fs::path& resourceRoot)
{
    std::vector<fs::path> folders = {resourceRoot / kTableFolder};
    for (std::string_view folder : kPictureFolders)
        folders.push_back(resourceRoot / folder);
    return folders;
}

std::unique_ptr<rt::Scene> LoadPlayScreen(const rt::Services& services)
{
    auto scene = std::make_unique<rt::Scene>(services);
    rt::InstallPointerRouter(*scene);
    scene->Load(PlayScreenLayout());
    return scene;
}

rt::Status ReadTables(rt::Resources& resources)
{
    if (auto story = ReadTable(resources, TableReader::kStoryTable, &ReadStoryTable); !story)
        return story;
    return ReadTable(resources, TableReader::kMultilingualTable, &ReadMultilingualTable);
}

std::optional<StoryPlace> PlaceOnScreen()
{
    const UIManager& screens = *UIManager::I;
    const bool inStory = screens.MainUI->IsShownSelf() && !screens.BlackScreenPanel->IsShownSelf();
    const DataPool& data = *DataPool::I;
    const std::vector<Story>& lines = *data.currentStories;
    if (!inStory || lines.empty() || data.recorder == nullptr)
        return std::nullopt;
    const int row = std::clamp(data.recorder->dialogueIndex, 0, int(lines.size()) - 1);
    const std::vector<int> chapters = DataPool::ChapterRows(lines);
    // The chapter whose heading is the last one at or before the row; lines before the first
    // heading count as the first chapter's.
    auto after = std::upper_bound(chapters.begin(), chapters.end(), row);
    if (after == chapters.begin())
        return StoryPlace{data.GetCurrentStoryNumber(), 1, 1};
    const int chapter = int(after - chapters.begin());
    return StoryPlace{data.GetCurrentStoryNumber(), chapter, row - chapters[size_t(chapter - 1)] + 1};
}

bool IsTitleOnScreen()
{
    const UIManager& screens = *UIManager::I;
    return screens.BeginPanel->IsShownSelf() && !screens.BlackScreenPanel->IsShownSelf();
}

std::optional<StoryPlace> NearestPlace(const StoryPlace& place)
{
    const DataPool& data = *DataPool::I;
    auto story = data.Stories.find(place.story);
    if (story == data.Stories.end())
        return std::nullopt;
    const std::vector<Story>& lines = story->second;
    const std::vector<int> chapters = DataPool::ChapterRows(lines);
    if (chapters.empty())
        return std::nullopt;
    StoryPlace nearest = place;
    nearest.chapter = std::clamp(place.chapter, 1, int(chapters.size()));
    const int first = chapters[size_t(nearest.chapter - 1)];
    const int end = size_t(nearest.chapter) < chapters.size() ? chapters[size_t(nearest.chapter)] : int(lines.size());
    nearest.line = std::clamp(place.line, 1, end - first);
    return nearest;
}

ReloadOutcome ReloadPlayScreen(std::unique_ptr<rt::Scene>& scene, const SavedContent& saved, float frameSeconds)
{
    const rt::Services services = scene->GetServices();
    rt::Log& log = *services.log;
    std::vector<std::string> files = saved.tables;
    files.insert(files.end(), saved.pictures.begin(), saved.pictures.end());
    if (auto tables = ReadTables(*services.resources); !tables) {
        log.Error("Reload(): " + tables.ErrorMessage() + " (the game goes on as it was)");
        scene->FindFirst<ReloadNotice>()->Show(tables.ErrorMessage() + "\nThe game goes on as it was until the file reads again.");
        return ReloadOutcome::KeptAsItWas;
    }
    log.Info("Reload(): reading the content again after " + Joined(files) + " changed");

    const std::optional<StoryPlace> place = PlaceOnScreen();
    for (const std::string& picture : saved.pictures)
        services.resources->ForgetPictures(picture);

    // The old screen's managers let go of their instances before the new ones take them.
    scene.reset();
    scene = LoadPlayScreen(services);
    scene->Step(frameSeconds);
    if (services.platform->Failure())
        return ReloadOutcome::Reloaded;   // the file changed again under the reader; the program says so and ends

    if (!place) {
        log.Info("Reload(): on the title screen");
        return ReloadOutcome::Reloaded;
    }
    const std::optional<StoryPlace> target = NearestPlace(*place);
    if (!target) {
        log.Error("Reload(): story " + std::to_string(place->story) + " has no chapter any more; on the title screen");
        return ReloadOutcome::Reloaded;
    }
    if (auto warped = WarpTo(*scene, *target); !warped) {
        log.Error("Reload(): " + warped.ErrorMessage());
        return ReloadOutcome::Reloaded;
    }
    log.Info("Reload(): at " + Describe(*target) + (target->line != place->line || target->chapter != place->chapter
                                                        ? " (the nearest to " + Describe(*place) + ")"
                                                        : "") +
             ": " + LineText());
    return ReloadOutcome::Reloaded;
}

std::string UnwatchedNote(const std::vector<fs::path>& unwatched, const fs::path& resourceRoot)
{
    if (unwatched.empty())
        return "";
    std::vector<std::string> names;
    for (const fs::path& folder : unwatched)
        names.push_back(folder.lexically_relative(resourceRoot).generic_string());
    if (names.size() == 1)
        return names[0] + " is not watched (it was removed or moved): saves there are not seen until it is back.";
    return Joined(names) + " are not watched (they were removed or moved): saves there are not seen until they are back.";
}

bool FollowWatchReport(std::unique_ptr<rt::Scene>& scene, const WatchReport& report, const fs::path& resourceRoot, float frameSeconds)
{
    const SavedContent saved = SavedContentOf(report.saved, resourceRoot);
    if (!saved.IsEmpty())
        ReloadPlayScreen(scene, saved, frameSeconds);
    // A new play screen has a notice of its own, which has yet to hear of the folders.
    scene->FindFirst<ReloadNotice>()->ShowUnwatched(UnwatchedNote(report.unwatched, resourceRoot));
    return !saved.IsEmpty();
}
