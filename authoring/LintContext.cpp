/*
 * Builds the lookups that the lint passes share, and answers their questions about table rows and
 * content files. The constructor indexes whichever tables it is given and walks each story once to
 * record which lines a group action takes along, so the tables must be complete before it runs.
 * After that the row lookups only read the indexes, while resource lookups also collect the files
 * they reach, and verdicts on pictures and clips are cached by path. The context holds pointers
 * and references to the tables, loader, file check and report, so all of them must outlive it.
 */
#include "authoring/LintContext.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "game/ContentArrays.h"
#include "game/DataPool.h"
#include "runtime/PictureHeader.h"
#include "runtime/Resources.h"
#include "runtime/text/Excerpt.h"

namespace story_lint {

// The registry's rule takes a whole line, so the name is put into an otherwise default one.
bool IsChapterRowName(std::string_view name)
{
    Story line;
    line.name = std::string(name);
    return DataPool::IsChapterRow(line);
}

std::string RowPlace(std::string_view array, size_t row, std::string_view member)
{
    std::string place = std::string(array) + "[" + std::to_string(row) + "]";
    if (!member.empty())
        place += "." + std::string(member);
    return place;
}

std::string Quoted(std::string_view text)
{
    return "\"" + rt::Excerpt(text, kLongestQuote) + "\"";
}

std::string ListOfExtensions(const std::vector<std::string>& extensions)
{
    std::string list;
    for (size_t index = 0; index < extensions.size(); ++index) {
        // With three extensions the second gets ", " and the third " or "; with two there is just
        // " or ", and a single one stands alone.
        if (index > 0)
            list += index + 1 == extensions.size() ? " or " : ", ";
        list += extensions[index];
    }
    return list;
}

GroupDirection ReadGroupDirection(std::string_view para)
{
    GroupDirection direction;
    size_t separator = para.find(kGroupSeparator);
    // Without a separator the position is npos and substr takes the whole text, so a bare keyword
    // still counts as a group, with no count field.
    std::string_view keyword = para.substr(0, separator);
    direction.isGroup = keyword == kTogetherEnter || keyword == kTogetherLeave;
    if (!direction.isGroup || separator == std::string_view::npos)
        return direction;

    // Skipping one character relies on a separator of length one. After a keyword, "_3_x" gives
    // the count field "3" and sets hasFieldsAfterCount; "_" alone gives an empty field, so
    // hasCountField is true while count stays empty.
    std::string_view rest = para.substr(separator + 1);
    size_t next = rest.find(kGroupSeparator);
    std::string_view field = rest.substr(0, next);
    direction.hasCountField = true;
    direction.countField = std::string(field);
    direction.hasFieldsAfterCount = next != std::string_view::npos;
    // Digits only: the stage reads the whole field as a decimal number, and a sign would make
    // "一起进入_-1" look like a count to a reader of the table.
    bool digits = !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
    int count = 0;
    if (digits) {
        // Digits too large for an int, such as 99999999999, fail here: count stays empty, but
        // countField still holds the text.
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), count);
        if (error == std::errc{} && end == field.data() + field.size())
            direction.count = count;
    }
    return direction;
}

LintContext::LintContext(const TableReader::TableRoot* storyTable, std::string storyFileName,
                         const TableReader::MultilingualismRoot* languageTable, std::string languageFileName,
                         rt::Resources& resourceLoader, ContentFileCheck& files, LintReport& findings)
    : story(storyTable), languages(languageTable), storyFile(std::move(storyFileName)),
      languageFile(std::move(languageFileName)), report(findings), resources(resourceLoader), fileCheck(files)
{
    // Empty titles are left out, as otherwise a row with an empty name would pass for a chapter
    // title.
    if (languages != nullptr)
        for (const auto& row : languages->Chapter)
            for (const std::string* title : {&row.SimChinese, &row.TraChinese, &row.English, &row.Japanese})
                if (!title->empty())
                    chapterTitles.insert(*title);
    if (story != nullptr)
        IndexStoryTable();
}

void LintContext::IndexStoryTable()
{
    // emplace keeps the first row of a name, as the registry's lookups find the first.
    for (size_t row = 0; row < story->Role.size(); ++row)
        roles.emplace(story->Role[row].name, row);
    for (size_t row = 0; row < story->Place.size(); ++row)
        places.emplace(story->Place[row].name, row);
    for (size_t row = 0; row < story->Emoji.size(); ++row)
        emotes.emplace(story->Emoji[row].name, row);
    for (size_t row = 0; row < story->BGM.size(); ++row)
        music.emplace(story->BGM[row].abbreviation, row);
    for (size_t row = 0; row < story->Sound.size(); ++row)
        sounds.emplace(story->Sound[row].abbreviation, row);

    // Each script points at the table's own vector of lines instead of copying it, so the table
    // must not change while the context is in use.
    for (const content::StoryArray& array : content::kStoryArrays) {
        StoryScript script;
        script.array = array.name;
        script.lines = &(story->*array.lines);
        WalkStory(script);
        // Lines taken along by a group are included, and so are empty fields: asking for an empty
        // text gives true once some line leaves that field empty.
        for (const auto& line : *script.lines) {
            lineNames.insert(line.name);
            lineEmotions.insert(line.emotion);
            lineMusic.insert(line.bgm);
            lineSounds.insert(line.sound);
        }
        stories.push_back(std::move(script));
    }
}

void LintContext::WalkStory(StoryScript& script) const
{
    const auto& lines = *script.lines;
    script.actedOnBy.assign(lines.size(), std::nullopt);
    script.groupSize.assign(lines.size(), 0);
    // Only shown lines carry out their group action: the lines a group takes along are acted on
    // by name and action alone, so a group direction on one of them is never read.
    for (size_t line = 0; line < lines.size();) {
        GroupDirection group = ReadGroupDirection(lines[line].para);
        // The loop condition keeps line below the size, so this cannot wrap below zero, not even
        // for an empty story.
        size_t following = lines.size() - 1 - line;
        // The count was read from digits alone, so it is never negative and the cast keeps its
        // value.
        size_t taken = group.count ? std::min(size_t(*group.count), following) : 0;
        script.groupSize[line] = taken;
        for (size_t step = 1; step <= taken; ++step)
            script.actedOnBy[line + step] = line;
        line += taken + 1;
    }
}

std::optional<size_t> LintContext::Find(const Index& index, std::string_view key)
{
    // The map's transparent comparison lets a string_view be looked up without building a string.
    // Row 0 is a valid result, so callers must test the optional and not the number.
    auto found = index.find(key);
    if (found == index.end())
        return std::nullopt;
    return found->second;
}

ResourceLookup LintContext::FindResource(std::string_view path, const std::vector<std::string>& extensions)
{
    rt::Resources::Lookup found = resources.Find(path, extensions);
    ResourceLookup lookup{found.file, std::nullopt, found.unusable};
    if (found.refusal) {
        // Only the text after the marker is kept, as the finding already names the path; a refusal
        // without the marker is passed on whole.
        constexpr std::string_view marker = "refused: ";
        size_t reason = found.refusal->find(marker);
        lookup.refusal = reason == std::string::npos ? *found.refusal : found.refusal->substr(reason + marker.size());
    }
    // Paths are normalized so that "a/./b.png" and "a/b.png" are remembered as one file. An
    // unusable file is remembered too, since a name did lead to it.
    if (lookup.file)
        namedFiles.insert(lookup.file->lexically_normal());
    if (lookup.unusable)
        namedFiles.insert(lookup.unusable->file.lexically_normal());
    return lookup;
}

const std::filesystem::path& LintContext::ResourceRoot() const
{
    return resources.Root();
}

std::string LintContext::RelativeName(const std::filesystem::path& file) const
{
    // Works on the text of the paths without touching the disk, and gives forward slashes on every
    // platform.
    return file.lexically_normal().lexically_relative(ResourceRoot().lexically_normal()).generic_string();
}

std::optional<std::string> LintContext::WhyPictureIsRefused(const std::filesystem::path& file)
{
    // An empty verdict means the file is not refused, so isNew, not the value, tells whether it
    // has been asked about before.
    auto [verdict, isNew] = pictureVerdicts.try_emplace(file.lexically_normal());
    if (isNew) {
        // The header first, as the decoder reads it first: the bound holds whichever check is given.
        if (auto header = rt::CheckPictureFile(file); !header)
            verdict->second = header.ErrorMessage();
        else
            verdict->second = fileCheck.WhyPictureIsRefused(file);
    }
    return verdict->second;
}

std::optional<std::string> LintContext::WhyClipIsRefused(const std::filesystem::path& file, ContentFileCheck::ClipUse use)
{
    // The use is part of the key because one clip can be asked about for different uses, each with
    // its own verdict.
    auto [verdict, isNew] = clipVerdicts.try_emplace({file.lexically_normal(), use});
    if (isNew)
        verdict->second = fileCheck.WhyClipIsRefused(file, use);
    return verdict->second;
}

} // namespace story_lint
