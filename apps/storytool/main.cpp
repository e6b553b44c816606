// storytool: the story authors' tools.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/common/OutOfMemory.h"
#include "apps/storytool/Commands.h"

namespace {

int RunCommand(int argc, char** argv)
{
    CLI::App program{"storytool: tools for the story's authors"};
    program.require_subcommand(1);
    program.set_version_flag("--version", std::string("storytool ") + STORYPLAYER_VERSION);
    std::vector<std::pair<CLI::App*, storytool::Command>> commands;
    auto add = [&](storytool::Command (*registerCommand)(CLI::App&)) {
        size_t before = program.get_subcommands({}).size();
        storytool::Command command = registerCommand(program);
        commands.emplace_back(program.get_subcommands({}).at(before), std::move(command));
    };
    add(storytool::AddLintCommand);
    add(storytool::AddProofCommand);
    add(storytool::AddSimulateCommand);
    add(storytool::AddTranslateCommand);
    add(storytool::AddStringsCommand);
    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = program.exit(error);
        return status == 0 ? 0 : 2;
    }
    for (auto& [subcommand, command] : commands)
        if (subcommand->parsed())
            return command();
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    return apps::RunReportingOutOfMemory("storytool", &RunCommand, argc, argv);
}
