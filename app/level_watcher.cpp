#include "app/level_watcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "level_flow/game_manager.h"
#include "level_flow/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace skewer::app {
namespace fs = std::filesystem;

namespace {

// Reads a file's bytes, at most a little more than a level file may hold; nothing when it
// cannot be read.
std::optional<std::string> ReadBytes(const fs::path& file) {
    constexpr size_t kReadLimit = (size_t{1} << 20) + 1;  // one byte more than a level may have
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kReadLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace

LevelWatcher::LevelWatcher(GameSession& session, Renderer* renderer, LevelWatcherSettings settings)
    : session_(session), settings_(settings) {
    if (renderer) notice_ = std::make_unique<ScreenNotice>(*renderer);
    lastLook_ = Time::unscaledTime();
    Look();
    renewed_.clear();
    // What the session plays now is the last good version of each file; faults of the files it
    // left out are shown from the start.
    for (auto& [name, state] : files_) {
        for (const content::LevelDesc& level : session_.levels())
            if (level.file == name) state.good = level;
    }
    if (notice_) notice_->Show(FaultLines());
}

std::vector<std::string> LevelWatcher::FaultLines() const {
    std::vector<std::string> lines;
    for (const auto& [name, state] : files_) {
        for (const content::LevelFault& f : state.faults) lines.push_back(content::FormatFault(f));
        if (!state.faults.empty())
            lines.push_back(state.good ? name + ": the last good version plays until it is mended"
                                       : name + ": not played until it is mended");
    }
    return lines;
}

bool LevelWatcher::Look() {
    const fs::path& folder = session_.contentFolder();
    std::error_code ec;
    std::set<std::string> seen;
    bool changed = false;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!content::IsLevelFileName(name)) continue;
        seen.insert(name);
        std::error_code statError;
        const uintmax_t size = fs::file_size(it->path(), statError);
        const fs::file_time_type time = fs::last_write_time(it->path(), statError);
        auto found = files_.find(name);
        if (found != files_.end() && found->second.size == size && found->second.changed == time)
            continue;  // as it was when last read
        FileState& state = files_[name];
        state.size = size;
        state.changed = time;
        const std::optional<std::string> bytes = ReadBytes(it->path());
        if (found != files_.end() && bytes && *bytes == state.bytes) continue;  // only touched
        changed = true;
        content::LevelFileResult r =
            bytes ? content::ParseLevel(*bytes, name) : content::LoadLevelFile(it->path());
        state.bytes = bytes.value_or("");
        state.faults = std::move(r.faults);
        if (r.level) {
            state.good = std::move(*r.level);
            renewed_.insert(name);
        }
        if (found != files_.end()) {
            if (state.faults.empty())
                Log::Debug("Reloaded " + name);
            else
                for (const content::LevelFault& f : state.faults)
                    Log::Error(content::FormatFault(f));
        }
    }
    if (ec) return false;  // the folder cannot be read now: nothing changes
    for (auto it = files_.begin(); it != files_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Log::Debug("Level file " + it->first + " is gone");
        it = files_.erase(it);
        changed = true;
    }
    return changed;
}

void LevelWatcher::OnAfterUpdate() {
    const double now = Time::unscaledTime();
    if (now - lastLook_ < settings_.pollSeconds) return;
    lastLook_ = now;
    if (Look()) Apply();
    renewed_.clear();
}

void LevelWatcher::Apply() {
    if (notice_) notice_->Show(FaultLines());
    std::vector<content::LevelDesc> levels;
    for (const auto& [name, state] : files_)
        if (state.good) levels.push_back(*state.good);
    if (levels.empty()) return;  // nothing playable: the levels in play stay

    // The level on screen, and where it is among the new levels.
    LevelManager* manager = LevelManager::Instance.get();
    const std::vector<content::LevelDesc>& before = session_.levels();
    const int level = manager ? manager->CurrentLevel() : LevelManager::kDefaultLevel;
    const content::LevelDesc& shown =
        before[static_cast<size_t>(LevelObjectIndex(level, static_cast<int>(before.size())))];
    const auto now = std::find_if(levels.begin(), levels.end(), [&](const content::LevelDesc& l) {
        return l.file == shown.file;
    });
    const bool renewed = renewed_.count(shown.file) > 0;
    renewed_.clear();
    session_.ReplaceLevels(levels);  // `shown` is gone from here on
    if (!manager) return;

    bool restart = now == levels.end() || renewed;  // gone (another level has its number), or new
    if (now != levels.end()) {
        const int index = static_cast<int>(now - levels.begin());
        const int at = LevelObjectIndex(level, static_cast<int>(levels.size()));
        if (at != index) {
            // The nearest level number that shows it (the lower of two as near, from 1 on).
            const int count = static_cast<int>(levels.size());
            const int later = level - at + index, sooner = later - count;
            const bool useSooner = level - sooner <= later - level && (sooner >= 1 || level < 1);
            manager->SetCurrentLevel(useSooner ? sooner : later);  // it stays on screen
            restart = true;
        }
    }
    if (!restart) return;
    ++reloads_;
    manager->LoadCurrentLevel(LoadSceneMode::Single);
}

}  // namespace skewer::app
