/*
 * Records a run's input to a file or feeds a recorded one back, with replay_ and writer_ deciding
 * which: at most one is set, and with neither the calls leave the run alone. The constructor opens
 * the file, CheckContent ties the run to its level files by digest, Begin hooks into the engine
 * and the store, and Finish writes the recording. Begin needs the digest that CheckContent stored,
 * so the order of calls matters.
 */
#include "app/input_replay.h"

#include <fmt/format.h>

#include "app/content_digest.h"
#include "app/output_file.h"
#include "app/run_frames.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/store/prefs_store.h"

namespace skewer::app {

InputReplay::InputReplay(const Options& options, const std::filesystem::path& dataFolder)
    : storeOnDisk_(!options.dataDir.empty()), seed_(options.seed), screens_(!options.noScreens) {
    // With both options given, the replay wins and nothing is recorded.
    if (!options.replay.empty()) {
        file_ = options.replay;
        ReplayReadResult read = ReadReplayFile(file_);
        if (read.replay)
            replay_ = std::move(read.replay);
        else
            Fail(read.error, kBadReplayFile);
    } else if (!options.record.empty()) {
        file_ = options.record;
        // The path is checked before the writer opens it, so a refused file is never touched. Open
        // reports its own failure through the same `why`.
        std::string why = RefuseOutputFile(file_, dataFolder);
        if (!why.empty())
            Fail(why, kRecordingNotWritten);
        else if (std::optional<WholeFileWriter> writer = WholeFileWriter::Open(file_, why))
            writer_.emplace(std::move(*writer));
        else
            Fail(why, kRecordingNotWritten);
    }
}

// ok() tests whether error_ is empty, so the message must not be empty or the failure would pass
// for success.
void InputReplay::Fail(std::string message, int exitCode) {
    error_ = std::move(message);
    exitCode_ = exitCode;
}

Options InputReplay::Adjust(Options options) const {
    // GameRun calls this before it looks at ok(); after a failed read replay_ is empty and the
    // options pass through unchanged.
    if (!replay_) return options;
    options.headless = true;
    options.autoplay = false;
    options.seed = replay_->seed;
    options.noScreens = !replay_->screens;
    options.width = replay_->screen.width;
    options.height = replay_->screen.height;
    return options;
}

bool InputReplay::CheckContent(const GameSession& session) {
    if (!replay_ && !writer_) return true;
    // The seed is part of the digest, so a replay uses the one from its file.
    const uint64_t seed = replay_ ? replay_->seed : seed_;
    std::vector<std::string> names;
    for (const content::LevelDesc& level : session.levels()) names.push_back(level.file);
    std::string why;
    const std::optional<uint64_t> digest =
        DigestLevelFiles(session.contentFolder(), names, kReplayFormatVersion, seed, why);
    if (!digest) {
        Fail(fmt::format("Cannot {} {}: {}", replay_ ? "replay" : "record", file_.string(), why),
             kReplayOfOtherContent);
        return false;
    }
    digest_ = *digest;
    if (replay_ && replay_->contentDigest != digest_) {
        Fail(fmt::format("Cannot replay {}: it was recorded with other content (its digest is "
                         "{:016x}; the {} level files of {} with seed {} give {:016x}): the "
                         "level files, their names or their order differ",
                         file_.string(), replay_->contentDigest, names.size(),
                         session.contentFolder().string(), seed, digest_),
             kReplayOfOtherContent);
        return false;
    }
    return true;
}

void InputReplay::Begin(Engine& engine, EngineServices& services) {
    if (replay_) {
        // The store the recording started from, in a store of its own unless the data folder
        // was named.
        if (!storeOnDisk_)
            PrefsStore::Install(std::make_unique<PrefsStore>(PrefsStore::InMemory()));
        PrefsStore& store = PrefsStore::Current();
        // Clearing first keeps keys that the recording did not have from surviving into the
        // replay.
        store.DeleteAll();
        for (const auto& [key, value] : replay_->startStore) store.SetInt(key, value);
        store.Flush();
        auto pointer = std::make_unique<ReplayPointer>();
        // The raw pointer is taken before ownership moves to the input service; PlayFrame feeds
        // the source through it.
        pointer_ = pointer.get();
        services.input.SetSource(std::move(pointer));
        engine.SetFixedFrameTime(0);  // each frame lasts what it lasted when recorded
        Log::Debug(fmt::format("Replaying {}: {} frames, seed {}", file_.string(),
                               replay_->frameCount(), replay_->seed));
        return;
    }
    if (!writer_) return;
    // The store is copied here, before the session starts, so it holds the state the run began
    // from, including a level number GameRun has just set from the options. The recorder keeps a
    // reference to recorded_, which is therefore filled first.
    recorded_ = Replay{.seed = seed_,
                       .contentDigest = digest_,
                       .screen = {Screen::width(), Screen::height()},
                       .screens = screens_,
                       .startStore = PrefsStore::Current().Entries(),
                       .runs = {}};
    recorder_.emplace(recorded_);
    engine.AddService(*recorder_);
}

bool InputReplay::PlayFrame(Engine& engine, const EngineServices& services,
                            const std::function<bool()>& stopRequested, int maxFrames) {
    // Equal frames are stored once with a count. With counts 2 and 3, after two frames run_ is 0
    // and inRun_ is 2, so this moves to run_ 1, inRun_ 0. A loop rather than a single test also
    // steps over a run whose count is 0.
    while (run_ < replay_->runs.size() && inRun_ == replay_->runs[run_].count) {
        ++run_;
        inRun_ = 0;
    }
    // The end of the runs is tested before runs[run_] is read below. played_ starts at 0 and
    // counts up, so a maxFrames of -1 never matches.
    if (run_ == replay_->runs.size() || played_ == maxFrames || (stopRequested && stopRequested()))
        return false;
    const ReplayFrame& frame = replay_->runs[run_].frame;
    // Screen size and pointer are set before Frame, so that the frame runs with its recorded
    // values.
    Screen::SetSize(frame.screen.width, frame.screen.height);
    pointer_->Set(frame.pointer);
    engine.Frame(frame.frameTime);
    ++inRun_;
    if (++played_ % kProgressEvery == 0) ReportProgress(services);
    return true;
}

int InputReplay::Finish(int status) {
    if (!writer_) return status;
    // A file that would be refused on replay (a store or a run past the format's limits, a
    // pointer source that gave a position that is not a number) is not written.
    const std::string bytes = EncodeReplay(recorded_);
    // Decoding the fresh bytes applies the reader's own checks to the recording before it replaces
    // anything.
    std::string why = DecodeReplay(bytes).error;
    for (const auto& entry : recorded_.startStore) {
        if (entry.first.size() > kMaxReplayKeyBytes)  // its length would not fit the field
            why =
                fmt::format("a key of the saved store is longer than {} bytes", kMaxReplayKeyBytes);
    }
    if (!why.empty())
        why =
            fmt::format("Cannot write {}: the recording would not replay: {}", file_.string(), why);
    else
        why = writer_->Commit(bytes);
    writer_.reset();
    if (!why.empty()) {
        Log::Error(why);
        // An earlier failure keeps its status: 0 becomes kRecordingNotWritten, while 3 stays 3.
        return status == 0 ? kRecordingNotWritten : status;
    }
    Log::Debug(fmt::format("Recorded {} frames to {}", recorded_.frameCount(), file_.string()));
    return status;
}

}  // namespace skewer::app
