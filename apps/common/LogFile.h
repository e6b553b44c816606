#pragma once

// The --log flag every program takes: the diagnostic log goes to that file.

#include <filesystem>
#include <optional>

#include "runtime/Log.h"
#include "runtime/Result.h"

namespace apps {

// Adds a file sink for `file` to the log when one is given; the error names the file.
rt::Status AttachLogFile(rt::Log& log, const std::optional<std::filesystem::path>& file);

} // namespace apps
