// Fuzz target for the replay reader: any bytes given to DecodeReplay must come back as a replay
// or as one error line, never as a crash, hang, leak or escaped exception. Beyond the
// sanitizers, it aborts when the result breaks the reader's promises: a replay exactly when
// there is no error, every value of a replay in its range, the pointer edges ones a pointer
// can make, and a replay that the writer turns into bytes that read back as the same replay.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/replay_file.h"

namespace {

using namespace skewer::app;

[[noreturn]] void Broken(const char* promise, const std::string& detail) {
    std::fprintf(stderr, "replay reader broke a promise: %s\n  %s\n", promise, detail.c_str());
    std::abort();
}

bool ScreenInRange(ScreenSize s) {
    return s.width >= 1 && s.height >= 1 && s.width <= static_cast<int>(kMaxReplayScreenSide) &&
           s.height <= static_cast<int>(kMaxReplayScreenSide);
}

void CheckReplay(const Replay& r) {
    if (!ScreenInRange(r.screen)) Broken("the header's screen is in range", "");
    if (r.startStore.size() > kMaxReplayStoreEntries) Broken("the store is in range", "");
    if (r.frameCount() > kMaxReplayFrames) Broken("the frames are at most kMaxReplayFrames", "");
    bool held = false;
    for (const ReplayRun& run : r.runs) {
        const ReplayFrame& f = run.frame;
        if (run.count == 0) Broken("no run is empty", "");
        if (!ScreenInRange(f.screen)) Broken("every screen is in range", "");
        if (!(f.frameTime >= 0 && f.frameTime <= kMaxReplayFrameTime))
            Broken("every frame time is in range", std::to_string(f.frameTime));
        for (float c : {f.pointer.position.x, f.pointer.position.y}) {
            if (!(std::fabs(c) <= kMaxReplayCoordinate))
                Broken("every coordinate is in range", std::to_string(c));
        }
        const skewer::PointerState& p = f.pointer;
        if (p.downLast && !(p.down && p.up)) Broken("down last needs both edges", "");
        if (!p.down && !p.up && p.held != held) Broken("the finger changes only with an edge", "");
        held = p.held;
    }
}

void CheckRoundTrip(const Replay& r) {
    const ReplayReadResult back = DecodeReplay(EncodeReplay(r));
    if (!back.replay) Broken("what the writer writes reads back", back.error);
    const Replay& b = *back.replay;
    if (b.seed != r.seed || b.contentDigest != r.contentDigest || b.screen != r.screen ||
        b.screens != r.screens || b.startStore != r.startStore || b.runs.size() != r.runs.size())
        Broken("what the writer writes reads back the same", "header or run count");
    for (size_t i = 0; i < r.runs.size(); ++i) {
        if (b.runs[i].count != r.runs[i].count || !SameFrame(b.runs[i].frame, r.runs[i].frame))
            Broken("what the writer writes reads back the same", "run " + std::to_string(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ReplayReadResult r = DecodeReplay(bytes);
    if (r.replay.has_value() == !r.error.empty())
        Broken("a replay is returned exactly when there is no error", r.error);
    if (r.error.find('\n') != std::string::npos) Broken("the error is one line", r.error);
    if (r.replay) {
        CheckReplay(*r.replay);
        CheckRoundTrip(*r.replay);
    }
    return 0;
}
