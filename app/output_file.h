#pragma once
// The files a run writes besides its data folder (--record, --screenshot): checked before the
// run starts, so that a run never plays for an hour and then writes over something it must not.
// A file is written only where there is nothing yet or a regular file that may be replaced; a
// folder, a device, a pipe, a socket or a symbolic link is refused, and so is any file of the
// data folder the run uses (its progress, events, log and their companions), by name or as
// another name of the same file.
//
// Use (app/game_run.cpp):
//   if (std::string why = RefuseOutputFile(options.screenshot, dataFolder); !why.empty())
//       { Log::Error(why); return 1; }

#include <filesystem>
#include <string>

namespace skewer::app {

/// Returns why `target` may not be written by a run whose data folder is `dataFolder`, as
/// "Cannot write <target>: <reason>"; "" when it may.
[[nodiscard]] std::string RefuseOutputFile(const std::filesystem::path& target,
                                           const std::filesystem::path& dataFolder);

}  // namespace skewer::app
