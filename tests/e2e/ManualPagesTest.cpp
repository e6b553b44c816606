// The manual pages the package installs say what the programs' --help says: every command and
// every flag of one is in the other. The pages are rendered by pandoc from their Markdown, as the
// package build renders them (cmake/Packaging.cmake), so that what a reader of `man` sees is what
// is compared, and markup pandoc leaves as it is (a literal *_Project/Resources*) shows too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace {

using Flags = std::set<std::string>;

const std::filesystem::path kPandoc = "/usr/bin/pandoc";
const std::filesystem::path kManualSources = std::filesystem::path(STORYPLAYER_SOURCE_DIR) / "packaging" / "man";

// Every program and command takes these; CLI11 gives them, and the pages say so in a sentence.
bool IsEveryonesFlag(const std::string& flag)
{
    return flag == "--help" || flag == "--version";
}

Flags LongFlagsIn(const std::string& text)
{
    Flags flags;
    static const std::regex flag(R"((^|[^-\w])(--[a-z][a-z-]*))");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), flag); match != std::sregex_iterator(); ++match)
        if (!IsEveryonesFlag((*match)[2]))
            flags.insert((*match)[2]);
    return flags;
}

std::string Joined(const Flags& flags)
{
    std::string joined;
    for (const std::string& flag : flags)
        joined += (joined.empty() ? "" : " ") + flag;
    return joined.empty() ? "(none)" : joined;
}

// --- What --help says (CLI11's layout: sections "Options:" and "Subcommands:", an entry's names
// at two spaces of indent, its description further in or after them).
struct Help {
    Flags flags;
    std::vector<std::string> subcommands;
};

Help ReadHelp(const std::string& program, const std::vector<std::string>& command)
{
    std::vector<std::string> arguments = command;
    arguments.push_back("--help");
    e2e::ProgramResult result = e2e::Run(e2e::ProgramPath(program), arguments);
    EXPECT_EQ(result.exitStatus, 0) << program << " --help: " << result.errors;
    Help help;
    std::string section;
    for (const std::string& line : e2e::OutputLines(result.output)) {
        if (!line.empty() && line.back() == ':' && line.front() != ' ') {
            section = line;
            continue;
        }
        if (!line.starts_with("  ") || line.starts_with("   "))
            continue;
        const std::string names = line.substr(2, line.find(' ', 2) - 2);
        if (section == "Subcommands:")
            help.subcommands.push_back(names);
        else if (section == "Options:")
            for (const std::string& flag : LongFlagsIn(" " + std::regex_replace(names, std::regex(","), " ")))
                help.flags.insert(flag);
    }
    return help;
}

// Every command a program runs, down to the leaves ("strings export"), with its flags.
void ReadCommands(const std::string& program, const std::vector<std::string>& command, std::map<std::string, Flags>& commands)
{
    Help help = ReadHelp(program, command);
    if (help.subcommands.empty()) {
        std::string name;
        for (const std::string& word : command)
            name += (name.empty() ? "" : " ") + word;
        commands[name] = help.flags;
        return;
    }
    for (const std::string& subcommand : help.subcommands) {
        std::vector<std::string> deeper = command;
        deeper.push_back(subcommand);
        ReadCommands(program, deeper, commands);
    }
}

// --- What the page says, rendered.
struct Page {
    std::string text;                          // the roff text, escapes of fonts and dashes undone
    std::map<std::string, Flags> commands;     // the terms of COMMANDS, by their command
    Flags options;                             // the flags of the terms of OPTIONS
};

std::string Plain(std::string line)
{
    line = std::regex_replace(line, std::regex(R"(\\f\[[A-Z]*\]|\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    return line;
}

Page ReadPage(const std::string& source, const e2e::TemporaryFolder& folder)
{
    const std::filesystem::path rendered = folder / (source + ".roff");
    e2e::ProgramResult pandoc = e2e::Run(kPandoc, {"--standalone", "--from", "markdown", "--to", "man",
                                                   (kManualSources / (source + ".md")).string(), "--output", rendered.string()});
    EXPECT_EQ(pandoc.exitStatus, 0) << pandoc.errors;
    Page page;
    std::istringstream roff(e2e::ReadFile(rendered));
    std::string section, line;
    bool term = false;
    while (std::getline(roff, line)) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
            continue;
        }
        if (line == ".TP") {
            term = true;
            continue;
        }
        const std::string plain = Plain(line);
        if (!line.starts_with("."))
            page.text += plain + "\n";
        if (!term)
            continue;
        term = false;
        if (section == "OPTIONS") {
            page.options.merge(LongFlagsIn(plain));
        } else if (section == "COMMANDS") {
            // The command is the term's first lowercase words: "strings export --language ...".
            std::smatch command;
            if (std::regex_search(plain, command, std::regex(R"(^[a-z]+( [a-z]+)*)")))
                page.commands[command.str()] = LongFlagsIn(plain);
        }
    }
    return page;
}

class ManualPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kPandoc))
            GTEST_SKIP() << "pandoc renders the manual pages; it is installed by `make package`";
    }

    e2e::TemporaryFolder folder;
};

TEST_F(ManualPage, OfStorytoolNamesEveryCommandAndFlagOfItsHelpAndNoOther)
{
    std::map<std::string, Flags> commands;
    ReadCommands("storytool", {}, commands);
    ASSERT_GT(commands.size(), 3u) << "storytool --help lists its commands";
    Page page = ReadPage("storytool.1", folder);

    for (const auto& [command, flags] : commands) {
        ASSERT_TRUE(page.commands.contains(command)) << "storytool(1) has no entry for " << command;
        // The flags of OPTIONS are for every command; a command's own are in its entry.
        Flags documented = page.commands[command];
        documented.insert(page.options.begin(), page.options.end());
        EXPECT_EQ(Joined(flags), Joined(documented)) << "storytool " << command << " --help against storytool(1)";
    }
    for (const auto& [command, flags] : page.commands)
        EXPECT_TRUE(commands.contains(command)) << "storytool(1) describes " << command << ", which storytool does not have";
}

TEST_F(ManualPage, OfStoryplayerNamesEveryFlagOfItsHelpAndNoOther)
{
    Help help = ReadHelp("storyplayer", {});
    ASSERT_GT(help.flags.size(), 5u) << "storyplayer --help lists its flags";
    Page page = ReadPage("storyplayer.6", folder);
    EXPECT_EQ(Joined(help.flags), Joined(page.options)) << "storyplayer --help against storyplayer(6)";
}

TEST_F(ManualPage, ShowsNoMarkupThatPandocLeftAsItIs)
{
    for (const char* source : {"storytool.1", "storyplayer.6"}) {
        Page page = ReadPage(source, folder);
        ASSERT_FALSE(page.text.empty()) << source;
        std::istringstream lines(page.text);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.find('*'), std::string::npos) << source << ": " << line;
            EXPECT_EQ(line.find('`'), std::string::npos) << source << ": " << line;
        }
        EXPECT_NE(page.text.find("--help"), std::string::npos) << source << " says that the program takes --help";
        EXPECT_NE(page.text.find("--version"), std::string::npos) << source << " says that the program takes --version";
    }
}

} // namespace
