#pragma once

// The multilingual table as translators' files: every text of one language column with what a
// translator needs to know of it (where it stands, who says it, the Simplified Chinese source,
// the picture of the card it names), written as a gettext PO file or as CSV, and read back into
// that column.
//
// A file read back is checked whole before anything is written: a row the table does not have,
// a row given twice or a text whose markup tags do not balance refuses the file. A row whose
// source text changed since the export is stale: it is reported and left as it is, the rest is
// imported. The table is then replaced atomically, in the layout it is kept in (one row a line),
// so that only the edited cells change.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Result.h"

namespace authoring {

enum class StringFormat { Po, Csv };

// A language column that translators fill: "TraChinese", "English" or "Japanese".
struct LanguageColumn {
    std::string column;   // the table's member
    std::string code;     // the PO file's Language
};

// Takes a column name or a language code ("English", "en", "ja", "zh-Hant", "zh_TW", ...);
// Simplified Chinese is the source and is not one of them.
std::optional<LanguageColumn> FindLanguageColumn(std::string_view name);
// From a file name's extension; none for another one.
std::optional<StringFormat> FormatOfFile(const std::filesystem::path& file);

struct StringEntry {
    std::string array;         // "Story_01"
    int id = 0;
    std::string speaker;       // for a line of a story: the name it is said under
    std::string picture;       // "Sprite/Role/小雨.png": the card it names or that says it
    std::string source;        // the Simplified Chinese text
    std::string translation;   // the column's text
    bool fuzzy = false;        // a PO entry its translator marked as unsure
    int line = 0;              // where it stands in a file that was read

    std::string Context() const { return array + ":" + std::to_string(id); }
};

// Every row of the multilingual table under resourceRoot that has a source text to translate,
// in the table's order, with the column's current text.
rt::Result<std::vector<StringEntry>> CollectStrings(const std::filesystem::path& resourceRoot, const LanguageColumn& language);

// revisionDate: "2026-12-24 16:20+0000", the time of the export.
std::string WritePo(const std::vector<StringEntry>& entries, const LanguageColumn& language, std::string_view revisionDate);
std::string WriteCsv(const std::vector<StringEntry>& entries, const LanguageColumn& language);

struct StringFile {
    LanguageColumn language;
    std::vector<StringEntry> entries;
};
// fileName only names the file in messages.
rt::Result<StringFile> ReadStringFile(std::string_view text, StringFormat format, std::string_view fileName);

// Whether the rich-text tags of a text open and close in order; the message says where not.
std::optional<std::string> UnbalancedTags(std::string_view text);

struct ImportReport {
    std::string column;
    int changed = 0;        // cells that now hold another text
    int unchanged = 0;      // rows that already held their text
    int untranslated = 0;   // rows left empty (or marked fuzzy) in the file: left as they were
    std::vector<std::string> stale;   // one line each: the source changed since the export
};

// Reads the file and writes its column into the multilingual table; nothing is written when it
// is refused.
rt::Result<ImportReport> ImportStrings(const std::filesystem::path& resourceRoot, const std::filesystem::path& file);

// The multilingual table in the layout it is kept in: each array's rows one a line.
std::string FormatLanguageTable(const nlohmann::ordered_json& table);

} // namespace authoring
