#pragma once

// What the string table's parts share: the tables' names and bounds, the columns translators fill,
// and the pieces of an entry both file formats read. Only StringTable.cpp, PoFile.cpp, CsvFile.cpp
// and StringImport.cpp include this.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/StringTable.h"
#include "runtime/Result.h"

namespace authoring::string_files {

using Json = nlohmann::ordered_json;

inline constexpr std::string_view kSourceColumn = "SimChinese";
inline constexpr std::string_view kLanguageTable = "Story/Multilingualism.json";
inline constexpr std::string_view kStoryTable = "Story/Story.json";
// Far beyond any story's tables and translators' files; a larger file is no text of ours.
inline constexpr std::uintmax_t kLargestFile = 64 * 1024 * 1024;
// A refused file lists this many of its faults, then counts the rest.
inline constexpr size_t kFaultsShown = 20;

const std::vector<LanguageColumn>& TranslatedColumns();
std::string Lowercase(std::string_view text);
rt::Error TableError(std::string_view table, const std::string& what);
// The multilingual table as JSON, once the game's own reader has found nothing wrong with it.
rt::Result<Json> ReadLanguageTableJson(const std::filesystem::path& resourceRoot);

// A text member of a row of the table; "" where the row has none.
std::string TextMember(const Json& row, std::string_view member);

std::string_view Trimmed(std::string_view text);
// "Story_01:12" as the entry of that array and row; none for anything else.
std::optional<StringEntry> EntryOfContext(std::string_view context);

// The formats: fileName only names the file in messages.
rt::Result<StringFile> ReadPo(std::string_view text, std::string_view fileName);
rt::Result<StringFile> ReadCsv(std::string_view text, std::string_view fileName);

} // namespace authoring::string_files
