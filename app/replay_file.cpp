/*
 * Converts a recorded run between its in-memory form and a compact little-endian byte format, and
 * reads such files from disk. EncodeReplay writes the mark, header, starting store and runs;
 * DecodeReplay reads them in the same order and stops at the first fault, whose text Reader keeps.
 * Runs are delta-coded: both sides carry the previous frame forward from the same starting values,
 * so a field left out means unchanged. A change to the field order or to a starting value must
 * therefore be made on both sides. ReadReplayFile adds the size limit and the file errors around
 * DecodeReplay.
 */
#include "app/replay_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

namespace skewer::app {
namespace {

// ---- Layout (docs/replays.md) ----------------------------------------------------------------

constexpr std::string_view kMark = "SKEWREPL";

// Bits of the header's play settings.
constexpr uint32_t kWithoutScreens = 0x1;

// Bits of a run's flags byte.
constexpr uint8_t kDown = 0x01;
constexpr uint8_t kHeld = 0x02;
constexpr uint8_t kUp = 0x04;
constexpr uint8_t kDownLast = 0x08;
// From here on the bits announce fields that follow the flags byte. Those fields come in the order
// count, position, frame time, screen, which is not the order of the bits.
constexpr uint8_t kHasPosition = 0x10;
constexpr uint8_t kHasFrameTime = 0x20;
constexpr uint8_t kHasScreen = 0x40;
constexpr uint8_t kHasCount = 0x80;

// (memcpy rather than std::bit_cast, which the browser's C++ library lacks.)
uint32_t Bits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// ---- Writing ----------------------------------------------------------------------------------

class Writer {
  public:
    // Appends the value's bytes lowest first, whatever the machine's byte order: int32_t -2 gives
    // fe ff ff ff.
    template <class T>
    void Put(T value) {
        using U = std::make_unsigned_t<T>;
        const auto u = static_cast<U>(value);
        for (size_t i = 0; i < sizeof(T); ++i) out_ += static_cast<char>((u >> (8 * i)) & 0xff);
    }
    void PutFloat(float f) { Put(Bits(f)); }
    void PutBytes(std::string_view bytes) { out_ += bytes; }
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// ---- Reading ----------------------------------------------------------------------------------

// Reads little-endian fields from the front of the bytes; a read past the end sets the fault.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // Reverses Writer::Put. On a short read neither `value` nor the position changes; `what` names
    // the place for the error message.
    template <class T>
    bool Get(T& value, std::string_view what) {
        using U = std::make_unsigned_t<T>;
        if (!Need(sizeof(T), what)) return false;
        U u = 0;
        // char may be signed: without the inner cast to unsigned char, a byte 0xff would widen to
        // all ones and overwrite the higher bytes.
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<U>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += sizeof(T);
        value = static_cast<T>(u);
        return true;
    }
    bool GetFloat(float& value, std::string_view what) {
        uint32_t bits = 0;
        if (!Get(bits, what)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool GetBytes(size_t count, std::string& value, std::string_view what) {
        if (!Need(count, what)) return false;
        value.assign(bytes_.substr(at_, count));
        at_ += count;
        return true;
    }
    [[nodiscard]] size_t left() const { return bytes_.size() - at_; }
    [[nodiscard]] size_t at() const { return at_; }

    /// Records the first fault; returns false so that callers can `return Fail(...)`.
    bool Fail(std::string reason) {
        if (error_.empty()) error_ = std::move(reason);
        return false;
    }
    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    // Compares `count` with what is left instead of adding it to at_, so a huge count cannot
    // overflow. at_ moves only after this check, so it never passes the end and left() cannot
    // wrap.
    bool Need(size_t count, std::string_view what) {
        if (left() >= count) return true;
        return Fail(
            fmt::format("truncated: the file ends after {} bytes, inside {}", bytes_.size(), what));
    }

    std::string_view bytes_;
    size_t at_ = 0;
    std::string error_;
};

// The range is checked on the unsigned values, before the casts to int. `screen` keeps its old
// value on failure.
bool ReadScreen(Reader& in, ScreenSize& screen, std::string_view where) {
    uint32_t w = 0, h = 0;
    if (!in.Get(w, where) || !in.Get(h, where)) return false;
    if (w < 1 || h < 1 || w > kMaxReplayScreenSide || h > kMaxReplayScreenSide)
        return in.Fail(fmt::format("{}: the screen size {} x {} is not from 1 to {} pixels a side",
                                   where, w, h, kMaxReplayScreenSide));
    screen = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool ReadHeader(Reader& in, Replay& r) {
    std::string mark;
    // The length is tested first so that a file shorter than the mark is called "not a replay
    // file". GetBytes would record a truncation, and Fail keeps only the first fault.
    const bool marked =
        in.left() >= kMark.size() && in.GetBytes(kMark.size(), mark, "the mark") && mark == kMark;
    if (!marked)
        return in.Fail(fmt::format("not a replay file (it does not start with \"{}\")", kMark));
    uint32_t version = 0;
    if (!in.Get(version, "the header")) return false;
    if (version != kReplayFormatVersion)
        return in.Fail(fmt::format("format version {} is not the one this build reads ({})",
                                   version, kReplayFormatVersion));
    if (!in.Get(r.seed, "the header") || !in.Get(r.contentDigest, "the header")) return false;
    uint32_t settings = 0;
    if (!ReadScreen(in, r.screen, "the header") || !in.Get(settings, "the header")) return false;
    // The bit means "without", so settings 0 gives screens, 1 gives none, and 2 or 3 is refused
    // for the unknown bit.
    if (settings & ~kWithoutScreens)
        return in.Fail(
            fmt::format("the header: play settings {:#x} that this build does not know", settings));
    r.screens = !(settings & kWithoutScreens);
    return true;
}

bool ReadStore(Reader& in, Replay& r) {
    uint32_t count = 0;
    if (!in.Get(count, "the header")) return false;
    if (count > kMaxReplayStoreEntries)
        return in.Fail(fmt::format("the starting store has {} entries, more than the {} allowed",
                                   count, kMaxReplayStoreEntries));
    std::set<std::string, std::less<>> seen;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string where = fmt::format("store entry {}", i + 1);
        uint16_t length = 0;
        std::string key;
        int32_t value = 0;
        if (!in.Get(length, where) || !in.GetBytes(length, key, where) || !in.Get(value, where))
            return false;
        // insert copies the key, so it can still be moved into startStore below.
        if (!seen.insert(key).second)
            return in.Fail(fmt::format("{}: the key is there twice", where));
        r.startStore.emplace_back(std::move(key), value);
    }
    return true;
}

// True when a pointer that was `wasHeld` at the end of the last frame can give `p`: every press
// starts with the finger up, every release with it down, and the finger ends down exactly when
// the last edge was a press.
bool PointerCanDo(bool wasHeld, const PointerState& p) {
    // downLast only settles the order when a press and a release share a frame, so it is refused
    // without both.
    if (p.downLast && !(p.down && p.up)) return false;
    // A press then a release ends up (held and downLast both false); a release then a press ends
    // down (both true). wasHeld does not matter, because a frame may hold more than two edges:
    // from held, release, press, release also ends up.
    if (p.down && p.up) return p.held == p.downLast;
    // A lone press needs a finger that was up, so a run of two such frames is refused at its
    // second one.
    if (p.down) return !wasHeld && p.held;
    if (p.up) return wasHeld && !p.held;
    return p.held == wasHeld;
}

bool ReadRuns(Reader& in, Replay& r) {
    uint32_t count = 0;
    if (!in.Get(count, "the header")) return false;
    if (count > in.left())  // every run takes a byte at least
        return in.Fail(
            fmt::format("truncated: {} runs of frames are announced and only {} bytes "
                        "follow",
                        count, in.left()));
    // Declared outside the loop so that position, frame time and screen keep their last values
    // when a run's flags leave them out. It must start exactly as `last` does in EncodeReplay.
    ReplayFrame frame{.pointer = {}, .frameTime = 0, .screen = r.screen};
    uint64_t frames = 0;
    bool wasHeld = false;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string where = fmt::format("frame {}", frames + 1);
        uint8_t flags = 0;
        if (!in.Get(flags, where)) return false;
        uint32_t repeat = 1;
        if ((flags & kHasCount) && !in.Get(repeat, where)) return false;
        if (repeat == 0) return in.Fail(where + ": a run of 0 frames");
        // The sum is made in 64 bits, so a repeat near 2^32 cannot wrap round and slip under the
        // limit.
        if (frames + repeat > kMaxReplayFrames)
            return in.Fail(fmt::format("{}: more than {} frames", where, kMaxReplayFrames));
        frame.pointer.down = flags & kDown;
        frame.pointer.held = flags & kHeld;
        frame.pointer.up = flags & kUp;
        frame.pointer.downLast = flags & kDownLast;
        if (flags & kHasPosition) {
            if (!in.GetFloat(frame.pointer.position.x, where) ||
                !in.GetFloat(frame.pointer.position.y, where))
                return false;
            for (float c : {frame.pointer.position.x, frame.pointer.position.y}) {
                // The isfinite test is needed for NaN, which compares false with the limit and
                // would otherwise pass.
                if (!std::isfinite(c) || std::fabs(c) > kMaxReplayCoordinate)
                    return in.Fail(fmt::format(
                        "{}: the pointer coordinate {} is not a number of pixels from -{} to {}",
                        where, c, kMaxReplayCoordinate, kMaxReplayCoordinate));
            }
        }
        if (flags & kHasFrameTime) {
            if (!in.GetFloat(frame.frameTime, where)) return false;
            // Written as a negated range so that NaN, which fails the comparisons, is refused as
            // well.
            if (!(frame.frameTime >= 0 && frame.frameTime <= kMaxReplayFrameTime))
                return in.Fail(fmt::format("{}: the frame time {} is not from 0 to {} s", where,
                                           frame.frameTime, kMaxReplayFrameTime));
        }
        if ((flags & kHasScreen) && !ReadScreen(in, frame.screen, where)) return false;
        // A run repeats its frame, so its second frame follows its own first one.
        if (!PointerCanDo(wasHeld, frame.pointer) ||
            (repeat > 1 && !PointerCanDo(frame.pointer.held, frame.pointer)))
            return in.Fail(fmt::format(
                "{}: pointer edges no pointer can make (down {}, held {}, up {}, down last {}, "
                "after a frame that ended {})",
                where, frame.pointer.down, frame.pointer.held, frame.pointer.up,
                frame.pointer.downLast, wasHeld ? "held" : "released"));
        // The state after a run is that of its frame, whatever the count. That is also why
        // checking the first two frames covers a longer run: from the second on, each starts from
        // the same state.
        wasHeld = frame.pointer.held;
        frames += repeat;
        r.runs.push_back({frame, repeat});
    }
    if (in.left() > 0) return in.Fail(fmt::format("{} bytes follow the last frame", in.left()));
    return true;
}

}  // namespace

// Floats are compared by their bits, so 0.0 and -0.0 count as different and a NaN equals itself.
// Merging frames therefore never alters a recorded value.
bool SameFrame(const ReplayFrame& a, const ReplayFrame& b) {
    const PointerState &p = a.pointer, &q = b.pointer;
    return p.down == q.down && p.held == q.held && p.up == q.up && p.downLast == q.downLast &&
           Bits(p.position.x) == Bits(q.position.x) && Bits(p.position.y) == Bits(q.position.y) &&
           Bits(a.frameTime) == Bits(b.frameTime) && a.screen == b.screen;
}

void Replay::Append(const ReplayFrame& frame) {
    // A full run is followed by a new one, since one more increment would wrap its count to 0,
    // which ReadRuns refuses.
    if (!runs.empty() && runs.back().count < UINT32_MAX && SameFrame(runs.back().frame, frame)) {
        ++runs.back().count;
        return;
    }
    runs.push_back({frame, 1});
}

uint64_t Replay::frameCount() const {
    // The total needs 64 bits because a single run may already hold 2^32 - 1 frames.
    uint64_t n = 0;
    for (const ReplayRun& run : runs) n += run.count;
    return n;
}

// Does not check the limits that decoding enforces; the caller must stay within them for the
// result to be readable.
std::string EncodeReplay(const Replay& r) {
    Writer out;
    out.PutBytes(kMark);
    out.Put(kReplayFormatVersion);
    out.Put(r.seed);
    out.Put(r.contentDigest);
    out.Put(static_cast<uint32_t>(r.screen.width));
    out.Put(static_cast<uint32_t>(r.screen.height));
    out.Put(r.screens ? uint32_t{0} : kWithoutScreens);
    out.Put(static_cast<uint32_t>(r.startStore.size()));
    for (const auto& [key, value] : r.startStore) {
        // The length field has 16 bits, so a key may have at most 65535 bytes.
        out.Put(static_cast<uint16_t>(key.size()));
        out.PutBytes(key);
        out.Put(static_cast<int32_t>(value));
    }
    out.Put(static_cast<uint32_t>(r.runs.size()));
    // Each field is written when it differs from the frame before (at first: position (0, 0),
    // frame time 0, the header's screen).
    ReplayFrame last{.pointer = {}, .frameTime = 0, .screen = r.screen};
    for (const ReplayRun& run : r.runs) {
        const PointerState& p = run.frame.pointer;
        // One flag covers both coordinates, so a change in either writes both.
        const bool moved = Bits(p.position.x) != Bits(last.pointer.position.x) ||
                           Bits(p.position.y) != Bits(last.pointer.position.y);
        const bool timed = Bits(run.frame.frameTime) != Bits(last.frameTime);
        const bool resized = run.frame.screen != last.screen;
        // A finger held still for 30 frames, with nothing else changed, gives flags 0x82 (kHeld
        // and kHasCount) and the count 1e 00 00 00: five bytes in all.
        const uint8_t flags = (p.down ? kDown : 0) | (p.held ? kHeld : 0) | (p.up ? kUp : 0) |
                              (p.downLast ? kDownLast : 0) | (moved ? kHasPosition : 0) |
                              (timed ? kHasFrameTime : 0) | (resized ? kHasScreen : 0) |
                              (run.count > 1 ? kHasCount : 0);
        out.Put(flags);
        if (run.count > 1) out.Put(run.count);
        if (moved) {
            out.PutFloat(p.position.x);
            out.PutFloat(p.position.y);
        }
        if (timed) out.PutFloat(run.frame.frameTime);
        if (resized) {
            out.Put(static_cast<uint32_t>(run.frame.screen.width));
            out.Put(static_cast<uint32_t>(run.frame.screen.height));
        }
        last = run.frame;
    }
    return std::move(out.bytes());
}

ReplayReadResult DecodeReplay(std::string_view bytes) {
    Reader in(bytes);
    Replay r;
    // The order matters beyond the layout: ReadRuns starts from the screen that ReadHeader stored.
    // On a fault the partly filled `r` is dropped and only the error is returned.
    if (ReadHeader(in, r) && ReadStore(in, r) && ReadRuns(in, r)) return {std::move(r), {}};
    return {std::nullopt, in.error()};
}

ReplayReadResult ReadReplayFile(const std::filesystem::path& path) {
    auto failed = [&path](const std::string& reason) {
        return ReplayReadResult{std::nullopt,
                                fmt::format("Cannot replay {}: {}", path.string(), reason)};
    };
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A loop of symbolic links, or a folder that may not be entered, is not a missing file.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return failed(ec.message());
    if (!std::filesystem::exists(status)) return failed("no such file");
    if (std::filesystem::is_directory(status)) return failed("it is a folder, not a replay file");
    // Cleared so that a value left by an earlier call is not reported as the reason. The stream
    // need not set errno, hence the fallback text.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(errno ? std::strerror(errno) : "it cannot be opened");
    // One byte past the limit is enough to tell a file that is too large (or never ends).
    std::string bytes;
    char buffer[65536];
    // The last, short read puts the stream in a failed state but still delivers bytes, so the loop
    // tests gcount() and not the stream. A file of 70000 bytes gives 65536, then 4464, then 0,
    // which ends it.
    while (bytes.size() <= kMaxReplayBytes && in.read(buffer, sizeof buffer).gcount() > 0)
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
    // Reaching the end of the file sets other state bits; bad() tells a real read error from that
    // normal end.
    if (in.bad()) return failed("reading it failed");
    if (bytes.size() > kMaxReplayBytes)
        return failed(fmt::format("it is larger than {} MiB", kMaxReplayBytes >> 20));
    ReplayReadResult result = DecodeReplay(bytes);
    if (!result.replay) return failed(result.error);
    return result;
}

}  // namespace skewer::app
