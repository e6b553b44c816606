#pragma once

// Reading a whole file that comes from outside the program (a table, an input script, an author's
// text) with a bound on what it may hold. A name can stand for what is no file at all: /dev/zero
// never ends, a named pipe waits for a writer, a folder holds no text; and a file can be of any
// size. Each is refused before more than the bound is read, so bad input costs a message and
// never the memory of the machine.

#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/Result.h"

namespace rt {

enum class FinalLink {
    Follow,
    // The caller has resolved the name already; a link put in its place since is not followed.
    Refuse,
};

// The whole text of a regular file holding at most maxBytes. The error is the reason alone, in
// words that read after "could not read FILE (": "No such file or directory", "it is a folder,
// not a file", "it holds more than 16777216 bytes, the most it may hold".
Result<std::string> ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                    FinalLink finalLink = FinalLink::Follow);

} // namespace rt
