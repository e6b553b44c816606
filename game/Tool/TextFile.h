#pragma once

// Whole-file text reading and writing for the authors' files.
//
// Reading accepts a UTF-8 byte-order mark and drops it: editors on some systems add one, and it
// is not part of the text. Writing replaces a file atomically: the new text goes into a temporary
// file in the same folder, is flushed to the disk, and is then renamed over the old file, so a
// crash or a full disk leaves either the old text or the new one, never half of either. A
// temporary file that a killed program left behind is removed the next time (RemoveStaleTemporaryFiles).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

// Reads the file only when, with every link followed, it is a regular file inside `folder` and
// holds at most maxBytes: a link could make the name stand for any file of the user's, or for
// /dev/zero, which never ends.
rt::Result<std::string> ReadTextFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                     std::uintmax_t maxBytes);

// The file keeps its permissions; a new file gets the ones the umask allows.
rt::Status ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content);

// Removes the temporary files that replacing `file` left beside it when the program was killed
// part-way; those of a replacement under way in another program are left alone. Gives the names
// of the files removed.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(const std::filesystem::path& file);
