// The game as a player installs it: the Debian package and the tar archive that `make package`
// leaves in build/package, unpacked into fresh folders and run from there, on a system whose
// fontconfig knows no font at all, so the game can only draw with the fonts it carries.
//
// Without the package there is nothing to test: the program then says so and exits with the
// status CTest counts as skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>

#include "e2e/ProgramRunner.h"

namespace {

using e2e::ProgramResult;

constexpr int kSkipped = 77;
const std::string kVersion = STORYPLAYER_VERSION;
const std::filesystem::path kPackageFolder = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "build" / "package";
const std::filesystem::path kDebianPackage = kPackageFolder / ("storyplayer_" + kVersion + "_amd64.deb");
const std::filesystem::path kArchive = kPackageFolder / ("storyplayer-" + kVersion + "-linux-x86_64.tar.gz");
const std::string kAppId = STORYPLAYER_APP_ID;

ProgramResult RunTool(const std::string& tool, const std::vector<std::string>& arguments)
{
    return e2e::Run("/usr/bin/" + tool, arguments, {}, 600);
}

bool HasTool(const std::string& tool)
{
    return std::filesystem::exists("/usr/bin/" + tool);
}

// One unpacked copy of the game, and a home of its own for the player's files.
class InstalledGame {
public:
    enum class From { DebianPackage, Archive };

    explicit InstalledGame(From from)
    {
        if (from == From::DebianPackage) {
            unpacked = RunTool("dpkg-deb", {"-x", kDebianPackage.string(), root.Path().string()});
            prefix = root.Path() / "usr";
        } else {
            unpacked = RunTool("tar", {"-xzf", kArchive.string(), "-C", root.Path().string()});
            prefix = root.Path() / ("storyplayer-" + kVersion + "-linux-x86_64");
        }
        e2e::WriteFile(home / "fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n");
    }

    ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments) const
    {
        return RunWithin(std::nullopt, program, arguments);
    }

    // With at most `memoryBytes` of address space, as a machine short of memory gives it.
    ProgramResult RunWithin(std::optional<size_t> memoryBytes, const std::string& program,
                            const std::vector<std::string>& arguments) const
    {
        // The game with the games, as Debian has it; the authors' tool with the other programs.
        std::filesystem::path file = prefix / (program == "storyplayer" ? "games" : "bin") / program;
        std::vector<std::string> command = arguments;
        if (memoryBytes) {
            command.insert(command.begin(), {"--as=" + std::to_string(*memoryBytes), "--", file.string()});
            file = "/usr/bin/prlimit";
        }
        return e2e::Run(file, command,
                        {{"FONTCONFIG_FILE", (home / "fonts.conf").string()},
                         {"STORYPLAYER_FONT", ""},
                         {"HOME", home.Path().string()},
                         {"XDG_STATE_HOME", (home / "state").string()},
                         {"XDG_DATA_HOME", (home / "data").string()},
                         {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ja_JP.UTF-8"},
                         {"SDL_AUDIODRIVER", "dummy"}});
    }

    e2e::TemporaryFolder root;
    e2e::TemporaryFolder home;
    ProgramResult unpacked;
    std::filesystem::path prefix;   // holds bin/, games/ and share/
};

class InstalledGameRuns : public ::testing::TestWithParam<InstalledGame::From> {};

TEST_P(InstalledGameRuns, DrawsTheTitleScreenWithItsOwnFontsAndKeepsTheLogInTheStateFolder)
{
    InstalledGame game(GetParam());
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    auto picture = game.home / "title.png";
    ProgramResult result = game.Run("storyplayer", {"--headless", "--frames", "120", "--screenshot", picture.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "") << "a player's terminal stays quiet";
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 100000u) << "the title screen, with its words";

    std::string log = e2e::ReadFile(game.home / "state" / "storyplayer" / "storyplayer.log");
    EXPECT_NE(log.find("当前游戏语言: Japanese"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_P(InstalledGameRuns, ChecksItsOwnContentWithoutComplaint)
{
    InstalledGame game(GetParam());
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    ProgramResult result = game.Run("storytool", {"lint"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_EQ(result.output, "no problems found\n");
}

TEST_P(InstalledGameRuns, BothProgramsTellTheirVersion)
{
    InstalledGame game(GetParam());
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    for (std::string program : {"storyplayer", "storytool"}) {
        ProgramResult result = game.Run(program, {"--version"});
        EXPECT_EQ(result.exitStatus, 0) << program;
        EXPECT_EQ(result.output, program + " " + kVersion + "\n");
    }
}

// Memory cannot be made to run out under the sanitizers of the other suites (their allocator ends
// the process instead of throwing); the released programs are built without them. A table under
// the bound on what is read, whose parse needs more than the memory given, ends both programs
// with one line and the status of bad input, where it used to abort.
TEST_P(InstalledGameRuns, ContentNeedingMoreMemoryThanGivenIsOneLineAndExitStatusTwo)
{
    InstalledGame game(GetParam());
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    constexpr size_t kMemory = size_t{400} << 20;
    ProgramResult shipped = game.RunWithin(kMemory, "storytool", {"lint"});
    ASSERT_EQ(shipped.exitStatus, 0) << "the shipped content is checked within that memory: " << shipped.errors;

    std::filesystem::path content = game.home / "content";
    std::filesystem::copy(game.prefix / "share" / "storyplayer" / "data", content, std::filesystem::copy_options::recursive);
    std::filesystem::path table = content / "_Project" / "Resources" / "Story" / "Multilingualism.json";
    std::string text = e2e::ReadFile(table);
    // 50 MB of a member nobody reads: 25 million numbers, each a value of its own once parsed.
    std::string padding = "\"Padding\": [0";
    padding.reserve(50'000'000);
    for (int number = 1; number < 25'000'000; ++number)
        padding += ",0";
    text.insert(text.find('{') + 1, padding + "],\n");
    e2e::WriteFile(table, text);

    ProgramResult lint = game.RunWithin(kMemory, "storytool", {"lint", "--data", content.string()});
    EXPECT_EQ(lint.exitStatus, 2) << lint.errors;
    EXPECT_EQ(lint.errors, "storytool: out of memory: the content or an input file needs more memory than this machine gives the "
                           "program\n");
    ProgramResult play = game.RunWithin(kMemory, "storyplayer", {"--headless", "--frames", "5", "--data", content.string()});
    EXPECT_EQ(play.exitStatus, 2) << play.errors;
    EXPECT_EQ(play.errors, "storyplayer: out of memory: the content or an input file needs more memory than this machine gives the "
                           "program\n");
}

INSTANTIATE_TEST_SUITE_P(Unpacked, InstalledGameRuns,
                         ::testing::Values(InstalledGame::From::DebianPackage, InstalledGame::From::Archive),
                         [](const auto& row) {
                             return std::string(row.param == InstalledGame::From::DebianPackage ? "DebianPackage"
                                                                                                 : "Archive");
                         });

class DebianPackage : public ::testing::Test {
protected:
    InstalledGame game{InstalledGame::From::DebianPackage};
    std::filesystem::path share = game.root.Path() / "usr" / "share";
};

TEST_F(DebianPackage, HoldsTheDesktopsFiles)
{
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
        EXPECT_TRUE(std::filesystem::exists(share / "icons" / "hicolor" / size / "apps" / "storyplayer.png")) << size;
    EXPECT_TRUE(std::filesystem::exists(share / "man" / "man6" / "storyplayer.6.gz"));
    EXPECT_TRUE(std::filesystem::exists(share / "man" / "man1" / "storytool.1.gz"));
    EXPECT_TRUE(std::filesystem::exists(share / "doc" / "storyplayer" / "copyright"));
    for (const char* language : {"zh-cn", "zh-tw", "ja"})
        EXPECT_TRUE(std::filesystem::exists(share / "storyplayer" / "data" / "fonts" / (std::string(language) + ".otf")))
            << language;
}

TEST_F(DebianPackage, TheLauncherAndTheMetainfoAreValid)
{
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    if (!HasTool("desktop-file-validate") || !HasTool("appstreamcli"))
        GTEST_SKIP() << "desktop-file-utils or appstream is not installed (make package installs them)";
    ProgramResult desktop = RunTool("desktop-file-validate", {(share / "applications" / (kAppId + ".desktop")).string()});
    EXPECT_EQ(desktop.exitStatus, 0) << desktop.output << desktop.errors;
    EXPECT_EQ(desktop.output + desktop.errors, "");

    // The launcher starts the program the package installs.
    std::string launcher = e2e::ReadFile(share / "applications" / (kAppId + ".desktop"));
    std::smatch exec;
    ASSERT_TRUE(std::regex_search(launcher, exec, std::regex("\nExec=(/[^\n ]+)"))) << launcher;
    EXPECT_TRUE(std::filesystem::exists(game.root.Path() / exec[1].str().substr(1))) << exec[1];

    ProgramResult metainfo =
        RunTool("appstreamcli", {"validate", "--no-net", (share / "metainfo" / (kAppId + ".metainfo.xml")).string()});
    EXPECT_EQ(metainfo.exitStatus, 0) << metainfo.output << metainfo.errors;
}

TEST_F(DebianPackage, DependsOnTheLibrariesItLinksAndNotOnTheSystemsFonts)
{
    ProgramResult depends = RunTool("dpkg-deb", {"--field", kDebianPackage.string(), "Depends"});
    ASSERT_EQ(depends.exitStatus, 0) << depends.errors;
    for (const char* library : {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                                "libsqlite3-0", "libfontconfig1", "libc6"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << library << " in " << depends.output;
    EXPECT_EQ(depends.output.find("fonts-noto-cjk"), std::string::npos) << depends.output;
}

TEST_F(DebianPackage, LintianFindsNoErrors)
{
    if (!HasTool("lintian"))
        GTEST_SKIP() << "lintian is not installed (make package installs it)";
    ProgramResult lintian = RunTool("lintian", {"--tag-display-limit", "0", kDebianPackage.string()});
    std::smatch error;
    std::regex errorLine("^E: .*$", std::regex::multiline);
    EXPECT_FALSE(std::regex_search(lintian.output, error, errorLine)) << lintian.output << lintian.errors;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (const auto& file : {kDebianPackage, kArchive})
        if (!std::filesystem::exists(file)) {
            std::cout << "skipped: " << file.string() << " has not been built; `make package` builds it\n";
            return kSkipped;
        }
    return RUN_ALL_TESTS();
}
