// The entries of the story table that lines name: roles and places (the cards), emotes, music
// and sounds. Each must be nameable, unique where the registry keeps one per name, translated
// where the player shows its name, and backed by the picture or clip it names.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "authoring/LintContext.h"
#include "game/ContentArrays.h"
#include "runtime/Resources.h"

namespace story_lint {

namespace {

using KeySet = std::set<std::string, std::less<>>;

// Collects the SimChinese text of each row, the key by which the checks below look for a
// translation. Duplicate keys collapse into one here; CheckKeys of the language table lint reports
// them.
KeySet KeysOf(const std::vector<TableReader::LanguageStruct>& rows)
{
    KeySet keys;
    for (const auto& row : rows)
        keys.insert(row.SimChinese);
    return keys;
}

// Reports at most one error per icon, because each branch presumes that the earlier ones did not
// apply: the file is dereferenced for WhyPictureIsRefused only after the branch for a missing file
// has been ruled out.
void CheckPicture(LintContext& context, const std::string& place, std::string_view folder, const std::string& icon)
{
    if (icon.empty()) {
        context.report.AddError(context.storyFile, place, "no picture is named (the icon is empty)");
        return;
    }
    // The icon is given without an extension; the lookup gets the list of those a picture may
    // have.
    std::string path = std::string(folder) + icon;
    ResourceLookup lookup = context.FindResource(path, kPictureExtensions);
    if (lookup.refusal) {
        context.report.AddError(context.storyFile, place, "the picture " + Quoted(path) + " leaves the resource folder: " + *lookup.refusal);
    } else if (lookup.unusable) {
        context.report.AddError(context.storyFile, place,
                                "the picture " + Quoted(path) + " cannot be read: " + context.RelativeName(lookup.unusable->file) +
                                    " " + lookup.unusable->reason);
    } else if (!lookup.file) {
        context.report.AddError(context.storyFile, place,
                                "the picture " + Quoted(path) + " does not exist (no " + ListOfExtensions(kPictureExtensions) + " file)");
    } else if (auto refused = context.WhyPictureIsRefused(*lookup.file)) {
        context.report.AddError(context.storyFile, place, context.RelativeName(*lookup.file) + " " + *refused);
    }
}

// Follows the same order of tests as CheckPicture, with the audio extensions. The use is handed on
// to WhyClipIsRefused, so a file can be judged differently as music and as a sound.
void CheckClip(LintContext& context, const std::string& place, std::string_view folder, const std::string& clip,
               ContentFileCheck::ClipUse use)
{
    if (clip.empty()) {
        context.report.AddError(context.storyFile, place, "no clip is named (the clip's name is empty)");
        return;
    }
    std::string path = std::string(folder) + clip;
    ResourceLookup lookup = context.FindResource(path, kAudioExtensions);
    if (lookup.refusal)
        context.report.AddError(context.storyFile, place, "the clip " + Quoted(path) + " leaves the resource folder: " + *lookup.refusal);
    else if (lookup.unusable)
        context.report.AddError(context.storyFile, place,
                                "the clip " + Quoted(path) + " cannot be read: " + context.RelativeName(lookup.unusable->file) + " " +
                                    lookup.unusable->reason);
    else if (!lookup.file)
        context.report.AddError(context.storyFile, place,
                                "the clip " + Quoted(path) + " does not exist (no " + ListOfExtensions(kAudioExtensions) + " file)");
    else if (auto refused = context.WhyClipIsRefused(*lookup.file, use))
        context.report.AddError(context.storyFile, place, context.RelativeName(*lookup.file) + " " + *refused);
}

// Roles and places share one row shape and one name space: the registry keeps one card kind per name.
struct CardKind {
    std::string_view array;         // "Role"
    std::string_view noun;          // "role"
    std::string_view folder;        // "Sprite/Role/"
    std::string_view nameArray;     // "RoleName"
    std::string_view infoArray;     // "RoleInfo"
    // Null when there is no language table. CheckCards tests names alone before it dereferences
    // both pointers, so names and infos have to be null together or set together.
    const std::vector<TableReader::LanguageStruct>* names;
    const std::vector<TableReader::LanguageStruct>* infos;
};

template <typename CardRow>
void CheckCards(LintContext& context, const CardKind& kind, const std::vector<CardRow>& rows,
                std::map<std::string, std::string, std::less<>>& firstCardPlaces)
{
    // Both sets stay empty without a language table, so each lookup in them below is guarded by a
    // null test; otherwise every card would be reported as untranslated.
    KeySet nameKeys, infoKeys;
    if (kind.names != nullptr) {
        nameKeys = KeysOf(*kind.names);
        infoKeys = KeysOf(*kind.infos);
    }
    const std::string of = " of " + context.languageFile;
    for (size_t row = 0; row < rows.size(); ++row) {
        const CardRow& card = rows[row];
        const std::string namePlace = RowPlace(kind.array, row, "name");
        if (card.name.empty()) {
            context.report.AddError(context.storyFile, namePlace, "a " + std::string(kind.noun) + " needs a name: lines name its card by it");
        } else {
            // emplace leaves an existing entry alone, so the map keeps the first place of a name.
            // As the map is shared by both calls, a "Place" row named like an earlier "Role" row
            // is reported at the place and points back to the role.
            auto [first, isFirst] = firstCardPlaces.emplace(card.name, RowPlace(kind.array, row));
            if (!isFirst)
                context.report.AddError(context.storyFile, namePlace,
                                        Quoted(card.name) + " is also the name of " + first->second +
                                            "; a card's name must be unique across \"Role\" and \"Place\"");
            // Only one of the two chapter errors is given: a name that already counts as a chapter
            // row by its first character is not also compared with the titles.
            if (IsChapterRowName(card.name))
                context.report.AddError(context.storyFile, namePlace,
                                        Quoted(card.name) + " begins with 第, so every line naming it counts as a chapter row");
            else if (context.IsChapterTitle(card.name))
                context.report.AddError(context.storyFile, namePlace,
                                        Quoted(card.name) + " is also a chapter title, so lines naming it are shown as chapter rows");
            if (kind.names != nullptr && !nameKeys.contains(card.name))
                context.report.AddError(context.storyFile, namePlace,
                                        Quoted(card.name) + " has no row in " + Quoted(kind.nameArray) + of);
            // Limited to the first card of a name, so an unused name held by two cards gives one
            // warning beside the error for the duplicate.
            if (isFirst && !context.IsNamedByLine(card.name))
                context.report.AddWarning(context.storyFile, namePlace,
                                          "no line names the " + std::string(kind.noun) + " " + Quoted(card.name));
        }
        // Stands outside the test of the name, so a card without a name still has its picture and
        // info checked in the same run.
        CheckPicture(context, RowPlace(kind.array, row, "icon"), kind.folder, card.icon);
        // An empty info is allowed and needs no translation; one that is given must be a key of
        // the info array.
        if (kind.infos != nullptr && !card.info.empty() && !infoKeys.contains(card.info))
            context.report.AddError(context.storyFile, RowPlace(kind.array, row, "info"),
                                    Quoted(card.info) + " has no row in " + Quoted(kind.infoArray) + of);
    }
}

// Each row gets at most one warning about its name, the first that applies: empty, duplicate,
// unused. The missing translation and the picture are checked apart from that chain.
void CheckEmotes(LintContext& context)
{
    const auto& rows = context.story->Emoji;
    KeySet keys;
    if (context.languages != nullptr)
        keys = KeysOf(context.languages->Emoji);
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::string& name = rows[row].name;
        const std::string place = RowPlace("Emoji", row, "name");
        // Dereferenced without a test, which relies on FindEmote finding every name that stands in
        // the table, the empty one included. A result other than row means an earlier row holds
        // the same name.
        size_t first = *context.FindEmote(name);
        if (name.empty())
            context.report.AddWarning(context.storyFile, place, "an emote without a name cannot be shown: \"\" hides the emote");
        else if (first != row)
            context.report.AddWarning(context.storyFile, place,
                                      Quoted(name) + " is also the name of " + RowPlace("Emoji", first) + "; lines show the first");
        else if (!context.IsEmotionOfLine(name))
            context.report.AddWarning(context.storyFile, place, "no line shows the emote " + Quoted(name));
        // Asked once per name, at its first row, so duplicates do not repeat the error. The null
        // test matters because keys is empty without a language table.
        if (context.languages != nullptr && !name.empty() && first == row && !keys.contains(name))
            context.report.AddError(context.storyFile, place, Quoted(name) + " has no row in \"Emoji\" of " + context.languageFile);
        CheckPicture(context, RowPlace("Emoji", row, "icon"), "Sprite/Emoji/", rows[row].icon);
    }
}

// Music and sounds: lines name them by abbreviation.
template <typename AudioRow, typename FindFirst, typename IsUsed>
void CheckAudio(LintContext& context, const std::vector<AudioRow>& rows, std::string_view array, std::string_view noun,
                std::string_view clipMember, std::string_view folder, std::string AudioRow::*clip, FindFirst findFirst,
                IsUsed isUsed)
{
    // Music and sounds differ here in three ways that hang on this flag: the wording for an empty
    // abbreviation, the reserved "停", which is an ordinary abbreviation for a sound, and the use
    // its clip is checked for.
    const bool isMusic = array == "BGM";
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::string& abbreviation = rows[row].abbreviation;
        const std::string place = RowPlace(array, row, "abbreviation");
        // As in CheckEmotes, the search is expected to succeed because the abbreviation comes from
        // a row of the searched table. If rows 1 and 4 share one, row 4 gets first = 1 and the
        // warning, while row 1 goes on to the test for use.
        size_t first = *findFirst(abbreviation);
        if (abbreviation.empty())
            context.report.AddWarning(context.storyFile, place,
                                      std::string("an empty abbreviation cannot be named by a line (\"\" means ") +
                                          (isMusic ? "no change of music)" : "no sound)"));
        else if (isMusic && abbreviation == kStopMusic)
            context.report.AddWarning(context.storyFile, place, "\"停\" cannot be named by a line (\"停\" fades the music out)");
        else if (first != row)
            context.report.AddWarning(context.storyFile, place,
                                      Quoted(abbreviation) + " is also the abbreviation of " + RowPlace(array, first) +
                                          "; lines play the first");
        else if (!isUsed(abbreviation))
            context.report.AddWarning(context.storyFile, place,
                                      "no line plays the " + std::string(noun) + " " + Quoted(abbreviation));
        // clip is a pointer to member, which lets one function read bgm from a music row and sound
        // from a sound row. The clip is checked even when the abbreviation drew a warning.
        CheckClip(context, RowPlace(array, row, clipMember), folder, rows[row].*clip,
                  isMusic ? ContentFileCheck::ClipUse::Music : ContentFileCheck::ClipUse::Sound);
    }
}

} // namespace

// Without a story table there is nothing to check. Without a language table the entries are still
// checked, and only the tests for translations fall away.
void CheckEntries(LintContext& context)
{
    if (context.story == nullptr)
        return;
    const TableReader::MultilingualismRoot* languages = context.languages;
    // One map for both calls of CheckCards, since roles and places share their names. Roles go
    // first, so a clash between the two kinds is reported at the place.
    std::map<std::string, std::string, std::less<>> firstCardPlaces;
    // The names and infos pointers are both chosen by the same test of languages, which keeps them
    // null or set together as CheckCards needs.
    CheckCards(context,
               CardKind{"Role", "role", "Sprite/Role/", content::CardTextArrayName(content::kRoleNameText), content::CardTextArrayName(content::kRoleInfoText), languages ? &languages->RoleName : nullptr,
                        languages ? &languages->RoleInfo : nullptr},
               context.story->Role, firstCardPlaces);
    CheckCards(context,
               CardKind{"Place", "place", "Sprite/Place/", content::CardTextArrayName(content::kPlaceNameText), content::CardTextArrayName(content::kPlaceInfoText), languages ? &languages->PlaceName : nullptr,
                        languages ? &languages->PlaceInfo : nullptr},
               context.story->Place, firstCardPlaces);
    CheckEmotes(context);
    CheckAudio(
        context, context.story->BGM, "BGM", "music", "bgm", "Audio/BGM/", &TableReader::BGMStruct::bgm,
        [&](std::string_view key) { return context.FindMusic(key); }, [&](std::string_view key) { return context.IsMusicOfLine(key); });
    CheckAudio(
        context, context.story->Sound, "Sound", "sound", "sound", "Audio/Sound/", &TableReader::SoundStruct::sound,
        [&](std::string_view key) { return context.FindSound(key); }, [&](std::string_view key) { return context.IsSoundOfLine(key); });
}

} // namespace story_lint
