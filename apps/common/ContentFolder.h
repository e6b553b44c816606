#pragma once

// Where the programs find the game's content when --data is not given.

#include <filesystem>
#include <optional>

#include "runtime/Result.h"

namespace apps {

// The given folder, or the one beside the program: the source tree's data/ when the program runs
// from build/bin, or share/storyplayer/data of the prefix it was installed to. The folder must
// hold _Project/Resources; the error says which folders were tried.
rt::Result<std::filesystem::path> FindContentFolder(const std::optional<std::filesystem::path>& given, const char* programPath);

} // namespace apps
