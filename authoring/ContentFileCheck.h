#pragma once

// Whether the game would take a picture or clip file that is there. The answer that counts is the
// front end's own: its decoders, run on the file as play runs them, so that lint refuses what
// play refuses. authoring links no front end, so storytool hands StoryLint one made from it
// (apps/storytool/FrontEndFileCheck.h), as it hands the translation assistant its way of sending
// requests. Without one, lint checks what needs no decoder: that a picture's header is a PNG or
// JPEG one within the game's bounds (rt::CheckPictureFile); a clip is taken as it is.
//
// Each answer follows the file's name in a message: "is 20000x20000 pixels, ...".

#include <filesystem>
#include <optional>
#include <string>

class ContentFileCheck {
public:
    // Music is streamed as it plays, a sound is decoded whole when loaded: each way refuses its own.
    enum class ClipUse { Music, Sound };

    virtual ~ContentFileCheck() = default;

    // Why the game would draw nothing of this picture, or none when it would draw it.
    virtual std::optional<std::string> WhyPictureIsRefused(const std::filesystem::path& file) = 0;
    // Why the game would not play this clip whole, or none when it would.
    virtual std::optional<std::string> WhyClipIsRefused(const std::filesystem::path& file, ClipUse use) = 0;
};

// The check without a decoder.
class HeaderFileCheck : public ContentFileCheck {
public:
    std::optional<std::string> WhyPictureIsRefused(const std::filesystem::path& file) override;
    std::optional<std::string> WhyClipIsRefused(const std::filesystem::path& file, ClipUse use) override;
};
