// CSV as RFC 4180 writes it: commas, double quotes around a field that holds a comma, a quote or
// a line break, and a quote inside written twice. The first line names the columns.

#include <algorithm>

#include "authoring/StringFileCommon.h"
#include "runtime/text/Excerpt.h"

namespace authoring {

namespace string_files {

namespace {

// Text without a comma, quote or line break goes out unchanged. Otherwise the field is wrapped in
// quotes and each quote inside is doubled: a "b", c becomes "a ""b"", c".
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

// Walks the text byte by byte with two flags: quoted between the quotes, fieldStarted once the
// current field has an opening quote or content. recordLines gets one number per record kept, so
// it has to arrive empty for both lists to share an index.
rt::Result<std::vector<std::vector<std::string>>> CsvRecords(std::string_view text, std::string_view fileName,
                                                             std::vector<int>& recordLines)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, fieldStarted = false;
    int line = 1, recordLine = 1;
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first column name and make
    // ReadCsv refuse the header.
    size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
        // A blank line gives a record of one empty field, which is dropped here, though its line
        // still counts.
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
            // Takes \r\n as one break; read as two, it would count every line twice in the error
            // messages.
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
    // Names the line where the record began, because line has by now moved past every line feed
    // the open quote swallowed.
    if (quoted)
        return rt::Error{std::string(fileName) + ":" + std::to_string(recordLine) + ": a quoted field is never closed"};
    // The last record may lack its line break. Testing record as well keeps the empty third field
    // of a file that ends in "a,b,".
    if (fieldStarted || !record.empty())
        endRecord();
    return records;
}

// ReadCsv takes record[0] to record[4] in this order and WriteCsv writes its fields in it, so a
// change here has to be made in both.
const std::vector<std::string> kCsvColumns = {"array", "id", "speaker", "picture", "source"};

} // namespace

rt::Result<StringFile> ReadCsv(std::string_view text, std::string_view fileName)
{
    std::vector<int> lines;
    auto records = CsvRecords(text, fileName, lines);
    if (!records)
        return rt::Error{records.ErrorMessage()};
    if (records->empty())
        return rt::Error{std::string(fileName) + ": the file is empty"};
    const auto& head = records->front();
    // Five fixed names plus the language make six fields. The size is tested first so that
    // std::equal cannot run past a shorter header.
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
        // Guards the indexes 0 to 5 used below, since the header has exactly six fields.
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

} // namespace string_files

using namespace string_files;

std::string WriteCsv(const std::vector<StringEntry>& entries, const LanguageColumn& language)
{
    std::string csv;
    for (const auto& column : kCsvColumns)
        csv += column + ",";
    // Column names bypass CsvField, so none may hold a comma, a quote or a line break.
    csv += language.column + "\r\n";
    for (const auto& entry : entries) {
        csv += CsvField(entry.array) + "," + std::to_string(entry.id) + "," + CsvField(entry.speaker) + "," +
               CsvField(entry.picture) + "," + CsvField(entry.source) + "," + CsvField(entry.translation) + "\r\n";
    }
    return csv;
}

} // namespace authoring
