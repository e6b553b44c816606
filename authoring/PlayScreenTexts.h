#pragma once

// The interface texts the screens of the game show and the pictures they draw, read from the play
// screen itself: the layout is the one place that gives each label its id and each picture its
// path, so the authors' checker asks it instead of keeping a second list that could drift from it.

#include <filesystem>
#include <string>
#include <vector>

namespace rt {
class Log;
}

// The "Interface" ids of every label of the play screen, templates included, in increasing
// order without repeats. Builds the play screen over the resources under resourceRoot without
// starting it: nothing is loaded into the managers and no frame is stepped.
std::vector<int> InterfaceIdsOfPlayScreen(const std::filesystem::path& resourceRoot, rt::Log& log);

struct PlayScreenContent {
    std::vector<int> interfaceIds;      // as InterfaceIdsOfPlayScreen gives them
    std::vector<std::string> pictures;  // resource paths, "Sprite/UI/TitleBackground", sorted, without repeats
};
// Both, from one building of the play screen.
PlayScreenContent ReadPlayScreen(const std::filesystem::path& resourceRoot, rt::Log& log);
