// The real storytool strings, as an author and a translator use it: export, edit in the file,
// import; the PO file passes gettext's own check; a stale or mismatched file is handled as said.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRunner.h"
#include "tests/common/MessagePosition.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramResult;

class StorytoolStrings : public ::testing::Test {
protected:
    ProgramResult Storytool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--data", data.string()});
        return e2e::Run(e2e::ProgramPath("storytool"), arguments);
    }
    fs::path Table() const { return data / "_Project/Resources/Story/Multilingualism.json"; }

    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    e2e::TemporaryFolder folder;
    fs::path data = e2e::CopyContent(folder);
};

TEST_F(StorytoolStrings, ExportEditImportChangesExactlyTheEditedCells)
{
    const fs::path po = folder / "ja.po";
    ProgramResult exported = Storytool({"strings", "export", "--language", "ja", po.string()});
    ASSERT_EQ(exported.exitStatus, 0) << exported.errors;
    EXPECT_NE(exported.output.find("texts in Japanese"), std::string::npos) << exported.output;

    if (std::system("command -v msgfmt >/dev/null 2>&1") == 0) {
        const std::string check = "msgfmt --check -o /dev/null '" + po.string() + "' 2>'" + (folder / "msgfmt.txt").string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0) << e2e::ReadFile(folder / "msgfmt.txt");
        EXPECT_EQ(e2e::ReadFile(folder / "msgfmt.txt"), "") << "gettext's check must be clean, warnings too";
    }

    const auto before = nlohmann::ordered_json::parse(e2e::ReadFile(Table()));
    std::string text = e2e::ReadFile(po);
    Replace(text, "msgstr \"はじめる\"", "msgstr \"スタート\"");
    e2e::WriteFile(po, text);
    ProgramResult imported = Storytool({"strings", "import", po.string()});
    ASSERT_EQ(imported.exitStatus, 0) << imported.output << imported.errors;
    EXPECT_NE(imported.output.find("1 texts of Japanese changed"), std::string::npos) << imported.output;

    auto expected = before;
    expected["Interface"][0]["Japanese"] = "スタート";
    EXPECT_EQ(nlohmann::ordered_json::parse(e2e::ReadFile(Table())), expected);
}

TEST_F(StorytoolStrings, StaleRowsExitOneAndMismatchedFilesExitTwoWithTheTableUntouched)
{
    const fs::path csv = folder / "en.csv";
    ASSERT_EQ(Storytool({"strings", "export", "--language", "English", "--format", "csv", csv.string()}).exitStatus, 0);
    // The author edits the source after the export; the translator's file is then stale there.
    std::string table = e2e::ReadFile(Table());
    Replace(table, "\"SimChinese\": \"开始游戏\"", "\"SimChinese\": \"开始新游戏\"");
    e2e::WriteFile(Table(), table);
    ProgramResult stale = Storytool({"strings", "import", csv.string()});
    EXPECT_EQ(stale.exitStatus, 1) << stale.output << stale.errors;
    EXPECT_NE(stale.output.find("Interface:1: the source text has changed since the export"), std::string::npos) << stale.output;
    EXPECT_EQ(e2e::ReadFile(Table()), table) << "nothing else was edited, so nothing is written";

    std::string file = e2e::ReadFile(csv);
    Replace(file, "Interface,2,", "Interface,999,");
    e2e::WriteFile(csv, file);
    ProgramResult refused = Storytool({"strings", "import", csv.string()});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.errors.find("Interface:999: the table has no such row"), std::string::npos) << refused.errors;
    EXPECT_EQ(e2e::ReadFile(Table()), table);
}

TEST_F(StorytoolStrings, BrokenTableIsRefusedAtTheLineAndColumnOfTheFault)
{
    std::string table = e2e::ReadFile(Table());
    const std::string row = "{\"id\": 1, \"SimChinese\": \"开始游戏\"";
    size_t at = table.find(row);
    ASSERT_NE(at, std::string::npos);
    table.replace(at, row.size(), "{\"id\": \"1\", \"SimChinese\": \"开始游戏\"");
    e2e::WriteFile(Table(), table);
    const std::string message = test_support::PositionText("Story/Multilingualism.json", table, at + 7) +
                                ": Interface[0].id: expected an integer that fits 32 bits, found a text";

    const fs::path po = folder / "en.po";
    ProgramResult exported = Storytool({"strings", "export", "--language", "en", po.string()});
    EXPECT_EQ(exported.exitStatus, 2);
    EXPECT_NE(exported.errors.find(message), std::string::npos) << exported.errors;
    EXPECT_FALSE(fs::exists(po));
    EXPECT_EQ(e2e::ReadFile(Table()), table);
}

TEST_F(StorytoolStrings, BadRequestsSayWhatIsWrong)
{
    ProgramResult language = Storytool({"strings", "export", "--language", "SimChinese", (folder / "x.po").string()});
    EXPECT_EQ(language.exitStatus, 2);
    EXPECT_NE(language.errors.find("no language to translate into"), std::string::npos) << language.errors;
    ProgramResult format = Storytool({"strings", "export", "--language", "en", (folder / "x.txt").string()});
    EXPECT_EQ(format.exitStatus, 2);
    EXPECT_NE(format.errors.find("--format"), std::string::npos) << format.errors;
    EXPECT_FALSE(fs::exists(folder / "x.txt"));
}

} // namespace
