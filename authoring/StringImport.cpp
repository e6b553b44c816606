// Reading a translator's file back into its column of the multilingual table, and writing the
// table in the layout it is kept in.

#include <algorithm>
#include <map>
#include <set>

#include "authoring/StringFileCommon.h"
#include "game/Tool/TextFile.h"
#include "runtime/text/Excerpt.h"

namespace authoring {

namespace fs = std::filesystem;

namespace {

using namespace string_files;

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

using namespace string_files;

// Puts each row on its own line, so that a changed translation touches one line of the file. The
// ordered JSON type keeps members in the order they were read.
std::string FormatLanguageTable(const nlohmann::ordered_json& table)
{
    std::string text = "{\n";
    bool firstMember = true;
    for (const auto& [key, value] : table.items()) {
        text += (firstMember ? "" : ",\n") + std::string("  ") + Json(key).dump(-1, ' ', false) + ": ";
        firstMember = false;
        // An empty array is written as [] on its member's line, like any value that is not an
        // array.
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

// Works in two passes: the first only collects faults, and a single one refuses the whole file;
// the second changes the table in memory. The file is written once at the end, so a refused import
// leaves it as it was.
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

    // Maps "Story_01:12" to its row. The pointers lead into table and hold as long as no array
    // gains or loses rows; adding a member to a row does not move the row. If an id occurs twice
    // in an array, the first row is kept.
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
    // Fuzzy entries are checked here too, although the second pass does not import them.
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
        // With 23 faults, 20 are listed and the message ends in "and 3 more".
        if (faults.size() > kFaultsShown)
            message += "\n  and " + std::to_string(faults.size() - kFaultsShown) + " more";
        return rt::Error{message};
    }

    ImportReport report;
    report.column = strings->language.column;
    for (const auto& entry : strings->entries) {
        Json& row = *rows.at(entry.Context());
        // An empty or fuzzy entry leaves the translation already in the table alone; it does not
        // erase it. Testing this first also keeps such entries out of the stale list.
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
    // When nothing changed, the table's file is not touched, not even to bring it into this
    // layout.
    if (report.changed > 0) {
        if (auto written = ReplaceFileAtomically(resourceRoot / kLanguageTable, FormatLanguageTable(*table)); !written)
            return rt::Error{written.ErrorMessage()};
    }
    return report;
}

} // namespace authoring
