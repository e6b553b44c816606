#pragma once

// Whether the front end would play a clip file, for lint (the game itself opens its clips in
// AudioMirror). The file is read with the game's own decoder (ClipDecoder), music by its headers
// as the stream opens it and a sound decoded whole; no sound device is needed or woken. The
// decoder plays an Ogg file that was cut short up to the cut without a word, so an Ogg file's
// pages are walked to its end as well: every page whole with its checksum right, and every
// stream closed by its last page. Desktop only: the page carries no authors' tools.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Result.h"

namespace sdl {

class ClipFileCheck {
public:
    // Needs no device, and so does not fail on the desktop; a Result for the tools that ask.
    static rt::Result<std::unique_ptr<ClipFileCheck>> Open();
    ~ClipFileCheck();
    ClipFileCheck(const ClipFileCheck&) = delete;
    ClipFileCheck& operator=(const ClipFileCheck&) = delete;

    // Why the game would not play the file whole, following the file's name ("cannot be played:
    // ...", "is cut short: ..."); none when it would.
    std::optional<std::string> WhyMusicIsRefused(const std::filesystem::path& file);
    std::optional<std::string> WhySoundIsRefused(const std::filesystem::path& file);

private:
    ClipFileCheck() = default;
    std::optional<std::string> WhyRefused(const std::filesystem::path& file, bool asMusic);
};

// Walks the Ogg pages from where the file stands to its end: why the stream is not whole,
// following the file's name, or none.
std::optional<std::string> WhyOggStreamIsNotWhole(std::FILE* file);

} // namespace sdl
