#include "authoring/ContentFileCheck.h"

#include "runtime/PictureHeader.h"
#include "runtime/RegularFile.h"

std::optional<std::string> HeaderFileCheck::WhyPictureIsRefused(const std::filesystem::path& file)
{
    if (auto header = rt::CheckPictureFile(file); !header)
        return header.ErrorMessage();
    return std::nullopt;
}

std::optional<std::string> HeaderFileCheck::WhyClipIsRefused(const std::filesystem::path& file, ClipUse)
{
    if (auto opened = rt::OpenRegularFile(file); !opened)
        return opened.ErrorMessage();
    return std::nullopt;
}
