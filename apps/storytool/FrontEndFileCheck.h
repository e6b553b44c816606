#pragma once

// Lint's answer to whether the game would take a picture or clip, given by the SDL front end the
// game plays with: pictures through its one decoding function, clips through the decoder the
// game plays them with (platform/sdl/ClipFileCheck.h).

#include <memory>
#include <string>

#include "authoring/ContentFileCheck.h"
#include "platform/sdl/ClipFileCheck.h"

namespace storytool {

class FrontEndFileCheck : public ContentFileCheck {
public:
    FrontEndFileCheck();
    // Why the clip check could not be set up: clips are then only checked to be regular files.
    const std::string& ClipProblem() const { return m_clipProblem; }

    std::optional<std::string> WhyPictureIsRefused(const std::filesystem::path& file) override;
    std::optional<std::string> WhyClipIsRefused(const std::filesystem::path& file, ClipUse use) override;

private:
    std::unique_ptr<sdl::ClipFileCheck> m_clips;
    std::string m_clipProblem;
    HeaderFileCheck m_withoutMixer;
};

} // namespace storytool
