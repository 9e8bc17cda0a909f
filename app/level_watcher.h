#pragma once
// LevelWatcher: live reload of the level files while the game runs (`--watch`), so that a
// designer can keep the game open beside the editor. About once a second of real time it looks
// at the content folder's level files (names, sizes, change times; the bytes of any that seem
// to have changed). When one has changed:
// - a file that is valid now replaces its level; when it is the level being played, that level
//   starts again as saved;
// - a file with faults keeps its last good version in play (none, for a new file), and its
//   faults are shown on screen until it is mended (and written to the error log);
// - a file added or removed changes the levels, in file-name order, and the level being
//   played stays on screen (the saved level number follows it).
// Files that did not change are not read again, and their levels stay as they were.
//
// Use (app/main.cpp, after the session has started):
//   LevelWatcher watcher(session, services.renderer.get());
//   engine.AddService(watcher);          // asked every frame
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/screen_notice.h"
#include "content/level_file.h"
#include "platform/core/frame_service.h"

namespace skewer::app {

struct LevelWatcherSettings {
    double pollSeconds = 1;  ///< real time between two looks at the folder
};

class LevelWatcher final : public FrameService {
  public:
    /// Watches the folder `session` loaded its levels from; faults are shown through
    /// `renderer` (none: only logged).
    LevelWatcher(GameSession& session, Renderer* renderer, LevelWatcherSettings settings = {});

    /// Looks at the folder when pollSeconds of real time have passed since the last look.
    void OnAfterUpdate() override;

    /// Returns the fault lines of the files whose last version is faulty ("" lines: none).
    [[nodiscard]] std::vector<std::string> FaultLines() const;
    /// Returns how many times a level being played was started again.
    [[nodiscard]] int reloads() const { return reloads_; }

  private:
    struct FileState {
        uintmax_t size = 0;
        std::filesystem::file_time_type changed{};
        std::string bytes;
        std::optional<content::LevelDesc> good;   // the last valid version
        std::vector<content::LevelFault> faults;  // of the last version read
    };

    /// Reads the folder; returns true when any file was added, removed or changed its bytes.
    bool Look();
    void Apply();

    GameSession& session_;
    std::unique_ptr<ScreenNotice> notice_;
    LevelWatcherSettings settings_;
    std::map<std::string, FileState> files_;  // by file name, in file-name order
    std::set<std::string> renewed_;           // files with a new good version since Apply
    double lastLook_ = 0;
    int reloads_ = 0;
};

}  // namespace skewer::app
