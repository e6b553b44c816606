#pragma once

// The subcommands of storytool. Each registers its flags on the program and returns what runs
// when the author picks it; the result is the exit status (0 done, 1 the work found faults,
// 2 bad input or set-up).

#include <CLI/CLI.hpp>

#include <functional>

namespace storytool {

using Command = std::function<int()>;

Command AddLintCommand(CLI::App& program);
Command AddProofCommand(CLI::App& program);
Command AddSimulateCommand(CLI::App& program);
Command AddTranslateCommand(CLI::App& program);
Command AddStringsCommand(CLI::App& program);

} // namespace storytool
