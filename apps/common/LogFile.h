#pragma once

// The diagnostic log of the programs: the --log flag every program takes, and the player's own
// log file when it is not given.

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/Result.h"

namespace apps {

// Adds a file sink for `file` to the log when one is given; the error names the file.
rt::Status AttachLogFile(rt::Log& log, const std::optional<std::filesystem::path>& file);

// $XDG_STATE_HOME/storyplayer/storyplayer.log, or ~/.local/state/storyplayer/storyplayer.log when
// it is not set or not an absolute path.
std::filesystem::path DefaultPlayerLogFile(const rt::EnvironmentLookup& environment);

// The player's log: every line goes to `given`, or else to the default file, whose previous
// run is kept beside it as storyplayer.log.old; error lines also go to the terminal, which
// otherwise stays quiet. A --log file that cannot be opened is an error; a default file that
// cannot be opened is not, since the game plays as well without it: then the warning is the
// value, and the terminal gets every line.
//
// A log file belongs to one copy of the player at a time, the one holding a lock on it for its
// run: a --log file another copy is writing is an error, and a copy that starts while another
// writes the default file (one on another save folder, an author's --watch, a second start that
// could not hand over to the first) writes storyplayer.<pid>.log beside it instead and keeps no
// previous run. Those are removed, once their copy has ended, by the next copy that takes the
// default file.
rt::Result<std::optional<std::string>> AttachPlayerLog(rt::Log& log, const std::optional<std::filesystem::path>& given,
                                                       const rt::EnvironmentLookup& environment);

// A sink that passes on only the error lines.
std::shared_ptr<rt::LogSink> MakeErrorsOnlySink(std::shared_ptr<rt::LogSink> sink);

} // namespace apps
