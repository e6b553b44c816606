#include "apps/storytool/FrontEndFileCheck.h"

#include "platform/sdl/PictureFile.h"

namespace storytool {

FrontEndFileCheck::FrontEndFileCheck()
{
    if (auto clips = sdl::ClipFileCheck::Open())
        m_clips = std::move(clips.Value());
    else
        m_clipProblem = clips.ErrorMessage();
}

std::optional<std::string> FrontEndFileCheck::WhyPictureIsRefused(const std::filesystem::path& file)
{
    sdl::DecodedPicture decoded = sdl::DecodePictureFile(file);
    if (decoded.surface)
        return std::nullopt;
    return "cannot be decoded: " + decoded.problem;
}

std::optional<std::string> FrontEndFileCheck::WhyClipIsRefused(const std::filesystem::path& file, ClipUse use)
{
    if (!m_clips)
        return m_withoutMixer.WhyClipIsRefused(file, use);
    return use == ClipUse::Music ? m_clips->WhyMusicIsRefused(file) : m_clips->WhySoundIsRefused(file);
}

} // namespace storytool
