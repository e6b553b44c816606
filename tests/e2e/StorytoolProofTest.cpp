// The real storytool proof, run as an author would: every text of the shipped content fits in
// every language and arrangement, and is as large as a phone needs, and so is every control; a
// copy with four texts made too long gets one line for each, naming the one language that
// overflows, and the tall arrangement's own lines say so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRunner.h"

namespace {

using e2e::OutputLines;
using e2e::ProgramResult;
using nlohmann::json;

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int time = 0; time < times; ++time)
        repeated += text;
    return repeated;
}

class StorytoolProof : public ::testing::Test {
protected:
    ProgramResult Proof(const std::filesystem::path& data, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {"proof", "--data", data.string(), "--log", (folder / "proof.log").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::ProgramPath("storytool"), arguments);
    }

    e2e::TemporaryFolder folder;
};

// The lines naming a text that does not fit, in the order printed.
std::vector<std::string> ProblemLines(const std::string& output)
{
    std::vector<std::string> problems;
    for (const std::string& line : OutputLines(output))
        if (line.starts_with("Story/"))
            problems.push_back(line);
    return problems;
}

// The wide screen's arrangement; the tall one's below.
TEST_F(StorytoolProof, EveryShippedTextFitsItsFrameInEveryLanguage)
{
    ProgramResult result = Proof(e2e::SourceDataFolder(), {"--arrangement", "landscape"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    std::vector<std::string> lines = OutputLines(result.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(ProblemLines(result.output).empty()) << result.output;
    ASSERT_GE(lines.size(), 3u);
    const std::string& count = lines[lines.size() - 3];
    EXPECT_TRUE(count.starts_with("all ")) << result.output;
    EXPECT_TRUE(count.ends_with(" texts fit their frames")) << result.output;
    EXPECT_EQ(lines[lines.size() - 2], "nothing under the sizes its screen needs") << result.output;
    EXPECT_EQ(lines.back(), "no typographic faults") << result.output;
    // Each screen says what it gave, so a screen that gives nothing shows.
    for (const char* screen : {"interface labels: ", "dialogue screen: ", "cards on the table: ", "card panel: ", "history: ",
                               "story selection: ", "black screen: "})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(screen); }))
            << screen << "is not counted in\n" << result.output;
}

TEST_F(StorytoolProof, EveryShippedTextFitsItsFrameInTheTallArrangement)
{
    ProgramResult result = Proof(e2e::SourceDataFolder(), {"--arrangement", "portrait"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_TRUE(ProblemLines(result.output).empty()) << result.output;
}

TEST_F(StorytoolProof, EveryShippedTextAndControlIsAsLargeAsAPhoneNeedsHeldEitherWay)
{
    ProgramResult result = Proof(e2e::SourceDataFolder(), {"--phone"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_TRUE(ProblemLines(result.output).empty()) << result.output;
    const std::vector<std::string> lines = OutputLines(result.output);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "nothing under the sizes its screen needs"), lines.end()) << result.output;
}

TEST_F(StorytoolProof, EachTextTooLongForItsFrameGetsOneLineInTheLanguageThatOverflows)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    std::filesystem::path table = data / "_Project/Resources/Story/Multilingualism.json";
    json languages = json::parse(e2e::ReadFile(table));
    languages["Story_03"][100]["English"] = Repeated("The lights went out and the whole street was dark. ", 30);
    languages["Chapter"][0]["Japanese"] = Repeated("新しい作文の題", 30);
    languages["RoleInfo"][0]["TraChinese"] = Repeated("我叫林朵朵，三年級二班的女生。", 14);
    // Short enough for the name tag over the dialogue box, too long for the portrait's plate.
    languages["RoleName"][8]["English"] = "Grandpa Zhang Li";
    e2e::WriteFile(table, languages.dump(2));

    ProgramResult result = Proof(data, {"--arrangement", "landscape"});
    EXPECT_EQ(result.exitStatus, 1) << result.errors;
    std::vector<std::string> lines = ProblemLines(result.output);
    ASSERT_EQ(lines.size(), 4u) << result.output;
    // In the order the languages are proofed: SimChinese, TraChinese, English, Japanese.
    EXPECT_TRUE(lines[0].starts_with("Story/Multilingualism.json: RoleInfo[0].TraChinese: ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" px past the bottom of the card panel")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Story/Multilingualism.json: Story_03[100].English: ")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(" px past the bottom of the dialogue box")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("Story/Multilingualism.json: RoleName[8].English: ")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(" px past the bottom of the role card's name plate")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("Story/Multilingualism.json: Chapter[0].Japanese: ")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(" px past the bottom of the chapter button")) << lines[3];
    const std::vector<std::string> printed = OutputLines(result.output);
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [](const std::string& line) { return line.starts_with("4 texts do not fit of "); }))
        << result.output;

    // Both arrangements: the same lines for the wide screen, and the tall one's named.
    ProgramResult both = Proof(data);
    EXPECT_EQ(both.exitStatus, 1) << both.errors;
    std::vector<std::string> wide, tall;
    for (const std::string& line : ProblemLines(both.output))
        (line.ends_with(" (portrait)") ? tall : wide).push_back(line);
    EXPECT_EQ(wide, lines);
    EXPECT_FALSE(tall.empty()) << "the texts too long for the wide screen are too long for the tall one\n" << both.output;
}

// Each text as it is broken in its frame, for an author to read: the headings that need two
// lines break between their title and their date, in the four languages' own ways.
TEST_F(StorytoolProof, ShowsEachTextAsItIsBroken)
{
    ProgramResult result = Proof(e2e::SourceDataFolder(), {"--show-breaks", "--language", "English", "--arrangement", "landscape"});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    const std::vector<std::string> lines = OutputLines(result.output);
    auto text = [&](const std::string& where) {
        std::vector<std::string> shown;
        auto found = std::find(lines.begin(), lines.end(), "== " + where);
        for (auto line = found == lines.end() ? found : found + 1; line != lines.end() && line->starts_with("  "); ++line)
            shown.push_back(line->substr(2));
        return shown;
    };
    EXPECT_EQ(text("dialogue box Story_01[100].English"),
              (std::vector<std::string>{"Chapter 3: Sports Day", "October 10th. Bright and sunny."}))
        << result.output.substr(0, 2000);
    EXPECT_EQ(text("chapter button Chapter[2].English"),
              (std::vector<std::string>{"Chapter 3: Sports Day   October 10th. Bright and sunny."}));
}

// Japanese sets its marks half-width where they meet: a line of 25 ems of characters, of which
// "。」「" and "、「" give up an em and a half, is one line of the 24-em dialogue box.
TEST_F(StorytoolProof, ALineThatFitsOnlyWithItsPunctuationCompressedIsOneLine)
{
    const std::string line = "あいうえおかき。」「くけこさし、「すせそたち」つて";
    std::filesystem::path data = e2e::CopyContent(folder);
    std::filesystem::path table = data / "_Project/Resources/Story/Multilingualism.json";
    json languages = json::parse(e2e::ReadFile(table));
    languages["Story_01"][86]["Japanese"] = line;
    e2e::WriteFile(table, languages.dump(2));

    ProgramResult result = Proof(data, {"--show-breaks", "--language", "Japanese", "--arrangement", "landscape"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::vector<std::string> lines = OutputLines(result.output);
    auto found = std::find(lines.begin(), lines.end(), "== dialogue box Story_01[86].Japanese");
    ASSERT_NE(found, lines.end()) << result.output.substr(0, 2000);
    ASSERT_NE(found + 1, lines.end());
    EXPECT_EQ(*(found + 1), "  " + line);
    EXPECT_TRUE(found + 2 == lines.end() || !(found + 2)->starts_with("  ")) << *(found + 2);
}

TEST_F(StorytoolProof, BadInputIsRefusedWithExitStatusTwo)
{
    ProgramResult missing = Proof(folder / "nowhere");
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(missing.errors.find("storytool proof: "), std::string::npos) << missing.errors;

    ProgramResult language = Proof(e2e::SourceDataFolder(), {"--language", "Klingon"});
    EXPECT_EQ(language.exitStatus, 2);
    EXPECT_NE(language.errors.find("Klingon"), std::string::npos) << language.errors;

    ProgramResult arrangement = Proof(e2e::SourceDataFolder(), {"--arrangement", "sideways"});
    EXPECT_EQ(arrangement.exitStatus, 2);
    EXPECT_NE(arrangement.errors.find("--arrangement sideways is neither landscape nor portrait"), std::string::npos)
        << arrangement.errors;
    EXPECT_TRUE(arrangement.output.empty()) << arrangement.output;

    std::filesystem::path data = e2e::CopyContent(folder);
    e2e::WriteFile(data / "_Project/Resources/Story/Multilingualism.json", "{ not json");
    ProgramResult broken = Proof(data);
    EXPECT_EQ(broken.exitStatus, 2);
    EXPECT_NE(broken.errors.find("Multilingualism.json"), std::string::npos) << broken.errors;
}

TEST_F(StorytoolProof, OneLanguageIsProofedAlone)
{
    std::filesystem::path data = e2e::CopyContent(folder);
    std::filesystem::path table = data / "_Project/Resources/Story/Multilingualism.json";
    json languages = json::parse(e2e::ReadFile(table));
    languages["RoleInfo"][0]["TraChinese"] = Repeated("我叫林朵朵，三年級二班的女生。", 14);
    e2e::WriteFile(table, languages.dump(2));

    EXPECT_EQ(Proof(data, {"--language", "English", "--arrangement", "landscape"}).exitStatus, 0);
    EXPECT_EQ(Proof(data, {"--language", "TraChinese", "--arrangement", "landscape"}).exitStatus, 1);
}

} // namespace
