// The resource folders themselves: the clip the title screen loads without a row, the pictures
// the screens draw without a row, and the pictures and clips that no row names, which the game
// never loads. Runs after the passes that look up what the rows name, since those lookups are
// what marks a file as named (and a file a row names has its faults said at that row).

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "authoring/LintContext.h"
#include "authoring/StoryLint.h"

namespace story_lint {

namespace {

struct ContentFolder {
    std::string_view path;
    std::string_view unnamedMessage;
};
constexpr ContentFolder kContentFolders[] = {
    {"Sprite/Role", "no role names this picture"},
    {"Sprite/Place", "no place names this picture"},
    {"Sprite/Emoji", "no emote names this picture"},
    {"Audio/BGM", "no music entry names this clip"},
    {"Audio/Sound", "no sound entry names this clip"},
};

void CheckThemeSong(LintContext& context)
{
    const std::set<std::filesystem::path> namedByRows = context.NamedFiles();
    ResourceLookup lookup = context.FindResource(content::kThemeSong, kAudioExtensions);
    std::string file(content::kThemeSong);
    if (lookup.refusal)
        context.report.AddError(file, "", "the title screen's theme song is refused: " + *lookup.refusal);
    else if (lookup.unusable)
        context.report.AddError(file, "", "the title screen's theme song cannot be read: " +
                                              context.RelativeName(lookup.unusable->file) + " " + lookup.unusable->reason);
    else if (!lookup.file)
        context.report.AddError(file, "", "the title screen's theme song does not exist (no " + ListOfExtensions(kAudioExtensions) + " file)");
    else if (!namedByRows.contains(lookup.file->lexically_normal()))
        if (auto refused = context.WhyClipIsRefused(*lookup.file, ContentFileCheck::ClipUse::Music))
            context.report.AddError(context.RelativeName(*lookup.file), "", "the title screen's theme song " + *refused);
}

// A picture the screens draw is there but not one the game takes. A missing one is drawn as a
// plain panel, as content without pictures of its own is.
void CheckScreenPictures(LintContext& context)
{
    for (const std::string& path : context.screenPictures) {
        ResourceLookup lookup = context.FindResource(path, kPictureExtensions);
        const std::string message = "the screens draw this picture, but it ";
        if (lookup.refusal)
            context.report.AddError(path, "", "the screens' picture is refused: " + *lookup.refusal);
        else if (lookup.unusable)
            context.report.AddError(context.RelativeName(lookup.unusable->file), "", message + lookup.unusable->reason);
        else if (lookup.file)
            if (auto refused = context.WhyPictureIsRefused(*lookup.file))
                context.report.AddError(context.RelativeName(*lookup.file), "", message + *refused);
    }
}

void CheckUnnamedFiles(LintContext& context, const ContentFolder& folder)
{
    const std::filesystem::path root = context.ResourceRoot().lexically_normal();
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(root / folder.path, error);
    if (error)
        return;   // no such folder: nothing in it goes unused
    std::vector<std::string> unnamed;
    for (const auto& entry : walk) {
        std::string name = entry.path().filename().string();
        // Editors and file managers leave hidden files beside the content.
        if (name.starts_with("."))
            continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        std::filesystem::path file = entry.path().lexically_normal();
        if (!context.NamedFiles().contains(file))
            unnamed.push_back(file.lexically_relative(root).generic_string());
    }
    std::sort(unnamed.begin(), unnamed.end());
    for (const std::string& file : unnamed)
        context.report.AddWarning(file, "", std::string(folder.unnamedMessage));
}

} // namespace

void CheckResourceFolders(LintContext& context)
{
    CheckThemeSong(context);
    CheckScreenPictures(context);
    // Without the story table nothing is known to be named.
    if (context.story == nullptr)
        return;
    for (const ContentFolder& folder : kContentFolders)
        CheckUnnamedFiles(context, folder);
}

} // namespace story_lint
