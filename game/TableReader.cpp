#include "game/TableReader.h"

#include "game/ContentArrays.h"

#include <filesystem>
#include <utility>

#include "game/ContentKinds.h"
#include "game/DataPool.h"
#include "game/LanguageMgr.h"
#include "game/TableJson.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/Scene.h"
#include "runtime/text/Excerpt.h"

namespace {

using table_json::Row;
using table_json::TableWalk;

// Roles, places and emotes share one row shape.
template <typename CardRow>
CardRow ReadCardRow(const Row& row)
{
    // Braced initialisation reads the members left to right, so a row's faults come in table
    // order and the first of them is the one the game stops at.
    return CardRow{row.Integer("id"), row.Text("name"), row.Text("icon"), row.Text("info")};
}

TableReader::BGMStruct ReadBGMRow(const Row& row)
{
    return {row.Integer("id"), row.Text("abbreviation"), row.Text("name"), row.Text("bgm"), row.Text("info")};
}

TableReader::SoundStruct ReadSoundRow(const Row& row)
{
    return {row.Integer("id"), row.Text("abbreviation"), row.Text("name"), row.Text("sound"), row.Text("info")};
}

TableReader::StoryStruct ReadStoryRow(const Row& row)
{
    return {row.Integer("id"),     row.Text("bgm"),     row.Text("sound"), row.Text("name"),
            row.Text("action"),    row.Text("emotion"), row.Text("info"),  row.Text("para")};
}

TableReader::LanguageStruct ReadLanguageRow(const Row& row)
{
    return {row.Integer("id"), row.Text("SimChinese"), row.Text("TraChinese"), row.Text("English"), row.Text("Japanese")};
}

Story MakeStory(const TableReader::StoryStruct& row)
{
    return Story{row.id, row.bgm, row.sound, row.name, row.action, row.emotion, row.info, row.para};
}

Language MakeLanguage(const TableReader::LanguageStruct& row)
{
    return Language{row.id, row.SimChinese, row.TraChinese, row.English, row.Japanese};
}

void AppendLanguages(std::vector<Language>& list, const std::vector<TableReader::LanguageStruct>& rows)
{
    for (const auto& row : rows)
        list.push_back(MakeLanguage(row));
}

} // namespace

// --- Reading

table_json::TableReading<TableReader::TableRoot> TableReader::ReadStoryTable(std::string_view text, std::string_view resourceName)
{
    return table_json::ReadTable<TableRoot>(text, resourceName, [](TableWalk& walk) {
        TableRoot table;
        table.Role = walk.Rows<RoleStruct>("Role", ReadCardRow<RoleStruct>);
        table.Place = walk.Rows<PlaceStruct>("Place", ReadCardRow<PlaceStruct>);
        table.Emoji = walk.Rows<EmojiStruct>("Emoji", ReadCardRow<EmojiStruct>);
        table.BGM = walk.Rows<BGMStruct>("BGM", ReadBGMRow);
        table.Sound = walk.Rows<SoundStruct>("Sound", ReadSoundRow);
        for (const content::StoryArray& array : content::kStoryArrays)
            table.*array.lines = walk.Rows<StoryStruct>(array.name, ReadStoryRow);
        return table;
    });
}

table_json::TableReading<TableReader::MultilingualismRoot> TableReader::ReadMultilingualTable(std::string_view text,
                                                                                             std::string_view resourceName)
{
    return table_json::ReadTable<MultilingualismRoot>(text, resourceName, [](TableWalk& walk) {
        MultilingualismRoot table;
        table.Interface = walk.Rows<LanguageStruct>("Interface", ReadLanguageRow);
        table.Chapter = walk.Rows<LanguageStruct>("Chapter", ReadLanguageRow);
        table.Emoji = walk.Rows<LanguageStruct>("Emoji", ReadLanguageRow);
        for (const content::CardTextArray& array : content::kCardTextArrays)
            table.*array.texts = walk.Rows<LanguageStruct>(array.name, ReadLanguageRow);
        for (const content::StoryArray& array : content::kStoryArrays)
            table.*array.texts = walk.Rows<LanguageStruct>(array.name, ReadLanguageRow);
        return table;
    });
}

rt::Result<TableReader::TableRoot> TableReader::ReadTableRoot(std::string_view text, std::string_view resourceName)
{
    return table_json::FirstFaultOrTable(ReadStoryTable(text, resourceName));
}

rt::Result<TableReader::MultilingualismRoot> TableReader::ReadMultilingualismRoot(std::string_view text,
                                                                                 std::string_view resourceName)
{
    return table_json::FirstFaultOrTable(ReadMultilingualTable(text, resourceName));
}

// --- Loading

rt::Result<TableReader::TableText> TableReader::LoadTableText(std::string_view path)
{
    rt::Resources* resources = GetScene().GetServices().resources;
    if (resources == nullptr)
        return rt::Error{std::string(path) + ": the play screen has no resource loader to read it with"};
    auto text = resources->LoadText(path);
    if (!text)
        return rt::Error{text.ErrorMessage()};
    // Messages name the file the author edits, extension included.
    std::string name(path);
    if (auto file = resources->Resolve(path, {".json", ".txt"}); file && !std::filesystem::path(path).has_extension())
        name += file->extension().string();
    return TableText{std::move(name), std::move(text.Value())};
}

void TableReader::RecordFailure(std::string message)
{
    // The first fault stops start-up; a later one would only be a consequence of it.
    if (!failure)
        failure = std::move(message);
}

void TableReader::OnStart()
{
    DataPool* pool = DataPool::I;
    if (pool == nullptr) {
        RecordFailure(std::string(kStoryTable) + ": the play screen has no DataPool to load it into");
        return;
    }
    auto text = LoadTableText(kStoryTable);
    if (!text) {
        RecordFailure(text.ErrorMessage());
        return;
    }
    auto table = ReadTableRoot(text->text, text->name);
    if (!table) {
        RecordFailure(table.ErrorMessage());
        return;
    }
    Table = std::move(table.Value());

    rt::Resources& resources = *GetScene().GetServices().resources;
    for (const RoleStruct& o : Table.Role) {
        RoleData data;
        data.id = o.id;
        data.name = o.name;
        data.icon = resources.LoadPicture("Sprite/Role/" + o.icon);
        GetLog().Info("o.icon:  " + rt::Excerpt(o.icon));
        data.info = o.info;
        pool->AllCards.emplace(o.name, content::kRoleCardKind);
        pool->RoleCards.push_back(std::move(data));
    }
    for (const PlaceStruct& o : Table.Place) {
        PlaceData data;
        data.id = o.id;
        data.name = o.name;
        data.icon = resources.LoadPicture("Sprite/Place/" + o.icon);
        data.info = o.info;
        pool->AllCards.emplace(o.name, content::kPlaceCardKind);
        pool->PlaceCards.push_back(std::move(data));
    }
    for (const EmojiStruct& o : Table.Emoji) {
        EmojiData data;
        data.id = o.id;
        data.name = o.name;
        data.icon = resources.LoadPicture("Sprite/Emoji/" + o.icon);
        data.info = o.info;
        pool->EmojiCards.push_back(std::move(data));
    }
    for (const BGMStruct& o : Table.BGM) {
        BGM data;
        data.id = o.id;
        data.abbreviation = o.abbreviation;
        data.name = o.name;
        data.bgm = resources.LoadAudio("Audio/BGM/" + o.bgm);
        data.info = o.info;
        pool->BGMs.push_back(std::move(data));
    }
    for (const SoundStruct& o : Table.Sound) {
        Sound data;
        data.id = o.id;
        data.abbreviation = o.abbreviation;
        data.name = o.name;
        data.sound = resources.LoadAudio("Audio/Sound/" + o.sound);
        data.info = o.info;
        pool->Sounds.push_back(std::move(data));
    }
    OnStart_Story();
}

void TableReader::OnStart_Story()
{
    DataPool* pool = DataPool::I;
    if (pool == nullptr) {
        RecordFailure(std::string(kStoryTable) + ": the play screen has no DataPool to load the stories into");
        return;
    }
    for (const content::StoryArray& array : content::kStoryArrays) {
        const std::vector<StoryStruct>& rows = Table.*array.lines;
        std::vector<Story>& lines = pool->Stories[array.storyNumber];
        lines.clear();
        lines.reserve(rows.size());
        for (const StoryStruct& row : rows)
            lines.push_back(MakeStory(row));
    }
}

void TableReader::OnStart_Language()
{
    LanguageMgr* languages = LanguageMgr::I;
    if (languages == nullptr) {
        RecordFailure(std::string(kMultilingualTable) + ": the play screen has no LanguageMgr to load it into");
        return;
    }
    auto text = LoadTableText(kMultilingualTable);
    if (!text) {
        RecordFailure(text.ErrorMessage());
        return;
    }
    auto table = ReadMultilingualismRoot(text->text, text->name);
    if (!table) {
        RecordFailure(table.ErrorMessage());
        return;
    }
    Multilingualism = std::move(table.Value());

    AppendLanguages(languages->InterfaceLanguage, Multilingualism.Interface);
    AppendLanguages(languages->ChapterLanguage, Multilingualism.Chapter);
    AppendLanguages(languages->EmojiLanguage, Multilingualism.Emoji);
    for (const content::CardTextArray& array : content::kCardTextArrays) {
        std::vector<Language>& list = languages->CardLanguages[array.kind];
        list.clear();
        AppendLanguages(list, Multilingualism.*array.texts);
    }
    OnStart_Language_Story();
}

void TableReader::OnStart_Language_Story()
{
    LanguageMgr* languages = LanguageMgr::I;
    if (languages == nullptr) {
        RecordFailure(std::string(kMultilingualTable) + ": the play screen has no LanguageMgr to load the story texts into");
        return;
    }
    for (const content::StoryArray& array : content::kStoryArrays) {
        std::vector<Language>& list = languages->StoryLanguages[array.storyNumber];
        list.clear();
        AppendLanguages(list, Multilingualism.*array.texts);
    }
}
