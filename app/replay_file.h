#pragma once
// Replay files: the pointer input of one run, frame by frame, with each frame's real frame time
// and screen size, and what the run started from: the seed, a digest of the content, the saved
// store. `skewer --record FILE` writes one, `skewer --replay FILE` plays it back; the bytes are
// described in docs/replays.md.
//
// Use:
//   Replay r{.seed = 7, .contentDigest = digest, .screen = {540, 960}};
//   r.Append({.pointer = state, .frameTime = 1 / 60.0f, .screen = {540, 960}});   // per frame
//   std::string bytes = EncodeReplay(r);
//   ReplayReadResult back = DecodeReplay(bytes);   // back.replay, or back.error says why
//
// The reader takes any bytes. Something that is not a replay, another format version, a
// truncated file, counts past the file's own size or past kMaxReplayFrames, numbers that are
// not finite or out of range, duplicate store keys, trailing bytes, and pointer edges that no
// pointer can make each give an error naming the first fault (and the frame, for a frame).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/pointer_state.h"

namespace skewer::app {

/// The one format version this build reads and writes.
inline constexpr uint32_t kReplayFormatVersion = 1;
/// Frames a replay may hold at most (about 23 hours at 60 frames per second).
inline constexpr uint64_t kMaxReplayFrames = 5'000'000;
/// Bytes a replay file may have at most.
inline constexpr size_t kMaxReplayBytes = size_t{64} << 20;
/// Longest frame, in seconds: the engine cuts longer ones to this.
inline constexpr float kMaxReplayFrameTime = 1.0f / 3.0f;
/// Largest pointer coordinate, either sign, in pixels.
inline constexpr float kMaxReplayCoordinate = 1e6f;
/// Largest screen side, in pixels.
inline constexpr uint32_t kMaxReplayScreenSide = 32768;
/// Store entries a replay may start from at most.
inline constexpr uint32_t kMaxReplayStoreEntries = 4096;
/// Longest store key, in bytes.
inline constexpr size_t kMaxReplayKeyBytes = 65535;

struct ScreenSize {
    int width = 0;  ///< pixels
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

/// One frame as the Input service read it.
struct ReplayFrame {
    PointerState pointer;  ///< as read from the source, before the user interface took a press
    float frameTime = 0;   ///< real seconds the frame lasted, 0 to kMaxReplayFrameTime
    ScreenSize screen;     ///< the screen during the frame
};

/// `count` frames in a row that are the same to the bit.
struct ReplayRun {
    ReplayFrame frame;
    uint32_t count = 1;
};

struct Replay {
    uint64_t seed = 0;
    uint64_t contentDigest = 0;  ///< see ContentDigest (app/content_digest.h)
    ScreenSize screen;           ///< the screen when the scenes were built, before frame 1
    bool screens = true;         ///< the menus, win and lose screens were shown (no --no-screens)
    /// The saved store as the run found it before its first frame, in key order.
    std::vector<std::pair<std::string, int>> startStore;
    std::vector<ReplayRun> runs;

    /// Adds one frame after the others (merged into the last run when it is the same).
    void Append(const ReplayFrame& frame);
    /// Returns the number of frames.
    [[nodiscard]] uint64_t frameCount() const;
};

/// True when the two frames are the same to the bit (so 0 and -0 differ).
[[nodiscard]] bool SameFrame(const ReplayFrame& a, const ReplayFrame& b);

/// Returns the bytes of `replay` in the current format version. Keys longer than
/// kMaxReplayKeyBytes do not fit; values outside the ranges above are written as they are, and
/// the reader refuses them.
[[nodiscard]] std::string EncodeReplay(const Replay& replay);

struct ReplayReadResult {
    std::optional<Replay> replay;
    std::string error;  ///< when there is no replay: why, without the file's name
};

/// Reads a replay from `bytes`; never throws.
[[nodiscard]] ReplayReadResult DecodeReplay(std::string_view bytes);

/// Reads and decodes the file at `path`; the error then names the file ("Cannot replay FILE:
/// reason").
[[nodiscard]] ReplayReadResult ReadReplayFile(const std::filesystem::path& path);

}  // namespace skewer::app
