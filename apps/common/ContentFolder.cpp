#include "apps/common/ContentFolder.h"

#include <system_error>
#include <vector>

namespace apps {

namespace {

std::filesystem::path ProgramFolder(const char* programPath)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    return std::filesystem::absolute(programPath, error).parent_path();
}

bool HoldsResources(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_directory(folder / "_Project" / "Resources", error);
}

} // namespace

rt::Result<std::filesystem::path> FindContentFolder(const std::optional<std::filesystem::path>& given, const char* programPath)
{
    if (given) {
        if (HoldsResources(*given))
            return *given;
        return rt::Error{"the content folder " + given->string() + " does not hold _Project/Resources"};
    }
    std::filesystem::path programFolder = ProgramFolder(programPath);
    std::vector<std::filesystem::path> candidates = {
        programFolder / ".." / ".." / "data",                         // build/bin in the source tree
        programFolder / ".." / ".." / ".." / "data",                  // build/<preset>/bin
        programFolder / ".." / "share" / "storyplayer" / "data",      // an installed prefix
    };
    std::string tried;
    for (auto& candidate : candidates) {
        if (HoldsResources(candidate))
            return std::filesystem::weakly_canonical(candidate);
        tried += (tried.empty() ? "" : ", ") + std::filesystem::weakly_canonical(candidate).string();
    }
    return rt::Error{"no game content found beside the program (tried " + tried + "); name the folder with --data"};
}

} // namespace apps
