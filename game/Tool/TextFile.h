#pragma once

// Whole-file text reading and writing for the authors' files.
//
// Reading accepts a UTF-8 byte-order mark and drops it: editors on some systems add one, and it
// is not part of the text. Writing replaces a file atomically: the new text goes into a temporary
// file in the same folder, is flushed to the disk, and is then renamed over the old file, so a
// crash or a full disk leaves either the old text or the new one, never half of either.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Result.h"

rt::Result<std::string> ReadTextFile(const std::filesystem::path& file);

// The file keeps its permissions; a new file gets the ones the umask allows.
rt::Status ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content);
