// Replay files: what the writer writes reads back to the bit, the reader refuses every kind of
// broken file with the reason and the frame, and the content digest follows the content.
#include "app/replay_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

#include "app/content_digest.h"
#include "tests/support/temp_file.h"

namespace skewer::app {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds replays in memory, encodes them with EncodeReplay and checks what DecodeReplay makes of
// the bytes, whole or damaged. EveryKindOfFrame() is the common sample: the round trip reads it
// back, Changed() patches its bytes in place and WithFrame() adds a run to it before encoding.
// Those patches rest on fixed byte offsets and on the sample's 9 runs and 49 frames, so a change
// to the sample or the format shifts the numbers expected here too. The last tests hash level
// names and contents, from bytes built by hand and from a folder.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr ScreenSize kPhone{540, 960};

// The four flags are set independently, so a test can also build states that the reader must
// refuse, such as held with no press before it. downLast gives the order when both edges fall in
// one frame: true means the release came first and a new press last.
PointerState Pointer(bool down, bool held, bool up, bool downLast, Vec2 at = {0, 0}) {
    return {.down = down, .held = held, .up = up, .downLast = downLast, .position = at};
}
const PointerState kUp = Pointer(false, false, false, false);

// The defaults make an ordinary frame, a 60th of a second on the phone screen, so a caller names
// just what its case changes.
ReplayFrame Frame(PointerState p, float seconds = 1 / 60.0f, ScreenSize screen = kPhone) {
    return {.pointer = p, .frameTime = seconds, .screen = screen};
}

// A replay with one of everything: a press, a drag, a held stretch, both edge orders within one
// frame, a quick tap, uneven frame times (0 and the longest among them), -0 and 0, a resize.
Replay EveryKindOfFrame() {
    // The seed and the digest are made of eight different bytes, so a reversed byte order or two
    // swapped fields would show. The empty key and the key of bytes 01 and ff check that keys are
    // kept by length and not as printable text.
    Replay r{.seed = 0xfedcba9876543210ull,
             .contentDigest = 0x0123456789abcdefull,
             .screen = kPhone,
             .screens = false,
             .startStore = {{"", -7}, {"Sound", 0}, {"currentLevel", 12}, {"\x01\xff", 5}},
             .runs = {}};
    r.Append(Frame(kUp, 0));
    r.Append(Frame(Pointer(true, true, false, false, {270, 300})));
    // These 40 equal frames become one run with count 40. The press before them has its down flag
    // set, so it stays in a run of its own.
    for (int i = 0; i < 40; ++i) r.Append(Frame(Pointer(false, true, false, false, {270, 300})));
    r.Append(Frame(Pointer(false, true, false, false, {-0.0f, 300})));
    r.Append(Frame(Pointer(false, true, false, false, {0.0f, 300})));
    r.Append(Frame(Pointer(true, true, true, true, {10.5f, -3})));  // release, then a new press
    r.Append(Frame(Pointer(false, false, true, false, {10.5f, -3}), 0.0123f));
    // A quick tap: both edges in one frame with downLast false, so the finger ends up and held is
    // false. Coordinates of a million are still accepted, while 2000000 is refused further down.
    r.Append(Frame(Pointer(true, false, true, false, {1e6f, -1e6f}), kMaxReplayFrameTime));
    r.Append(Frame(kUp, 1 / 60.0f, {1080, 1920}));
    r.Append(Frame(kUp, 1 / 60.0f, {1080, 1920}));
    return r;
}

void ExpectSameReplay(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.contentDigest, b.contentDigest);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(a.screens, b.screens);
    EXPECT_EQ(a.startStore, b.startStore);
    // A different number of runs must leave the function here, since the loop indexes both lists
    // by the size of the first.
    ASSERT_EQ(a.runs.size(), b.runs.size());
    for (size_t i = 0; i < a.runs.size(); ++i) {
        EXPECT_EQ(a.runs[i].count, b.runs[i].count) << "run " << i;
        EXPECT_TRUE(SameFrame(a.runs[i].frame, b.runs[i].frame)) << "run " << i;
    }
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackToTheBit) {
    const Replay r = EveryKindOfFrame();
    // Equal frames in a row share a run; -0 and 0 do not count as equal.
    ASSERT_EQ(r.runs.size(), 9u);
    EXPECT_EQ(r.runs[2].count, 40u);
    EXPECT_EQ(r.runs[8].count, 2u);
    // 40 held frames, 2 on the resized screen and 7 runs of a single frame make 49.
    EXPECT_EQ(r.frameCount(), 49u);

    const ReplayReadResult back = DecodeReplay(EncodeReplay(r));
    ASSERT_TRUE(back.replay) << back.error;
    ExpectSameReplay(r, *back.replay);
    // Run 3 is the frame at x = -0.0. Floats compare -0 and 0 as equal, so the sign bit itself is
    // looked at.
    EXPECT_TRUE(std::signbit(back.replay->runs[3].frame.pointer.position.x));
}

// The bytes of EveryKindOfFrame(), changed by `change`.
std::string Changed(const std::function<void(std::string&)>& change) {
    // A fresh encoding for each call keeps the change of one case out of the next.
    std::string bytes = EncodeReplay(EveryKindOfFrame());
    change(bytes);
    return bytes;
}
std::string WithFrame(const ReplayFrame& frame, uint32_t count = 1) {
    Replay r = EveryKindOfFrame();
    // The run goes straight into the list instead of through Append, so it stays a separate run
    // with exactly the given count, even one that is over the frame cap.
    r.runs.push_back({frame, count});
    return EncodeReplay(r);
}
// Overwrites the bytes at `at` without growing the string, so at + sizeof(T) must lie within it.
// Callers name T because it sets how many bytes are replaced: Put<uint32_t>(b, 8, 2) replaces
// bytes 8 to 11.
template <class T>
void Put(std::string& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);  // the test machine is little-endian
}
// Where the run count of EveryKindOfFrame() sits: after the fixed header and the store.
size_t RunCountAt() {
    size_t at = 44;
    // An entry takes 2 bytes, its key and 4 more bytes. The keys of 0, 5, 12 and 2 characters give
    // 6 + 11 + 18 + 8 = 43, so the run count sits at byte 44 + 43 = 87.
    for (const auto& entry : EveryKindOfFrame().startStore) at += 2 + entry.first.size() + 4;
    return at;
}

TEST(ReplayFileTest, BrokenFilesAreRefusedWithTheReason) {
    // The frame added after EveryKindOfFrame() is frame 50; it follows a frame with the finger up.
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // A bad run is reported by the number of its first frame. The press repeated over two frames
    // is therefore refused as frame 50, though one such press alone would be possible there, and
    // the run of 5000000 frames is also refused as frame 50 because 49 frames come before it.
    const Case cases[] = {
        {"empty", "", "not a replay file"},
        {"another file", "{\"format\": 1}", "not a replay file"},
        {"another version", Changed([](std::string& b) { Put<uint32_t>(b, 8, 2); }),
         "format version 2 is not the one this build reads (1)"},
        {"no screen", Changed([](std::string& b) { Put<uint32_t>(b, 28, 0); }),
         "the header: the screen size 0 x 960 is not from 1 to 32768"},
        {"unknown play settings", Changed([](std::string& b) { Put<uint32_t>(b, 36, 3); }),
         "the header: play settings 0x3 that this build does not know"},
        {"a huge store", Changed([](std::string& b) { Put<uint32_t>(b, 40, 0xffffffff); }),
         "the starting store has 4294967295 entries"},
        {"a key twice",
         EncodeReplay(Replay{.seed = 0,
                             .contentDigest = 0,
                             .screen = kPhone,
                             .screens = true,
                             .startStore = {{"a", 1}, {"a", 2}},
                             .runs = {}}),
         "store entry 2: the key is there twice"},
        {"huge run count",
         Changed([](std::string& b) { Put<uint32_t>(b, RunCountAt(), 0xffffffff); }),
         "truncated: 4294967295 runs of frames are announced"},
        {"too many frames", WithFrame(Frame(kUp), static_cast<uint32_t>(kMaxReplayFrames)),
         "frame 50: more than 5000000 frames"},
        {"a run of no frames", Changed([](std::string& b) {
             b += '\x80';
             b.append(4, '\0');
             // The sample announces 9 runs. Raising that to 10 makes the reader take the added
             // bytes as a run; otherwise they would count as bytes after the last frame, which is
             // the next case.
             Put<uint32_t>(b, RunCountAt(), 10);
         }),
         "frame 50: a run of 0 frames"},
        {"trailing bytes", Changed([](std::string& b) { b += "xyz"; }),
         "3 bytes follow the last frame"},
        {"NaN position", WithFrame(Frame(Pointer(false, false, false, false, {kNaN, 0}))),
         "frame 50: the pointer coordinate nan"},
        {"infinite position", WithFrame(Frame(Pointer(false, false, false, false, {0, -kInf}))),
         "frame 50: the pointer coordinate -inf"},
        {"position off any screen",
         WithFrame(Frame(Pointer(false, false, false, false, {2e6f, 0}))),
         "frame 50: the pointer coordinate 2000000 is not"},
        {"NaN frame time", WithFrame(Frame(kUp, kNaN)), "frame 50: the frame time nan"},
        {"negative frame time", WithFrame(Frame(kUp, -0.01f)), "frame 50: the frame time -0.01"},
        {"frame past the cap", WithFrame(Frame(kUp, 0.5f)), "frame 50: the frame time 0.5"},
        {"screen too large", WithFrame(Frame(kUp, 0.01f, {40000, 960})),
         "frame 50: the screen size 40000 x 960"},
        {"held without a press", WithFrame(Frame(Pointer(false, true, false, false))),
         "frame 50: pointer edges no pointer can make"},
        {"released while up", WithFrame(Frame(Pointer(false, false, true, false))),
         "frame 50: pointer edges no pointer can make"},
        {"a press left up", WithFrame(Frame(Pointer(true, false, false, false))),
         "frame 50: pointer edges no pointer can make"},
        {"press last without both edges", WithFrame(Frame(Pointer(true, true, false, true))),
         "frame 50: pointer edges no pointer can make"},
        {"press last but up", WithFrame(Frame(Pointer(true, false, true, true))),
         "frame 50: pointer edges no pointer can make"},
        {"a press in each of two frames", WithFrame(Frame(Pointer(true, true, false, false)), 2),
         "frame 50: pointer edges no pointer can make"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayReadResult r = DecodeReplay(c.bytes);
        // A refused file must give no replay at all, not the part that was read before the fault.
        EXPECT_FALSE(r.replay);
        EXPECT_THAT(r.error, HasSubstr(c.reason));
    }
}

// The frame cap is the most a replay may hold: exactly that many frames are read, one more is
// refused (the recording side writes nothing that would be refused, so the edge must hold).
TEST(ReplayFileTest, AReplayOfExactlyTheFrameCapIsReadAndOneFrameMoreIsNot) {
    for (const uint64_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra == 0 ? "the cap" : "one more");
        Replay r{.seed = 1, .contentDigest = 2, .screen = kPhone, .screens = true};
        r.runs.push_back({Frame(kUp), static_cast<uint32_t>(kMaxReplayFrames - 1)});
        // The position differs from the first run's, and the cap is reached across two runs:
        // 4999999 + 1 frames is the cap, 4999999 + 2 is one too many. A check of single run counts
        // would let both through.
        r.runs.push_back(
            {Frame(Pointer(false, false, false, false, {5, 5})), static_cast<uint32_t>(1 + extra)});
        const ReplayReadResult read = DecodeReplay(EncodeReplay(r));
        if (extra == 0) {
            ASSERT_TRUE(read.replay) << read.error;
            EXPECT_EQ(read.replay->frameCount(), kMaxReplayFrames);
        } else {
            EXPECT_FALSE(read.replay);
            EXPECT_THAT(read.error, HasSubstr("more than 5000000 frames"));
        }
    }
}

TEST(ReplayFileTest, EveryCutShortFileIsTruncated) {
    const std::string whole = EncodeReplay(EveryKindOfFrame());
    // The first 8 bytes are the mark that tells a replay file from others, so the cuts start where
    // the mark is complete; an empty file gets a different reason. The loop ends one byte short of
    // the whole file, which would be read.
    for (size_t size = 8; size < whole.size(); ++size) {
        const ReplayReadResult r = DecodeReplay(std::string_view(whole).substr(0, size));
        ASSERT_FALSE(r.replay) << size;
        EXPECT_THAT(r.error, StartsWith("truncated: ")) << size;
    }
}

TEST(ReplayFileTest, ReadingAFileNamesItAndTheReason) {
    const test::TempFile file("replay", ".skr");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file.path(), std::ios::binary) << EncodeReplay(EveryKindOfFrame());
    const ReplayReadResult good = ReadReplayFile(file.path());
    ASSERT_TRUE(good.replay) << good.error;
    ExpectSameReplay(EveryKindOfFrame(), *good.replay);

    // Opening the file again for output empties it, so just these 8 bytes are left: a valid mark
    // with nothing after it.
    std::ofstream(file.path(), std::ios::binary) << "SKEWREPL";
    const std::filesystem::path loop = file.path().string() + ".loop";
    std::filesystem::create_symlink(loop, loop);  // a link to itself: never a file
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    // The last case has no end to reach, so the reader has to give up at its size limit instead of
    // reading on until the input stops.
    const Case cases[] = {
        {file.path(), "truncated: the file ends after 8 bytes, inside the header"},
        {file.path().string() + ".missing", "no such file"},
        {loop, "Too many levels of symbolic links"},
        {std::filesystem::temp_directory_path(), "it is a folder, not a replay file"},
        {"/dev/zero", "it is larger than 64 MiB"},  // and would never end
    };
    for (const Case& c : cases) {
        const ReplayReadResult r = ReadReplayFile(c.path);
        EXPECT_FALSE(r.replay);
        // The whole message is compared, not a part of it, so the path and the reason must be
        // worded exactly like this.
        EXPECT_EQ(r.error, "Cannot replay " + c.path.string() + ": " + c.reason);
    }
    // Removes the link itself; remove does not follow it, so the loop does no harm here.
    std::filesystem::remove(loop);
}

TEST(ContentDigestTest, IsFnv1aOverTheLengthPrefixedFields) {
    // The published FNV-1a 64-bit test values.
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);
    // The exact bytes docs/replays.md gives: version, seed, count, then name and content.
    std::string fields;
    // Appends the lowest `bytes` bytes of v, lowest first: le(42, 8) adds 2a and then seven zero
    // bytes.
    auto le = [&fields](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) fields += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    le(1, 4);
    le(42, 8);
    le(1, 4);
    // The length goes before the text: 7 for the name in 4 bytes, and below 2 for the content in 8
    // bytes.
    le(7, 4);
    fields += "01.json";
    le(2, 8);
    fields += "{}";
    // Tying the digest to exact bytes catches a changed field order or width. Comparing digests
    // with one another would not, since both sides would change alike.
    EXPECT_EQ(ContentDigest(1, 42, {{"01.json", "{}"}}), Fnv1a64(fields));
}

TEST(ContentDigestTest, ChangesWithEverythingThatChangesPlay) {
    const std::vector<LevelFileBytes> levels = {{"01.json", "{\"a\": 1}"}, {"02.json", "{}"}};
    const uint64_t base = ContentDigest(1, 7, levels);
    struct Case {
        const char* what;
        uint32_t version;
        uint64_t seed;
        std::vector<LevelFileBytes> files;
    };
    // The cases that move bytes show why lengths are hashed. With "{" moved from the content to
    // the name, the joined text is the same, and just the lengths differ: 8 and 7 instead of 7 and
    // 8.
    const Case cases[] = {
        {"another format version", 2, 7, levels},
        {"another seed", 1, 8, levels},
        {"a byte of a level", 1, 7, {{"01.json", "{\"a\": 2}"}, {"02.json", "{}"}}},
        {"a space in a level", 1, 7, {{"01.json", "{\"a\": 1} "}, {"02.json", "{}"}}},
        {"a level renamed", 1, 7, {{"01.json", "{\"a\": 1}"}, {"03.json", "{}"}}},
        {"the order", 1, 7, {{"02.json", "{}"}, {"01.json", "{\"a\": 1}"}}},
        {"a level less", 1, 7, {{"01.json", "{\"a\": 1}"}}},
        {"bytes moved from name to content", 1, 7, {{"01.json{", "\"a\": 1}"}, {"02.json", "{}"}}},
        {"bytes moved between files", 1, 7, {{"01.json", "{\"a\": 1}{"}, {"02.json", "}"}}},
    };
    for (const Case& c : cases)
        EXPECT_NE(ContentDigest(c.version, c.seed, c.files), base) << c.what;
    // The same input must give the same digest after all the other calls, or a recording could not
    // be matched with its content later.
    EXPECT_EQ(ContentDigest(1, 7, levels), base);
}

TEST(ContentDigestTest, ReadsTheNamedFilesOfTheFolder) {
    const test::TempFile folder("digest", "");
    std::filesystem::create_directories(folder.path());
    std::ofstream(folder.path() / "01.json") << "{\"a\": 1}";
    std::ofstream(folder.path() / "02.json") << "{}";
    std::string error;
    // The expected digest is made from bare file names, so where the folder lies must not count.
    EXPECT_EQ(DigestLevelFiles(folder.path(), {"01.json", "02.json"}, 1, 7, error),
              ContentDigest(1, 7, {{"01.json", "{\"a\": 1}"}, {"02.json", "{}"}}));
    // One unreadable file means no digest, not a digest of the files that could be read.
    EXPECT_EQ(DigestLevelFiles(folder.path(), {"01.json", "09.json"}, 1, 7, error), std::nullopt);
    EXPECT_EQ(error, "Cannot read the level file " + (folder.path() / "09.json").string() +
                         ": No such file or directory");
    // The folder still holds two files, and a plain remove refuses a folder that is not empty.
    std::filesystem::remove_all(folder.path());
}

}  // namespace
}  // namespace skewer::app
