#pragma once

// Checks the story's content the way the player will use it: the story table, the multilingual
// table and the resource folders against each other, reporting every problem in one run.
//
//     rt::Log log;
//     LintReport report = StoryLint::Check(contentFolder / "_Project/Resources", log);
//     for (const std::string& line : report.Lines()) std::cout << line << "\n";
//
// A table that cannot be read (not JSON, a missing array, members of the wrong type) is reported
// with the reader's own messages, one for each faulty row and member; the checks that do not
// need it still run, so the author sees as much as possible at once. Every finding that names a
// place in a table begins with the line and column of the value at fault.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/ContentFileCheck.h"
#include "authoring/LintReport.h"

namespace rt {
class Log;
}

class StoryLint {
public:
    // Reads "Story/Story" and "Story/Multilingualism" under resourceRoot and checks them.
    // labelInterfaceIds are the "Interface" ids the labels of the screens show (see
    // InterfaceIdsOfPlayScreen); each must have a row. Lookups that the resource loader refuses
    // are logged to `log` as the game would log them. screenPictures are the resource paths of
    // the pictures the screens draw (see ReadPlayScreen); each that is there must be one the game
    // takes. `fileCheck` says what the game would refuse of each picture and clip found (see
    // ContentFileCheck); without one, headers only.
    static LintReport Check(const std::filesystem::path& resourceRoot, rt::Log& log,
                            const std::vector<int>& labelInterfaceIds = {},
                            const std::vector<std::string>& screenPictures = {}, ContentFileCheck* fileCheck = nullptr);
};
