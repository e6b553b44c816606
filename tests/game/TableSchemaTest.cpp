// The JSON Schemas under data/schema/ let an author's editor check a table as it is typed. They
// must agree with the game's own reader: the shipped tables pass both, and every fault of shape
// or type that the reader refuses, the schema refuses too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include "game/TableReader.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kSource = STORYPLAYER_SOURCE_DIR;

Json ReadJson(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

class Schema {
public:
    explicit Schema(const std::string& name)
    {
        document = ReadJson(kSource / "data" / "schema" / name);
        valijson::SchemaParser parser;
        valijson::adapters::NlohmannJsonAdapter adapter(document);
        parser.populateSchema(adapter, schema);
    }

    // The first fault the schema finds, or "" when the table passes.
    std::string Fault(const Json& table) const
    {
        valijson::Validator validator;
        valijson::ValidationResults results;
        valijson::adapters::NlohmannJsonAdapter adapter(table);
        if (validator.validate(schema, adapter, &results))
            return "";
        valijson::ValidationResults::Error error;
        std::string text;
        while (results.popError(error)) {
            for (const auto& part : error.context)
                text += part;
            text += ": " + error.description + "; ";
        }
        return text.empty() ? "refused" : text;
    }

private:
    Json document;
    valijson::Schema schema;
};

struct TableFault {
    std::string name;
    bool storyTable;   // else the multilingual table
    std::function<void(Json&)> breakTable;
};

std::string ReaderFault(const TableFault& fault, const Json& table)
{
    const std::string text = table.dump();
    if (fault.storyTable) {
        auto read = TableReader::ReadTableRoot(text, "Story/Story.json");
        return read ? "" : read.ErrorMessage();
    }
    auto read = TableReader::ReadMultilingualismRoot(text, "Story/Multilingualism.json");
    return read ? "" : read.ErrorMessage();
}

Json ShippedTable(bool storyTable)
{
    return ReadJson(kSource / "data/_Project/Resources/Story" / (storyTable ? "Story.json" : "Multilingualism.json"));
}

TEST(TableSchema, TheShippedTablesPassTheSchemaAndTheReader)
{
    const Schema story("story.schema.json");
    const Schema multilingual("multilingual.schema.json");
    EXPECT_EQ(story.Fault(ShippedTable(true)), "");
    EXPECT_EQ(multilingual.Fault(ShippedTable(false)), "");
    EXPECT_TRUE(ShippedTable(true).contains("$schema")) << "editors find the schema through the table's own $schema";
    EXPECT_EQ(ReaderFault({"", true, {}}, ShippedTable(true)), "");
    EXPECT_EQ(ReaderFault({"", false, {}}, ShippedTable(false)), "");
}

TEST(TableSchema, EveryFaultOfShapeOrTypeIsRefusedByTheSchemaAndTheReader)
{
    const std::vector<TableFault> faults = {
        {"an array for the whole table", true, [](Json& t) { t = Json::array({t}); }},
        {"an array missing", true, [](Json& t) { t.erase("ExtraStory_01"); }},
        {"an object for an array", true, [](Json& t) { t["BGM"] = Json::object(); }},
        {"a text for a row", true, [](Json& t) { t["Place"][0] = "教室"; }},
        {"a member missing", true, [](Json& t) { t["Sound"][0].erase("sound"); }},
        {"a number for a text", true, [](Json& t) { t["Story_02"][1]["name"] = 7; }},
        {"null for a text", true, [](Json& t) { t["Emoji"][1]["info"] = nullptr; }},
        {"a text for an id", true, [](Json& t) { t["Role"][0]["id"] = "1"; }},
        {"an id past 32 bits", true, [](Json& t) { t["Story_01"][0]["id"] = 2147483648LL; }},
        {"an id below 32 bits", true, [](Json& t) { t["Story_01"][0]["id"] = -2147483649LL; }},
        {"a row's name missing", true, [](Json& t) { t["Role"][1].erase("name"); }},
        {"a fraction for an id", false, [](Json& t) { t["Interface"][2]["id"] = 3.5; }},
        {"a language array missing", false, [](Json& t) { t.erase("PlaceInfo"); }},
        {"a language column missing", false, [](Json& t) { t["Chapter"][0].erase("Japanese"); }},
        {"a number for a language's text", false, [](Json& t) { t["Interface"][0]["English"] = 1; }},
        {"a list for a row", false, [](Json& t) { t["RoleName"][0] = Json::array(); }},
    };
    const Schema story("story.schema.json");
    const Schema multilingual("multilingual.schema.json");
    for (const auto& fault : faults) {
        Json table = ShippedTable(fault.storyTable);
        fault.breakTable(table);
        EXPECT_NE(ReaderFault(fault, table), "") << fault.name << ": the reader took it";
        EXPECT_NE((fault.storyTable ? story : multilingual).Fault(table), "") << fault.name << ": the schema took it";
    }
}

} // namespace
