// The game as a player installs it: the Debian package and the tar archive that `make package`
// leaves in build/package, unpacked into fresh folders and run from there, on a system whose
// fontconfig knows no font at all, so the game can only draw with the fonts it carries. The tar
// archive carries every library beyond the base system's, and installs its own launcher.
//
// Without the package there is nothing to test: the program then says so and exits with the
// status CTest counts as skipped.

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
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
const std::string kArchiveFolder = "storyplayer-" + kVersion + "-linux-x86_64";
const std::filesystem::path kBaseLibraries =
    std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "packaging" / "archive" / "base-libraries.txt";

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
            prefix = root.Path() / kArchiveFolder;
        }
        e2e::WriteFile(home / "fonts.conf",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n");
    }

    ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& settings = {}) const
    {
        return RunWithin(std::nullopt, program, arguments, settings);
    }

    // With at most `memoryBytes` of address space, as a machine short of memory gives it.
    ProgramResult RunWithin(std::optional<size_t> memoryBytes, const std::string& program,
                            const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& settings = {}) const
    {
        // The game with the games, as Debian has it; the authors' tool with the other programs.
        std::filesystem::path file = prefix / (program == "storyplayer" ? "games" : "bin") / program;
        std::vector<std::string> command = arguments;
        if (memoryBytes) {
            command.insert(command.begin(), {"--as=" + std::to_string(*memoryBytes), "--", file.string()});
            file = "/usr/bin/prlimit";
        }
        std::map<std::string, std::string> environment = {{"FONTCONFIG_FILE", (home / "fonts.conf").string()},
                                                          {"STORYPLAYER_FONT", ""},
                                                          {"HOME", home.Path().string()},
                                                          {"XDG_STATE_HOME", (home / "state").string()},
                                                          {"XDG_DATA_HOME", (home / "data").string()},
                                                          {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""},
                                                          {"LANG", "ja_JP.UTF-8"},
                                                          {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto& [name, value] : settings)
            environment[name] = value;
        return e2e::Run(file, command, environment);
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

TEST_P(InstalledGameRuns, StaysQuietOnASystemWithNoFontsConfigured)
{
    InstalledGame game(GetParam());
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    auto picture = game.home / "title.png";
    // A minimal system has no fontconfig configuration at all: no fonts.conf where one is looked for.
    ProgramResult result = game.Run("storyplayer", {"--headless", "--frames", "60", "--screenshot", picture.string()},
                                    {{"FONTCONFIG_FILE", (game.home / "no-such-fonts.conf").string()}});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.errors, "") << "a player's terminal stays quiet";
    EXPECT_TRUE(std::filesystem::exists(picture));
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

    // Docks tie the window to the launcher by the launcher's name (Wayland) or by this (X11);
    // the window's class is the same (tests/e2e/StoryplayerWindowClassTest.cpp).
    EXPECT_NE(launcher.find("\nStartupWMClass=" + kAppId + "\n"), std::string::npos) << launcher;

    ProgramResult metainfo =
        RunTool("appstreamcli", {"validate", "--no-net", (share / "metainfo" / (kAppId + ".metainfo.xml")).string()});
    EXPECT_EQ(metainfo.exitStatus, 0) << metainfo.output << metainfo.errors;
}

TEST_F(DebianPackage, DependsOnTheLibrariesItLinksAndNotOnTheSystemsFonts)
{
    ProgramResult depends = RunTool("dpkg-deb", {"--field", kDebianPackage.string(), "Depends"});
    ASSERT_EQ(depends.exitStatus, 0) << depends.errors;
    for (const char* library : {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libpng16-16", "libjpeg62-turbo", "libvorbisfile3",
                                "libsqlite3-0", "libfontconfig1", "libc6"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << library << " in " << depends.output;
    // The pictures are read without SDL_image and the clips without SDL_mixer: a dependency on
    // either would install it, and SDL_mixer's MIDI synthesizer, for nothing.
    for (const char* library : {"libsdl2-image", "libsdl2-mixer", "libfluidsynth"})
        EXPECT_EQ(depends.output.find(library), std::string::npos) << library << " in " << depends.output;
    EXPECT_EQ(depends.output.find("fonts-noto-cjk"), std::string::npos) << depends.output;
}

TEST_F(DebianPackage, CarriesNoLibrariesOfItsOwn)
{
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    EXPECT_FALSE(std::filesystem::exists(game.root.Path() / "usr" / "lib"));
    ProgramResult dynamic = RunTool("readelf", {"--dynamic", (game.prefix / "games" / "storyplayer").string()});
    ASSERT_EQ(dynamic.exitStatus, 0) << dynamic.errors;
    EXPECT_EQ(dynamic.output.find("RUNPATH"), std::string::npos) << "Debian's libraries are found where Debian puts them";
    EXPECT_EQ(dynamic.output.find("RPATH"), std::string::npos);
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

// --- The tar archive on a system with only the base libraries

// The shell patterns of the libraries the archive leaves to the system.
std::vector<std::string> BaseLibraryPatterns()
{
    std::vector<std::string> patterns;
    std::istringstream lines(e2e::ReadFile(kBaseLibraries));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            patterns.push_back(line);
    return patterns;
}

bool IsBaseLibrary(const std::string& soname, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns)
        if (fnmatch(pattern.c_str(), soname.c_str(), 0) == 0)
            return true;
    return false;
}

struct DynamicSection {
    std::vector<std::string> needed;
    std::string runPath;   // "" when there is none
};

DynamicSection ReadDynamicSection(const std::filesystem::path& file)
{
    DynamicSection section;
    ProgramResult dynamic = RunTool("readelf", {"--dynamic", "--wide", file.string()});
    std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator match(dynamic.output.begin(), dynamic.output.end(), needed), end; match != end; ++match)
        section.needed.push_back((*match)[1]);
    std::smatch runPath;
    if (std::regex_search(dynamic.output, runPath, std::regex(R"(\(RUNPATH\)\s+Library runpath: \[([^\]]*)\])")))
        section.runPath = runPath[1];
    return section;
}

// Where the loader takes each library the file loads from, as ldd shows it with nothing in
// LD_LIBRARY_PATH; "not found" for one it cannot find.
std::map<std::string, std::string> WhereTheLoaderFinds(const std::filesystem::path& file)
{
    std::map<std::string, std::string> found;
    ProgramResult ldd = e2e::Run("/usr/bin/ldd", {file.string()}, {{"LD_LIBRARY_PATH", ""}}, 60);
    std::regex line(R"(^\s*(\S+) => (.+?)(?: \(0x[0-9a-f]+\))?$)", std::regex::multiline);
    for (std::sregex_iterator match(ldd.output.begin(), ldd.output.end(), line), end; match != end; ++match)
        found[(*match)[1]] = (*match)[2];
    return found;
}

class Archive : public ::testing::Test {
protected:
    InstalledGame game{InstalledGame::From::Archive};
};

TEST_F(Archive, EveryLibraryIsCarriedOrTheBaseSystems)
{
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    std::vector<std::string> base = BaseLibraryPatterns();
    ASSERT_FALSE(base.empty()) << kBaseLibraries;
    const std::filesystem::path libraries = std::filesystem::canonical(game.prefix / "lib");

    // The programs and each carried library: what each asks for itself is either the base
    // system's or found in lib/ (what a base library asks for in turn is the system's).
    std::vector<std::pair<std::filesystem::path, std::string>> files = {
        {game.prefix / "games" / "storyplayer", "$ORIGIN/../lib"}, {game.prefix / "bin" / "storytool", "$ORIGIN/../lib"}};
    for (const auto& entry : std::filesystem::directory_iterator(libraries))
        files.emplace_back(entry.path(), "$ORIGIN");
    std::set<std::string> carried;
    for (const auto& [file, runPath] : files) {
        DynamicSection section = ReadDynamicSection(file);
        EXPECT_EQ(section.runPath, runPath) << file;
        std::map<std::string, std::string> found = WhereTheLoaderFinds(file);
        for (const std::string& soname : section.needed) {
            if (IsBaseLibrary(soname, base))
                continue;
            ASSERT_TRUE(found.count(soname)) << file << " asks for " << soname << ", which ldd did not list";
            EXPECT_EQ(std::filesystem::weakly_canonical(found[soname]).parent_path(), libraries)
                << file << " takes " << soname << " from " << found[soname] << ", which is not the base system's";
            carried.insert(soname);
        }
    }
    for (const char* library : {"libsqlite3.so.0", "libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libpng16.so.16", "libjpeg.so.62",
                                "libvorbisfile.so.3", "libspdlog.so.1.10", "libfontconfig.so.1"})
        EXPECT_TRUE(carried.count(library)) << library << " is carried";
    // SDL_mixer's MIDI synthesizer and what it brought: readline is GPL-3, and none is ever called.
    for (const char* library : {"libSDL2_mixer-2.0.so.0", "libfluidsynth.so.3", "libreadline.so.8", "libdb-5.3.so",
                                "libinstpatch-1.0.so.2", "libjack.so.0"})
        EXPECT_FALSE(std::filesystem::exists(libraries / library)) << library << " is carried";

    // And the programs start so, with nothing but the base system outside the archive.
    for (std::string program : {"storyplayer", "storytool"}) {
        ProgramResult result = e2e::Run(game.prefix / (program == "storyplayer" ? "games" : "bin") / program,
                                        {"--version"}, {{"LD_LIBRARY_PATH", ""}});
        EXPECT_EQ(result.output, program + " " + kVersion + "\n") << result.errors;
    }
}

TEST_F(Archive, CarriesTheLicenceOfEveryLibrary)
{
    ASSERT_EQ(game.unpacked.exitStatus, 0) << game.unpacked.errors;
    std::filesystem::path documents = game.prefix / "share" / "doc" / "storyplayer";
    std::string list = e2e::ReadFile(documents / "libraries.txt");
    for (const char* package : {"libreadline8", "libdb5.3", "libfluidsynth3"})
        EXPECT_EQ(list.find("\t" + std::string(package) + "\t"), std::string::npos) << package << " in libraries.txt:\n" << list;
    for (const auto& entry : std::filesystem::directory_iterator(game.prefix / "lib")) {
        std::smatch row;
        std::string name = entry.path().filename().string();
        ASSERT_TRUE(std::regex_search(list, row, std::regex("\nlib/" + std::regex_replace(name, std::regex(R"([.+])"), R"(\$&)") +
                                                             "\t([^\t\n]+)\t[^\t\n]+\n")))
            << name << " is not in libraries.txt:\n" << list;
        std::filesystem::path copyright = documents / "libraries" / row[1].str() / "copyright";
        EXPECT_TRUE(std::filesystem::exists(copyright) && std::filesystem::file_size(copyright) > 0) << copyright;
    }
}

// The program a launcher's Exec line starts, read as desktops read it:
// the value's own escapes first, then the quoting of the argument, then the doubled %.
std::optional<std::string> ExecProgram(const std::string& launcher)
{
    std::smatch line;
    if (!std::regex_search(launcher, line, std::regex("(?:^|\n)Exec=([^\n]*)")))
        return std::nullopt;
    std::string value;
    const std::string escaped = line[1];
    for (size_t at = 0; at < escaped.size(); ++at) {
        if (escaped[at] != '\\' || at + 1 == escaped.size()) {
            value += escaped[at];
            continue;
        }
        char next = escaped[++at];
        value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    std::string argument;
    size_t at = 0;
    if (!value.empty() && value[0] == '"') {
        for (at = 1; at < value.size() && value[at] != '"'; ++at) {
            if (value[at] == '\\' && at + 1 < value.size() && std::string("\"`$\\").find(value[at + 1]) != std::string::npos)
                ++at;
            argument += value[at];
        }
        if (at == value.size())
            return std::nullopt;   // the quote is never closed
    } else {
        argument = value.substr(0, value.find(' '));
    }
    return std::regex_replace(argument, std::regex("%%"), "%");
}

struct LauncherCase {
    const char* name;
    std::string folder;   // where the archive is unpacked, under a fresh folder
    enum class DataHome { Set, Unset, Relative } dataHome;

    friend void PrintTo(const LauncherCase& row, std::ostream* out) { *out << row.name; }
};

class ArchiveLauncher : public ::testing::TestWithParam<LauncherCase> {};

TEST_P(ArchiveLauncher, InstallsAValidLauncherThatStartsTheUnpackedGameAndRemovesIt)
{
    if (!HasTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-utils is not installed (make package installs it)";
    const LauncherCase& row = GetParam();
    e2e::TemporaryFolder root;
    e2e::TemporaryFolder home;
    std::filesystem::create_directories(root / row.folder);
    // tar reads a backslash in a folder's name as an escape unless told otherwise.
    ProgramResult unpacked = RunTool("tar", {"--no-unquote", "-xzf", kArchive.string(), "-C", (root / row.folder).string()});
    ASSERT_EQ(unpacked.exitStatus, 0) << unpacked.errors;
    const std::filesystem::path unpackedFolder = std::filesystem::canonical(root / row.folder / kArchiveFolder);
    EXPECT_FALSE(std::filesystem::exists(unpackedFolder / "share" / "applications"))
        << "the Debian package's launcher, which starts /usr/games/storyplayer, is not the archive's";

    std::map<std::string, std::string> environment = {{"HOME", home.Path().string()}};
    std::filesystem::path dataHome = home / ".local/share";
    if (row.dataHome == LauncherCase::DataHome::Set) {
        dataHome = home / "data";
        environment["XDG_DATA_HOME"] = dataHome.string();
    } else {
        // A relative XDG_DATA_HOME is to be ignored, as an unset one is.
        environment["XDG_DATA_HOME"] = row.dataHome == LauncherCase::DataHome::Relative ? "data" : "";
    }
    const std::filesystem::path launcher = dataHome / "applications" / (kAppId + ".desktop");
    const std::filesystem::path icon = dataHome / "icons" / "hicolor" / "256x256" / "apps" / "storyplayer.png";
    // Another launcher of the player's, which removing the game's leaves alone.
    e2e::WriteFile(dataHome / "applications" / "other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");

    ProgramResult installed = e2e::Run(unpackedFolder / "install-launcher.sh", {}, environment);
    ASSERT_EQ(installed.exitStatus, 0) << installed.output << installed.errors;
    EXPECT_EQ(installed.errors, "");
    ASSERT_TRUE(std::filesystem::exists(launcher)) << installed.output;
    EXPECT_TRUE(std::filesystem::exists(icon));

    ProgramResult valid = RunTool("desktop-file-validate", {launcher.string()});
    EXPECT_EQ(valid.exitStatus, 0) << valid.output << valid.errors;
    EXPECT_EQ(valid.output + valid.errors, "");
    std::string text = e2e::ReadFile(launcher);
    EXPECT_NE(text.find("\nStartupWMClass=" + kAppId + "\n"), std::string::npos) << text;
    std::optional<std::string> program = ExecProgram(text);
    ASSERT_TRUE(program) << text;
    EXPECT_EQ(*program, (unpackedFolder / "games" / "storyplayer").string()) << text;
    ProgramResult started = e2e::Run(*program, {"--version"}, {{"LD_LIBRARY_PATH", ""}});
    EXPECT_EQ(started.output, "storyplayer " + kVersion + "\n") << started.errors;

    ProgramResult removed = e2e::Run(unpackedFolder / "remove-launcher.sh", {}, environment);
    EXPECT_EQ(removed.exitStatus, 0) << removed.output << removed.errors;
    EXPECT_FALSE(std::filesystem::exists(launcher));
    EXPECT_FALSE(std::filesystem::exists(icon));
    EXPECT_TRUE(std::filesystem::exists(dataHome / "applications" / "other.desktop"));
    EXPECT_TRUE(std::filesystem::exists(unpackedFolder / "games" / "storyplayer"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ArchiveLauncher,
    ::testing::Values(LauncherCase{"Plain", "Games", LauncherCase::DataHome::Set},
                      LauncherCase{"WithASpace", "My Games", LauncherCase::DataHome::Unset},
                      LauncherCase{"NotAscii", "ゲーム", LauncherCase::DataHome::Relative},
                      // Each of these means something to the Exec key unless escaped.
                      LauncherCase{"WithQuotesDollarsAndBackslashes", R"(it's "mine" $HOME a\b `x`)",
                                   LauncherCase::DataHome::Set}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusedCase {
    const char* name;
    std::string folder;
    std::string reason;   // a part of the message

    friend void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }
};

class ArchiveLauncherRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ArchiveLauncherRefused, AFolderWhoseNameNoLauncherCanStartIsRefusedAndNothingIsWritten)
{
    e2e::TemporaryFolder root;
    e2e::TemporaryFolder home;
    std::filesystem::create_directories(root / GetParam().folder);
    ProgramResult unpacked = RunTool("tar", {"-xzf", kArchive.string(), "-C", (root / GetParam().folder).string()});
    ASSERT_EQ(unpacked.exitStatus, 0) << unpacked.errors;
    ProgramResult installed = e2e::Run(root / GetParam().folder / kArchiveFolder / "install-launcher.sh", {},
                                       {{"HOME", home.Path().string()}, {"XDG_DATA_HOME", (home / "data").string()}});
    EXPECT_EQ(installed.exitStatus, 2);
    EXPECT_NE(installed.errors.find(GetParam().reason), std::string::npos) << installed.errors;
    EXPECT_NE(installed.errors.find("unpack the archive elsewhere"), std::string::npos) << installed.errors;
    EXPECT_FALSE(std::filesystem::exists(home / "data")) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Folders, ArchiveLauncherRefused,
                         ::testing::Values(RefusedCase{"ALineBreak", "two\nlines", "line break"},
                                           // GLib looks for the program with the %% unread.
                                           RefusedCase{"APercentSign", "100% sure", "holds a %"}),
                         [](const auto& row) { return std::string(row.param.name); });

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
