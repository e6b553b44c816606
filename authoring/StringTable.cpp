/*
 * Gathers the texts to translate from the multilingual table and holds the helpers that reading
 * and importing translators' files share. CollectStrings walks the table row by row and uses the
 * story table, read by ReadStoryContext, to add the speaker and picture that give a translator
 * context. The table is accepted only after the game's own reader has passed it, and failures come
 * back as results carrying a message. Language names, file formats, entry contexts and markup tags
 * are each recognised by a function of their own here.
 */
#include "authoring/StringTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "authoring/StringFileCommon.h"
#include "game/ContentArrays.h"
#include "game/TableReader.h"
#include "game/Tool/TextFile.h"
#include "runtime/text/Excerpt.h"

namespace authoring {

namespace fs = std::filesystem;

namespace string_files {

// The list is static, so the reference handed out stays valid for the whole run.
// FindLanguageColumn can only return columns listed here.
const std::vector<LanguageColumn>& TranslatedColumns()
{
    static const std::vector<LanguageColumn> columns = {
        {"TraChinese", "zh_TW"}, {"English", "en"}, {"Japanese", "ja"}};
    return columns;
}

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    // The unsigned char matters: passing tolower a negative char, as bytes of UTF-8 text can be,
    // is undefined behaviour.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

rt::Error TableError(std::string_view table, const std::string& what)
{
    return rt::Error{std::string(table) + ": " + what};
}

rt::Result<Json> ReadLanguageTableJson(const fs::path& resourceRoot)
{
    auto text = ReadTextFile(resourceRoot / kLanguageTable, resourceRoot, kLargestFile);
    if (!text)
        return rt::Error{text.ErrorMessage()};
    // The game's own reader gives the message an author knows, with the place of the fault.
    if (auto checked = TableReader::ReadMultilingualismRoot(*text, kLanguageTable); !checked)
        return rt::Error{checked.ErrorMessage()};
    // The text is parsed a second time because callers need the JSON itself, with its members in
    // file order, and not the reader's structures. The library throws on a fault, so the exception
    // is turned into an error result here.
    try {
        return Json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        return TableError(kLanguageTable, error.what());
    }
}

// The result points into the caller's text, which must outlive it. A carriage return is removed
// only at the end, where a Windows line ending leaves it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<StringEntry> EntryOfContext(std::string_view context)
{
    // Searching from the back makes the last colon the separator, so an array name could itself
    // hold one.
    size_t colon = context.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::string number(context.substr(colon + 1));
    // At most nine digits are let through: 999999999 fits a 32-bit int, so stoi below cannot
    // overflow and throw. A sign or a space is refused as well.
    if (number.empty() || number.size() > 9 || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    StringEntry entry;
    entry.array = std::string(context.substr(0, colon));
    entry.id = std::stoi(number);
    return entry;
}

// A member that is there but not a string also gives "", so callers cannot tell it from a missing
// one.
std::string TextMember(const Json& row, std::string_view member)
{
    auto found = row.find(std::string(member));
    return found != row.end() && found->is_string() ? found->get<std::string>() : "";
}

} // namespace string_files

namespace {

using namespace string_files;

// Who says each line of each story, and which picture shows each card's texts.
struct StoryContext {
    std::map<std::string, std::vector<std::string>> speakers;   // story array -> name field by row
    std::map<std::string, std::string> pictureOfName;           // card name -> picture
    std::map<std::string, std::string> pictureOfInfo;           // card description -> picture
    std::map<std::string, std::string> pictureOfEmote;          // emote name -> picture
};

rt::Result<StoryContext> ReadStoryContext(const fs::path& resourceRoot)
{
    auto text = ReadTextFile(resourceRoot / kStoryTable, resourceRoot, kLargestFile);
    if (!text)
        return rt::Error{text.ErrorMessage()};
    auto table = TableReader::ReadTableRoot(*text, kStoryTable);
    if (!table)
        return rt::Error{table.ErrorMessage()};
    StoryContext context;
    // emplace keeps the first picture given for a text. If a role and a place share a name, the
    // role's picture wins because roles are entered first.
    for (const auto& role : table->Role) {
        context.pictureOfName.emplace(role.name, "Sprite/Role/" + role.icon + ".png");
        context.pictureOfInfo.emplace(role.info, "Sprite/Role/" + role.icon + ".png");
    }
    for (const auto& place : table->Place) {
        context.pictureOfName.emplace(place.name, "Sprite/Place/" + place.icon + ".png");
        context.pictureOfInfo.emplace(place.info, "Sprite/Place/" + place.icon + ".png");
    }
    for (const auto& emote : table->Emoji)
        context.pictureOfEmote.emplace(emote.name, "Sprite/Emoji/" + emote.icon + ".png");
    // Names are stored by row position, including those of rows without a speaker, because
    // CollectStrings looks them up by the row's index.
    auto addStory = [&](const std::string& array, const std::vector<TableReader::StoryStruct>& rows) {
        auto& speakers = context.speakers[array];
        for (const auto& row : rows)
            speakers.push_back(row.name);
    };
    for (const content::StoryArray& array : content::kStoryArrays)
        addStory(std::string(array.name), table.Value().*array.lines);
    return context;
}

std::string Found(const std::map<std::string, std::string>& map, const std::string& key)
{
    auto found = map.find(key);
    return found != map.end() ? found->second : "";
}


} // namespace

using namespace string_files;

std::optional<LanguageColumn> FindLanguageColumn(std::string_view name)
{
    const std::string wanted = Lowercase(name);
    static const std::map<std::string, std::string> aliases = {
        {"trachinese", "TraChinese"}, {"zh_tw", "TraChinese"}, {"zh-tw", "TraChinese"}, {"zh-hant", "TraChinese"},
        {"zh_hant", "TraChinese"},    {"zh_hk", "TraChinese"}, {"english", "English"},  {"en", "English"},
        {"japanese", "Japanese"},     {"ja", "Japanese"},      {"jp", "Japanese"}};
    auto found = aliases.find(wanted);
    if (found == aliases.end()) {
        // A full locale ("en_GB", "ja_JP.UTF-8") names its language first.
        size_t cut = wanted.find_first_of("_-.@");
        // "en_gb" is cut to "en" and gives English. Names that begin with zh are not cut, since zh
        // alone does not say whether Simplified or Traditional is meant; they must match the list
        // above in full.
        if (cut != std::string::npos && wanted.substr(0, 2) != "zh")
            found = aliases.find(wanted.substr(0, cut));
        if (found == aliases.end())
            return std::nullopt;
    }
    for (const auto& column : TranslatedColumns())
        if (column.column == found->second)
            return column;
    return std::nullopt;
}

std::optional<StringFormat> FormatOfFile(const fs::path& file)
{
    const std::string extension = Lowercase(file.extension().string());
    if (extension == ".po" || extension == ".pot")
        return StringFormat::Po;
    if (extension == ".csv")
        return StringFormat::Csv;
    return std::nullopt;
}

// Entries come out in table order. Only the translation depends on the language asked for; a row
// not yet translated is included with an empty one.
rt::Result<std::vector<StringEntry>> CollectStrings(const fs::path& resourceRoot, const LanguageColumn& language)
{
    auto table = ReadLanguageTableJson(resourceRoot);
    if (!table)
        return rt::Error{table.ErrorMessage()};
    auto story = ReadStoryContext(resourceRoot);
    if (!story)
        return rt::Error{story.ErrorMessage()};
    std::vector<StringEntry> entries;
    for (const auto& [array, rows] : table->items()) {
        if (!rows.is_array())
            continue;
        auto speakers = story->speakers.find(array);
        // index counts the skipped rows too. It must stay the position in the array, or later
        // lines would get the wrong speaker.
        for (size_t index = 0; index < rows.size(); ++index) {
            const Json& row = rows[index];
            StringEntry entry;
            entry.array = array;
            entry.id = row.value("id", 0);
            entry.source = TextMember(row, kSourceColumn);
            entry.translation = TextMember(row, language.column);
            if (entry.source.empty())
                continue;   // nothing to translate: a line that only moves cards
            // An array named like a story holds dialogue, so its picture is found through the
            // speaker. In the card and emote arrays the source text itself is the key. Rows beyond
            // the end of the story's array get no speaker.
            if (speakers != story->speakers.end()) {
                if (index < speakers->second.size())
                    entry.speaker = speakers->second[index];
                entry.picture = Found(story->pictureOfName, entry.speaker);
            } else if (array == content::CardTextArrayName(content::kRoleNameText) || array == content::CardTextArrayName(content::kPlaceNameText)) {
                entry.picture = Found(story->pictureOfName, entry.source);
            } else if (array == content::CardTextArrayName(content::kRoleInfoText) || array == content::CardTextArrayName(content::kPlaceInfoText)) {
                entry.picture = Found(story->pictureOfInfo, entry.source);
            } else if (array == "Emoji") {
                entry.picture = Found(story->pictureOfEmote, entry.source);
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

rt::Result<StringFile> ReadStringFile(std::string_view text, StringFormat format, std::string_view fileName)
{
    return format == StringFormat::Po ? ReadPo(text, fileName) : ReadCsv(text, fileName);
}

// Keeps a stack of open tags and stops at the first fault. For "<b>x<i>y</b>" the stack is b, i
// when </b> arrives, so the message says that </b> closes <i>.
std::optional<std::string> UnbalancedTags(std::string_view text)
{
    std::vector<std::string> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        // A < with no > after it cannot begin a tag, and neither can any later one, so the scan
        // ends.
        size_t close = text.find('>', i);
        if (close == std::string_view::npos)
            break;
        const std::string tag = Lowercase(text.substr(i + 1, close - i - 1));
        const bool closing = tag.starts_with("/");
        // An opening tag is cut at its equals sign, so "color=red" is stored as "color" and
        // matches the closing "/color".
        std::string name = closing ? tag.substr(1) : tag.substr(0, tag.find('='));
        // The scan goes on at the next character, not after the >, so a real tag inside is still
        // found: in "<3 <b>" the <b> counts.
        if (name != "b" && name != "i" && name != "color" && name != "size")
            continue;   // not markup: shown as it is written
        if (!closing) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return "the tag </" + name + "> closes " + (open.empty() ? std::string("nothing that is open") : "<" + open.back() + ">");
        } else {
            open.pop_back();
        }
        i = close;
    }
    // Of several tags left open, the innermost is named.
    if (!open.empty())
        return "the tag <" + open.back() + "> is never closed";
    return std::nullopt;
}

} // namespace authoring
