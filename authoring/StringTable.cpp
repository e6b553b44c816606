#include "authoring/StringTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/ContentArrays.h"
#include "game/TableReader.h"
#include "game/Tool/TextFile.h"
#include "runtime/text/Excerpt.h"

namespace authoring {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::string_view kSourceColumn = "SimChinese";
constexpr std::string_view kLanguageTable = "Story/Multilingualism.json";
constexpr std::string_view kStoryTable = "Story/Story.json";
// Far beyond any story's tables and translators' files; a larger file is no text of ours.
constexpr std::uintmax_t kLargestFile = 64 * 1024 * 1024;
// A refused file lists this many of its faults, then counts the rest.
constexpr size_t kFaultsShown = 20;

const std::vector<LanguageColumn>& TranslatedColumns()
{
    static const std::vector<LanguageColumn> columns = {
        {"TraChinese", "zh_TW"}, {"English", "en"}, {"Japanese", "ja"}};
    return columns;
}

std::string Lowercase(std::string_view text)
{
    std::string lower(text);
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
    try {
        return Json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        return TableError(kLanguageTable, error.what());
    }
}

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

std::string TextMember(const Json& row, std::string_view member)
{
    auto found = row.find(std::string(member));
    return found != row.end() && found->is_string() ? found->get<std::string>() : "";
}

// --- PO

std::string PoQuoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted += c;
        }
    }
    return quoted + "\"";
}

// A text with line breaks is written one line of the text per line of the file, as PO editors
// show it.
std::string PoString(std::string_view keyword, std::string_view text)
{
    if (text.find('\n') == std::string_view::npos || text.find('\n') == text.size() - 1)
        return std::string(keyword) + " " + PoQuoted(text) + "\n";
    std::string written = std::string(keyword) + " \"\"\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        written += PoQuoted(text.substr(start, end - start)) + "\n";
        start = end;
    }
    return written;
}

std::string CommentLine(std::string_view prefix, std::string_view text)
{
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return std::string(prefix) + line + "\n";
}

rt::Result<std::string> PoUnquoted(std::string_view quoted)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return rt::Error{"expected a text in double quotes"};
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"')
            return rt::Error{"a double quote inside a text must be written \\\""};
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i + 1 > quoted.size() - 1)
            return rt::Error{"a text ends in a lone backslash"};
        switch (quoted[i]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        default: return rt::Error{std::string("the escape \\") + quoted[i] + " is not one a PO file has"};
        }
    }
    return text;
}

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
    size_t colon = context.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::string number(context.substr(colon + 1));
    if (number.empty() || number.size() > 9 || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    StringEntry entry;
    entry.array = std::string(context.substr(0, colon));
    entry.id = std::stoi(number);
    return entry;
}

std::string HeaderField(std::string_view header, std::string_view field)
{
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        std::string_view line = header.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.starts_with(field) && line.substr(field.size()).starts_with(":"))
            return std::string(Trimmed(line.substr(field.size() + 1)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return "";
}

rt::Result<StringFile> ReadPo(std::string_view text, std::string_view fileName)
{
    struct Pending {
        std::optional<std::string> context, id, translation;
        std::string* last = nullptr;
        bool fuzzy = false;
        int line = 0;
    };
    StringFile file;
    std::string header;
    bool sawHeader = false;
    Pending pending;
    auto fail = [&](int line, const std::string& what) {
        return rt::Error{std::string(fileName) + ":" + std::to_string(line) + ": " + what};
    };
    std::optional<rt::Error> failure;
    auto finish = [&]() {
        if (!pending.id && !pending.context && !pending.translation) {
            pending = {};
            return;
        }
        if (!pending.id || !pending.translation) {
            failure = fail(pending.line, "an entry needs both a msgid and a msgstr");
            return;
        }
        if (!pending.context && pending.id->empty()) {
            header = *pending.translation;
            sawHeader = true;
            pending = {};
            return;
        }
        auto entry = pending.context ? EntryOfContext(*pending.context) : std::nullopt;
        if (!entry) {
            failure = fail(pending.line, "the entry's msgctxt must name its array and row, as \"Story_01:12\"");
            return;
        }
        entry->source = *pending.id;
        entry->translation = *pending.translation;
        entry->fuzzy = pending.fuzzy;
        entry->line = pending.line;
        file.entries.push_back(std::move(*entry));
        pending = {};
    };

    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size() && !failure) {
        size_t end = text.find('\n', start);
        std::string_view line = Trimmed(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        ++lineNumber;
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (line.empty()) {
            finish();
            continue;
        }
        if (line.starts_with("#~"))
            continue;   // an obsolete entry, kept by editors for reference
        if (line.starts_with("#")) {
            if (pending.id || pending.translation)
                finish();
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos)
                pending.fuzzy = true;
            continue;
        }
        auto keyword = [&](std::string_view name, std::optional<std::string>& slot) -> bool {
            if (!line.starts_with(name) || (line.size() > name.size() && line[name.size()] != ' ' && line[name.size()] != '\t'))
                return false;
            // An entry may follow the last one without a blank line between them.
            if ((name == "msgctxt" || name == "msgid") && pending.translation)
                finish();
            if (slot) {
                failure = fail(lineNumber, std::string(name) + " is given twice in one entry");
                return true;
            }
            auto value = PoUnquoted(Trimmed(line.substr(name.size())));
            if (!value) {
                failure = fail(lineNumber, value.ErrorMessage());
                return true;
            }
            if (pending.line == 0)
                pending.line = lineNumber;
            slot = std::move(value).Value();
            pending.last = &*slot;
            return true;
        };
        if (line.starts_with("msgid_plural") || line.starts_with("msgstr[")) {
            failure = fail(lineNumber, "plural forms are not used by this table");
            break;
        }
        if (keyword("msgctxt", pending.context) || keyword("msgid", pending.id) || keyword("msgstr", pending.translation))
            continue;
        if (line.starts_with("\"")) {
            if (pending.last == nullptr) {
                failure = fail(lineNumber, "a continued text follows no msgid or msgstr");
                break;
            }
            auto value = PoUnquoted(line);
            if (!value) {
                failure = fail(lineNumber, value.ErrorMessage());
                break;
            }
            *pending.last += *value;
            continue;
        }
        failure = fail(lineNumber, "this line is not PO: expected msgctxt, msgid, msgstr, a quoted text or a comment");
    }
    if (!failure)
        finish();
    if (failure)
        return *failure;
    if (!sawHeader)
        return rt::Error{std::string(fileName) + ": the file has no header entry (msgid \"\") naming its language"};
    std::string column = HeaderField(header, "X-Storyplayer-Column");
    auto language = FindLanguageColumn(!column.empty() ? column : HeaderField(header, "Language"));
    if (!language)
        return rt::Error{std::string(fileName) + ": the header names no language this table is translated into "
                         "(its Language is \"" + HeaderField(header, "Language") + "\")"};
    file.language = *language;
    return file;
}

// --- CSV (RFC 4180: commas, double quotes around a field that holds a comma, a quote or a line
// break, and a quote inside written twice)

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\n\r") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

rt::Result<std::vector<std::vector<std::string>>> CsvRecords(std::string_view text, std::string_view fileName,
                                                             std::vector<int>& recordLines)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, fieldStarted = false;
    int line = 1, recordLine = 1;
    size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
        if (!(record.size() == 1 && record[0].empty())) {
            records.push_back(std::move(record));
            recordLines.push_back(recordLine);
        }
        record.clear();
    };
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRecord();
            recordLine = ++line;
        } else if (c == '"') {
            return rt::Error{std::string(fileName) + ":" + std::to_string(line) + ": a double quote inside a field must be doubled, and the field quoted"};
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        return rt::Error{std::string(fileName) + ":" + std::to_string(recordLine) + ": a quoted field is never closed"};
    if (fieldStarted || !record.empty())
        endRecord();
    return records;
}

const std::vector<std::string> kCsvColumns = {"array", "id", "speaker", "picture", "source"};

rt::Result<StringFile> ReadCsv(std::string_view text, std::string_view fileName)
{
    std::vector<int> lines;
    auto records = CsvRecords(text, fileName, lines);
    if (!records)
        return rt::Error{records.ErrorMessage()};
    if (records->empty())
        return rt::Error{std::string(fileName) + ": the file is empty"};
    const auto& head = records->front();
    if (head.size() != kCsvColumns.size() + 1 || !std::equal(kCsvColumns.begin(), kCsvColumns.end(), head.begin()))
        return rt::Error{std::string(fileName) + ":1: the first line must name the columns array,id,speaker,picture,source and the language"};
    auto language = FindLanguageColumn(head.back());
    if (!language)
        return rt::Error{std::string(fileName) + ":1: \"" + rt::Excerpt(head.back()) + "\" is no language this table is translated into"};
    StringFile file;
    file.language = *language;
    for (size_t r = 1; r < records->size(); ++r) {
        const auto& record = (*records)[r];
        const std::string where = std::string(fileName) + ":" + std::to_string(lines[r]) + ": ";
        if (record.size() != head.size())
            return rt::Error{where + "expected " + std::to_string(head.size()) + " fields, found " + std::to_string(record.size())};
        auto entry = EntryOfContext(record[0] + ":" + record[1]);
        if (!entry)
            return rt::Error{where + "the row's id \"" + rt::Excerpt(record[1]) + "\" is not a number"};
        entry->speaker = record[2];
        entry->picture = record[3];
        entry->source = record[4];
        entry->translation = record[5];
        entry->line = lines[r];
        file.entries.push_back(std::move(*entry));
    }
    return file;
}

// --- The table's own layout

std::string FormatRow(const Json& row)
{
    if (!row.is_object())
        return row.dump(-1, ' ', false);
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : row.items()) {
        text += (first ? "" : ", ") + Json(key).dump(-1, ' ', false) + ": " + value.dump(-1, ' ', false);
        first = false;
    }
    return text + "}";
}

} // namespace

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
        for (size_t index = 0; index < rows.size(); ++index) {
            const Json& row = rows[index];
            StringEntry entry;
            entry.array = array;
            entry.id = row.value("id", 0);
            entry.source = TextMember(row, kSourceColumn);
            entry.translation = TextMember(row, language.column);
            if (entry.source.empty())
                continue;   // nothing to translate: a line that only moves cards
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

std::string WritePo(const std::vector<StringEntry>& entries, const LanguageColumn& language, std::string_view revisionDate)
{
    std::string po;
    po += "# The texts of Story/Multilingualism.json for translation into " + language.column + ".\n";
    po += "# msgctxt names the array and the row id; msgid is the Simplified Chinese source.\n";
    po += "# Import the translated file with: storytool strings import FILE\n";
    po += "msgid \"\"\n";
    po += "msgstr \"\"\n";
    po += "\"Project-Id-Version: storyplayer\\n\"\n";
    po += "\"PO-Revision-Date: " + std::string(revisionDate) + "\\n\"\n";
    po += "\"Last-Translator: \\n\"\n";
    po += "\"Language-Team: " + language.column + "\\n\"\n";
    po += "\"Language: " + language.code + "\\n\"\n";
    po += "\"MIME-Version: 1.0\\n\"\n";
    po += "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    po += "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    po += "\"X-Storyplayer-Column: " + language.column + "\\n\"\n";
    for (const auto& entry : entries) {
        po += "\n";
        if (!entry.speaker.empty())
            po += CommentLine(entry.picture.starts_with("Sprite/Role/")    ? "#. said by: "
                              : entry.picture.starts_with("Sprite/Place/") ? "#. at the place: "
                                                                           : "#. under the name: ",
                              entry.speaker);
        if (!entry.picture.empty())
            po += CommentLine("#. picture: ", entry.picture);
        po += PoString("msgctxt", entry.Context());
        po += PoString("msgid", entry.source);
        po += PoString("msgstr", entry.translation);
    }
    return po;
}

std::string WriteCsv(const std::vector<StringEntry>& entries, const LanguageColumn& language)
{
    std::string csv;
    for (const auto& column : kCsvColumns)
        csv += column + ",";
    csv += language.column + "\r\n";
    for (const auto& entry : entries) {
        csv += CsvField(entry.array) + "," + std::to_string(entry.id) + "," + CsvField(entry.speaker) + "," +
               CsvField(entry.picture) + "," + CsvField(entry.source) + "," + CsvField(entry.translation) + "\r\n";
    }
    return csv;
}

rt::Result<StringFile> ReadStringFile(std::string_view text, StringFormat format, std::string_view fileName)
{
    return format == StringFormat::Po ? ReadPo(text, fileName) : ReadCsv(text, fileName);
}

std::optional<std::string> UnbalancedTags(std::string_view text)
{
    std::vector<std::string> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        size_t close = text.find('>', i);
        if (close == std::string_view::npos)
            break;
        const std::string tag = Lowercase(text.substr(i + 1, close - i - 1));
        const bool closing = tag.starts_with("/");
        std::string name = closing ? tag.substr(1) : tag.substr(0, tag.find('='));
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
    if (!open.empty())
        return "the tag <" + open.back() + "> is never closed";
    return std::nullopt;
}

std::string FormatLanguageTable(const nlohmann::ordered_json& table)
{
    std::string text = "{\n";
    bool firstMember = true;
    for (const auto& [key, value] : table.items()) {
        text += (firstMember ? "" : ",\n") + std::string("  ") + Json(key).dump(-1, ' ', false) + ": ";
        firstMember = false;
        if (!value.is_array() || value.empty()) {
            text += value.dump(-1, ' ', false);
            continue;
        }
        text += "[\n";
        for (size_t index = 0; index < value.size(); ++index)
            text += "    " + FormatRow(value[index]) + (index + 1 < value.size() ? ",\n" : "\n");
        text += "  ]";
    }
    return text + "\n}\n";
}

rt::Result<ImportReport> ImportStrings(const fs::path& resourceRoot, const fs::path& file)
{
    auto format = FormatOfFile(file);
    if (!format)
        return rt::Error{file.string() + ": name a .po or a .csv file"};
    auto text = ReadTextFile(file, fs::absolute(file).parent_path(), kLargestFile);
    if (!text)
        return rt::Error{text.ErrorMessage()};
    auto strings = ReadStringFile(*text, *format, file.filename().string());
    if (!strings)
        return rt::Error{strings.ErrorMessage()};
    auto table = ReadLanguageTableJson(resourceRoot);
    if (!table)
        return rt::Error{table.ErrorMessage()};

    std::map<std::string, Json*> rows;
    for (auto& [array, list] : table->items()) {
        if (!list.is_array())
            continue;
        for (auto& row : list)
            if (row.is_object())
                rows.emplace(array + ":" + std::to_string(row.value("id", 0)), &row);
    }

    const std::string fileName = file.filename().string();
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const auto& entry : strings->entries) {
        const std::string where = fileName + ":" + std::to_string(entry.line) + ": " + rt::Excerpt(entry.Context()) + ": ";
        if (!rows.contains(entry.Context()))
            faults.push_back(where + "the table has no such row");
        else if (!seen.insert(entry.Context()).second)
            faults.push_back(where + "the row is given twice");
        else if (auto unbalanced = UnbalancedTags(entry.translation))
            faults.push_back(where + *unbalanced);
    }
    if (!faults.empty()) {
        std::string message = fileName + " was not imported:";
        for (size_t i = 0; i < faults.size() && i < kFaultsShown; ++i)
            message += "\n  " + faults[i];
        if (faults.size() > kFaultsShown)
            message += "\n  and " + std::to_string(faults.size() - kFaultsShown) + " more";
        return rt::Error{message};
    }

    ImportReport report;
    report.column = strings->language.column;
    for (const auto& entry : strings->entries) {
        Json& row = *rows.at(entry.Context());
        if (entry.fuzzy || entry.translation.empty()) {
            ++report.untranslated;
            continue;
        }
        if (TextMember(row, kSourceColumn) != entry.source) {
            report.stale.push_back(fileName + ":" + std::to_string(entry.line) + ": " + rt::Excerpt(entry.Context()) +
                                   ": the source text has changed since the export; not imported");
            continue;
        }
        if (TextMember(row, report.column) == entry.translation && row.contains(report.column)) {
            ++report.unchanged;
            continue;
        }
        row[report.column] = entry.translation;
        ++report.changed;
    }
    if (report.changed > 0) {
        if (auto written = ReplaceFileAtomically(resourceRoot / kLanguageTable, FormatLanguageTable(*table)); !written)
            return rt::Error{written.ErrorMessage()};
    }
    return report;
}

} // namespace authoring
