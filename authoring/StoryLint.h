#pragma once

// Checks the story's content the way the player will use it: the story table, the multilingual
// table and the resource folders against each other, reporting every problem in one run.
//
//     rt::Log log;
//     LintReport report = StoryLint::Check(contentFolder / "_Project/Resources", log);
//     for (const std::string& line : report.Lines()) std::cout << line << "\n";
//
// A table that cannot be read at all (not JSON, a missing array, a member of the wrong type)
// is reported with the reader's own message; the checks that do not need it still run, so the
// author sees as much as possible at once.

#include <filesystem>
#include <string_view>
#include <vector>

#include "authoring/LintReport.h"

namespace rt {
class Log;
}

class StoryLint {
public:
    // How many cards of each kind the play screen's table has room for at once.
    static constexpr int kRoleCardPlaces = 5;
    static constexpr int kPlaceCardPlaces = 3;

    // The clip the title screen plays; its layout loads it by this path rather than through a
    // row of the story table, so the folder must hold it even when no row names it.
    static constexpr std::string_view kThemeSong = "Audio/BGM/主题";

    // Reads "Story/Story" and "Story/Multilingualism" under resourceRoot and checks them.
    // labelInterfaceIds are the "Interface" ids the labels of the screens show (see
    // InterfaceIdsOfPlayScreen); each must have a row. Lookups that the resource loader refuses
    // are logged to `log` as the game would log them.
    static LintReport Check(const std::filesystem::path& resourceRoot, rt::Log& log,
                            const std::vector<int>& labelInterfaceIds = {});
};
