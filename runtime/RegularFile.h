#pragma once

// Content files are opened only when they are regular files. A FIFO blocks whoever opens it for
// reading until some other program opens it for writing, a device such as /dev/zero never ends,
// and a folder has no bytes: each would hang or swamp the reader, so each is refused before a
// byte is read, with a reason a message can show after the file's name.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Result.h"

namespace rt {

struct FileClose {
    void operator()(std::FILE* file) const;
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// Why a file of this type cannot be read as content, as what follows its name ("is a FIFO, not a
// regular file"); none for a regular file. A missing file is not a type: none too.
std::optional<std::string> WhyNotARegularFile(const std::filesystem::file_status& status);

// The file open for reading from its start. Never blocks: the type is checked on the opened file
// itself, so nothing put in the file's place after a check is read instead. The error follows
// the file's name: "is a FIFO, not a regular file", "does not exist", "could not be opened (...)".
Result<FilePtr> OpenRegularFile(const std::filesystem::path& file);

} // namespace rt
