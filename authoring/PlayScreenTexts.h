#pragma once

// The interface texts the screens of the game show, read from the play screen itself: the layout
// is the one place that gives each label its id, so the authors' checker asks it instead of
// keeping a second list that could drift from it.

#include <filesystem>
#include <vector>

namespace rt {
class Log;
}

// The "Interface" ids of every label of the play screen, templates included, in increasing
// order without repeats. Builds the play screen over the resources under resourceRoot without
// starting it: nothing is loaded into the managers and no frame is stepped.
std::vector<int> InterfaceIdsOfPlayScreen(const std::filesystem::path& resourceRoot, rt::Log& log);
